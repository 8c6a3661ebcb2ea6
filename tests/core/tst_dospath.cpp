#include "dospath.h"

#include "testprefix.h"

#include <QTest>

class TestDosPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resolvesIntoThePrefix_data();
    void resolvesIntoThePrefix();
    void homeWineWhenNoPrefix();
    void fileNamePart_data();
    void fileNamePart();

private:
    TestPrefix m_prefix;
    QTemporaryDir m_home;
};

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
    QTest::newRow("double backslash") << "C:\\\\win.ini"
                                      << "dosdevices/c:/win.ini";
    // ".." stops at the root of the drive, as on DOS.
    QTest::newRow("up past the root") << "C:\\..\\..\\etc\\hostname"
                                      << "dosdevices/c:/etc/hostname";
    QTest::newRow("up right after the drive") << "C:..\\etc/passwd"
                                              << "dosdevices/c:/etc/passwd";
    QTest::newRow("up and down again") << "C:\\windows\\..\\..\\WINDOWS\\.\\win.ini"
                                       << "dosdevices/c:/WINDOWS/Win.Ini";
    QTest::newRow("the root itself") << "C:\\.."
                                     << "dosdevices/c:";
}

void TestDosPath::resolvesIntoThePrefix()
{
    QFETCH(QString, path);
    QFETCH(QString, host);
    QCOMPARE(DosPath::toHost(path), m_prefix.path() + "/" + host);
}

void TestDosPath::homeWineWhenNoPrefix()
{
    qunsetenv("WINEPREFIX");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    QCOMPARE(DosPath::toHost("D:\\x.txt"), m_home.path() + "/.wine/dosdevices/d:/x.txt");
    qputenv("HOME", oldHome);
    qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
    // Paths without a drive letter are used as they are.
    QCOMPARE(DosPath::toHost("relative/name.txt"), QString("relative/name.txt"));
    QCOMPARE(DosPath::toHost("/tmp/a.ini"), QString("/tmp/a.ini"));
}

void TestDosPath::fileNamePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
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
