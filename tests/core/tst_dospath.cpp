// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/document/startupfiles.h"

#include "testprefix.h"

#include <QTest>

// Runs DosPath's mapping from DOS-style paths to host paths. Most rows use one fixture prefix; the
// drive C: rows use their own folders and environment variables.
class TestDosPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resolvesIntoThePrefix_data();
    void resolvesIntoThePrefix();
    void homeWineWhenNoPrefix();
    void driveCLookupOrder_data();
    void driveCLookupOrder();
    void fileNamePart_data();
    void fileNamePart();

private:
    // The rows expect WINEPREFIX to name this prefix, and homeWineWhenNoPrefix sets it back to
    // this path after clearing it.
    TestPrefix m_prefix;
    // Empty folder used as HOME, so the ~/.wine fallback can be checked with no .wine folder
    // present.
    QTemporaryDir m_home;
};

// Puts folders and files on drive C: in a case other than the rows use, so the rows show each
// component is matched regardless of case and reported as spelled on disk.
void TestDosPath::initTestCase()
{
    QVERIFY(QDir(m_prefix.driveC("windows"))
                .rename(m_prefix.driveC("windows"), m_prefix.driveC("WINDOWS")));
    QVERIFY(m_prefix.put("AUTOEXEC.BAT", "x"));
    QVERIFY(m_prefix.put("WINDOWS/Win.Ini", "x"));
}

void TestDosPath::resolvesIntoThePrefix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    QTest::newRow("upper-case file found") << "C:\\autoexec.bat"
                                           << "dosdevices/c:/AUTOEXEC.BAT";
    QTest::newRow("every component matched") << "c:\\windows\\win.ini"
                                             << "dosdevices/c:/WINDOWS/Win.Ini";
    QTest::newRow("forward slashes") << "C:/Windows/WIN.INI"
                                     << "dosdevices/c:/WINDOWS/Win.Ini";
    QTest::newRow("missing file keeps its name") << "C:\\config.sys"
                                                 << "dosdevices/c:/config.sys";
    // The empty component between the backslashes is skipped; win.ini is not at the root, so it
    // keeps its lower case.
    QTest::newRow("double backslash") << "C:\\\\win.ini"
                                      << "dosdevices/c:/win.ini";
    // ".." stops at the root of the drive, as on DOS.
    QTest::newRow("up past the root") << "C:\\..\\..\\etc\\hostname"
                                      << "dosdevices/c:/etc/hostname";
    // A drive with no separator after the colon is also read from the root, and .. there still
    // cannot leave it.
    QTest::newRow("up right after the drive") << "C:..\\etc/passwd"
                                              << "dosdevices/c:/etc/passwd";
    // Traced: windows matches WINDOWS, the first .. returns to the root, the second stays there,
    // WINDOWS is matched again, . is dropped and win.ini matches Win.Ini.
    QTest::newRow("up and down again") << "C:\\windows\\..\\..\\WINDOWS\\.\\win.ini"
                                       << "dosdevices/c:/WINDOWS/Win.Ini";
    // Going up from the root leaves just the drive folder, with no trailing slash.
    QTest::newRow("the root itself") << "C:\\.."
                                     << "dosdevices/c:";
}

void TestDosPath::resolvesIntoThePrefix()
{
    QFETCH(QString, path);
    QFETCH(QString, host);
    // Compared as strings, so the result goes through the dosdevices/<letter>: entry and is not
    // resolved to where that entry points.
    QCOMPARE(DosPath::toHost(path), m_prefix.path() + "/" + host);
}

// With WINEPREFIX unset, D: comes from $HOME/.wine, though m_home holds no .wine folder at all.
void TestDosPath::homeWineWhenNoPrefix()
{
    qunsetenv("WINEPREFIX");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    QCOMPARE(DosPath::toHost("D:\\x.txt"), m_home.path() + "/.wine/dosdevices/d:/x.txt");
    // WINEPREFIX goes back to the fixture prefix rather than to an earlier value, since the other
    // rows expect that prefix.
    qputenv("HOME", oldHome);
    qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
    // Paths without a drive letter are used as they are.
    QCOMPARE(DosPath::toHost("relative/name.txt"), QString("relative/name.txt"));
    QCOMPARE(DosPath::toHost("/tmp/a.ini"), QString("/tmp/a.ini"));
}

