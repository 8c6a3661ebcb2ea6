// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"
#include "testfiles.h"
#include "testprefix.h"

#include <QApplication>
#include <QTest>

class TestShortcutsJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void winLoadsTheFileOfThePrefix();
    void autoexecOnAFolderAsDriveC();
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

// A DOSBox drive (upper-case names, as DOS writes them) given as BOOTPAD_DRIVE_C takes
// the place of the prefix's drive C:.
void TestShortcutsJourney::autoexecOnAFolderAsDriveC()
{
    TestPrefix prefix;
    QVERIFY(prefix.put("autoexec.bat", "rem the prefix's\r\n"));
    QTemporaryDir dos;
    QVERIFY(TestFiles::write(dos.filePath("AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n"));
    QVERIFY(TestFiles::write(dos.filePath("CONFIG.SYS"), "FILES=40\r\n"));
    QProcessEnvironment env;
    env.insert("BOOTPAD_DRIVE_C", dos.path());
    env.insert("WINEPREFIX", prefix.path());
    env.insert("HOME", prefix.path());
    E2E::Bootpad app({}, env);
    QVERIFY2(app.waitForWindow(), "the main window did not appear");

    // The autoexec button of the second row: row at (10, 25), button at 18, 4, 81 x 17.
    app.clickClient(10 + 18 + 40, 25 + 4 + 8);
    app.type(";");
    app.key("ctrl+s");
    QTRY_COMPARE_WITH_TIMEOUT(TestFiles::read(dos.filePath("AUTOEXEC.BAT")),
        QByteArray(";@ECHO OFF\r\nPATH C:\\DOS\r\n"), 5000);
    QCOMPARE(QDir(dos.path()).entryList(QDir::Files), QStringList({"AUTOEXEC.BAT", "CONFIG.SYS"}));
    QCOMPARE(prefix.read("autoexec.bat"), QByteArray("rem the prefix's\r\n"));
    QVERIFY(app.isRunning());
}

BOOTPAD_E2E_MAIN(TestShortcutsJourney)
#include "tst_shortcuts.moc"
