#include "e2e.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDocumentJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typeAndSaveWithTheButton();
};

void TestDocumentJourney::typeAndSaveWithTheButton()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    QProcessEnvironment env;
    env.insert("HOME", dir.path());
    E2E::Bootpad app({path}, env);
    QVERIFY2(app.waitForWindow(), "the main window did not appear");
    QVERIFY(QFile::exists(path));

    app.clickClient(100, 150);
    app.type("[boot]");
    app.key("Return");
    app.type("shell=progman.exe");
    // The Save button of the first row: row at x 10, button at 39, 2, 21 x 21.
    app.clickClient(10 + 39 + 10, 2 + 10);

    QByteArray bytes;
    QTRY_VERIFY_WITH_TIMEOUT((bytes =
                                     [&] {
                                         QFile f(path);
                                         return f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                            : QByteArray();
                                     }())
            == QByteArray("[boot]\r\nshell=progman.exe"),
        5000);
}

BOOTPAD_E2E_MAIN(TestDocumentJourney)
#include "tst_document.moc"