namespace {

// Marks a variable to be removed. It is kept apart from the empty string, which one row passes on
// as a set but empty value.
const QString Unset = QStringLiteral("(unset)");

// The Unset marker removes the variable; any other value sets it, converted with the local 8-bit
// encoding.
void setOrUnset(const char *name, const QString &value)
{
    if (value == Unset)
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

} // namespace

// Drive C: is BOOTPAD_DRIVE_C, else WINEPREFIX's, else ~/.wine's; the other drives stay
// with the prefix. Folders are named relative to a fixture root: dos/ (a DOSBox drive
// in upper case), plain/ (no Windows directory), pfx/ (a prefix) and home/.
void TestDosPath::driveCLookupOrder_data()
{
    // driveC and winePrefix are paths relative to the fixture root. The next three columns are the
    // expected host paths of C:\autoexec.bat, D:\x.txt and win.ini in the Windows directory.
    // prefixForWine is the expected driveCPrefix(), empty for none.
    QTest::addColumn<QString>("driveC");
    QTest::addColumn<QString>("winePrefix");
    QTest::addColumn<QString>("autoexec");
    QTest::addColumn<QString>("driveD");
    QTest::addColumn<QString>("winIni");
    QTest::addColumn<QString>("prefixForWine");

    // Expected prefix paths go through the dosdevices/c: link, not through drive_c.
    const QString pfxC = "pfx/dosdevices/c:/";
    const QString pfxD = "pfx/dosdevices/d:/x.txt";
    const QString homeC = "home/.wine/dosdevices/c:/";
    const QString homeD = "home/.wine/dosdevices/d:/x.txt";
    // C: comes from the upper-case folder, while D: still comes from WINEPREFIX, and no prefix is
    // reported for C:.
    QTest::newRow("BOOTPAD_DRIVE_C before WINEPREFIX")
        << "dos"
        << "pfx"
        << "dos/AUTOEXEC.BAT" << pfxD << "dos/WINDOWS/WIN.INI"
        << "";
    QTest::newRow("BOOTPAD_DRIVE_C before ~/.wine")
        << "dos" << Unset << "dos/AUTOEXEC.BAT" << homeD << "dos/WINDOWS/WIN.INI"
        << "";
    QTest::newRow("WINEPREFIX without BOOTPAD_DRIVE_C")
        << Unset << "pfx" << pfxC + "autoexec.bat" << pfxD << pfxC + "windows/win.ini"
        << "pfx";
    QTest::newRow("an empty BOOTPAD_DRIVE_C counts as unset")
        << ""
        << "pfx" << pfxC + "autoexec.bat" << pfxD << pfxC + "windows/win.ini"
        << "pfx";
    QTest::newRow("~/.wine last") << Unset << Unset << homeC + "autoexec.bat" << homeD
                                  << homeC + "windows/win.ini"
                                  << "home/.wine";
    // Autoexec.Bat is matched regardless of case; with no windows folder there, win.ini keeps the
    // spelling asked for.
    QTest::newRow("folder without a Windows directory")
        << "plain"
        << "pfx"
        << "plain/Autoexec.Bat" << pfxD << "plain/windows/win.ini"
        << "";
    // A drive_c folder inside a prefix reports that prefix, pfx, even with WINEPREFIX unset; D:
    // falls back to home.
    QTest::newRow("a prefix's drive_c as the folder keeps its Wine")
        << "pfx/drive_c" << Unset << "pfx/drive_c/autoexec.bat" << homeD
        << "pfx/drive_c/windows/win.ini"
        << "pfx";
    QTest::newRow("trailing slash") << "pfx/drive_c/" << Unset << "pfx/drive_c/autoexec.bat"
                                    << homeD << "pfx/drive_c/windows/win.ini"
                                    << "pfx";
}

void TestDosPath::driveCLookupOrder()
{
    QFETCH(QString, driveC);
    QFETCH(QString, winePrefix);
    QFETCH(QString, autoexec);
    QFETCH(QString, driveD);
    QFETCH(QString, winIni);
    QFETCH(QString, prefixForWine);

    QTemporaryDir root;
    // Made canonical so that the variables and the expected paths are spelled alike.
    const QString r = QFileInfo(root.path()).canonicalFilePath() + QLatin1Char('/');
    QDir dir(r);
    QVERIFY(dir.mkpath("dos/WINDOWS") && dir.mkpath("plain") && dir.mkpath("home")
        && dir.mkpath("pfx/drive_c/windows") && dir.mkpath("pfx/dosdevices"));
    QVERIFY(QFile::link("../drive_c", r + "pfx/dosdevices/c:"));
    for (const char *name : {"dos/AUTOEXEC.BAT", "dos/WINDOWS/WIN.INI", "plain/Autoexec.Bat",
             "pfx/drive_c/autoexec.bat", "pfx/drive_c/windows/win.ini"}) {
        QFile file(r + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const QByteArray oldPrefix = qgetenv("WINEPREFIX");
    const QByteArray oldHome = qgetenv("HOME");
    // Empty and Unset pass through unchanged, so the empty row sets the variable to an empty
    // string rather than to a folder.
    setOrUnset("BOOTPAD_DRIVE_C", driveC == Unset || driveC.isEmpty() ? driveC : r + driveC);
    setOrUnset("WINEPREFIX", winePrefix == Unset ? Unset : r + winePrefix);
    qputenv("HOME", (r + "home").toLocal8Bit());

    // All four results are taken before the environment is restored and compared only afterwards,
    // so a failing comparison, which ends the function, leaves the environment restored.
    const QString host = DosPath::toHost("C:\\autoexec.bat");
    const QString hostD = DosPath::toHost("D:\\x.txt");
    const QString windows
        = DosPath::toHost(DosPath::inDirectory(DosPath::windowsDirectory(), StartupFiles::WinIni));
    const QString prefix = DosPath::driveCPrefix();
    qunsetenv("BOOTPAD_DRIVE_C");
    qputenv("WINEPREFIX", oldPrefix);
    qputenv("HOME", oldHome);

    QCOMPARE(host, r + autoexec);
    QCOMPARE(hostD, r + driveD);
    QCOMPARE(windows, r + winIni);
    QCOMPARE(prefix, prefixForWine.isEmpty() ? QString() : r + prefixForWine);
}

void TestDosPath::fileNamePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // The name is what follows the last \, / or drive colon; a bare name comes back unchanged.
    QTest::newRow("dos") << "C:\\dir\\plan.txt"
                         << "plan.txt";
    QTest::newRow("drive only") << "C:plan.txt"
                                << "plan.txt";
    QTest::newRow("unix") << "/home/u/plan.txt"
                          << "plan.txt";
    QTest::newRow("bare") << "plan.txt"
                          << "plan.txt";
}

void TestDosPath::fileNamePart()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(DosPath::fileNamePart(path), name);
}

QTEST_APPLESS_MAIN(TestDosPath)
#include "tst_dospath.moc"
