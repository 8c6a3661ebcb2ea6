// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestDocumentJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typeAndSaveWithTheButton();
    void anyFirstArgumentIsTheFile_data();
    void anyFirstArgumentIsTheFile();
    void startCreatesTheFileNamedByTheBytesGiven();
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

// The program has no options: a name that looks like one, its own or Qt's, is the file to
// edit, created at start-up when it is missing.
void TestDocumentJourney::anyFirstArgumentIsTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("--help") << "--help";
    QTest::newRow("a Qt option") << "-reverse";
}

void TestDocumentJourney::anyFirstArgumentIsTheFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QProcessEnvironment env;
    env.insert("HOME", dir.path());
    E2E::Bootpad app({name, "ignored.txt"}, env);
    QVERIFY(QDir::setCurrent(here));
    QVERIFY2(app.waitForWindow(), "the main window did not appear");
    QVERIFY(QFile::exists(dir.filePath(name)));
    QVERIFY(!QFile::exists(dir.filePath("ignored.txt")));
    QVERIFY(app.isRunning());
}

void TestDocumentJourney::startCreatesTheFileNamedByTheBytesGiven()
{
    // QProcess would re-encode the name: a shell passes the byte E9 as it is.
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9 menu.ini";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start("/bin/sh",
        {"-c", "exec \"$0\" \"$1/$(printf 'caf\\351 menu.ini')\"", BOOTPAD_BINARY, dir.path()});
    QVERIFY(process.waitForStarted());
    // Start-up creates the missing file under exactly that name, not under U+FFFD.
    QTRY_VERIFY_WITH_TIMEOUT(::access(name.constData(), F_OK) == 0, 20000);
    process.kill();
    process.waitForFinished(5000);
    QVERIFY(!QFile::exists(dir.filePath(QString::fromUtf8("caf\uFFFD menu.ini"))));
    ::unlink(name.constData()); // a name Qt cannot remove
}

BOOTPAD_E2E_MAIN(TestDocumentJourney)
#include "tst_document.moc"
