#include "e2e.h"
#include "testprefix.h"

#include <QApplication>
#include <QTest>

class TestShortcutsJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void winLoadsTheFileOfThePrefix();
};

void TestShortcutsJourney::winLoadsTheFileOfThePrefix()
{
    TestPrefix prefix;
    QVERIFY(QDir().rename(prefix.driveC("windows"), prefix.driveC("WINDOWS")));
    QVERIFY(prefix.put("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n"));
    QProcessEnvironment env;
    env.insert("WINEPREFIX", prefix.path());
    env.insert("HOME", prefix.path());
    E2E::Bootpad app({}, env);
    QVERIFY2(app.waitForWindow(), "the main window did not appear");

    // The win button of the second row: row at (10, 25), button at 255, 4, 81 x 17.
    app.clickClient(10 + 255 + 40, 25 + 4 + 8);
    // The editor keeps the focus and its caret is at the start of the loaded text;
    // Ctrl+S writes it back to the file the shortcut loaded.
    app.type(";");
    app.key("ctrl+s");
    QTRY_COMPARE_WITH_TIMEOUT(
        prefix.read("WINDOWS/WIN.INI"), QByteArray(";[windows]\r\nload=\r\n"), 5000);
    QVERIFY(app.isRunning());
}

BOOTPAD_E2E_MAIN(TestShortcutsJourney)
#include "tst_shortcuts.moc"
