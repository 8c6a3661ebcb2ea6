#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestFileIO : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readLimits();
    void createNewNeverReplaces();
    void saveKeepsPermissions();
    void saveWritesThroughSymlink();
    void saveKeepsHardLinks();
    void refusedWriteLeavesOldFile_data();
    void refusedWriteLeavesOldFile();
    void readOnlyDirectoryFallsBackToInPlace();
    void newFileInMissingFolderFails();
    void largeFileIsWrittenWhole();

private:
    QTemporaryDir m_dir;
};

void TestFileIO::readLimits()
{
    const QString path = m_dir.filePath("r.txt");
    put(path, QByteArray(100, 'x'));
    QByteArray out("old");
    QCOMPARE(FileIO::readAll(path, 100, out), FileIO::ReadStatus::Ok);
    QCOMPARE(out.size(), 100);
    out = "old";
    QCOMPARE(FileIO::readAll(path, 99, out), FileIO::ReadStatus::TooLarge);
    QCOMPARE(out, QByteArray("old"));
    QCOMPARE(FileIO::readAll(m_dir.filePath("missing"), 100, out), FileIO::ReadStatus::CannotOpen);
    QCOMPARE(FileIO::readAll(m_dir.path(), 100, out), FileIO::ReadStatus::CannotOpen);
    QVERIFY(FileIO::canOpenForReading(path));
    QVERIFY(!FileIO::canOpenForReading(m_dir.path()));
    QVERIFY(!FileIO::canOpenForReading(QString()));
}

void TestFileIO::createNewNeverReplaces()
{
    const QString path = m_dir.filePath("new.txt");
    QVERIFY(FileIO::createNew(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    put(path, "keep");
    QVERIFY(!FileIO::createNew(path));
    QCOMPARE(contents(path), QByteArray("keep"));
    QVERIFY(!FileIO::createNew(m_dir.filePath("no/such/folder/x.txt")));
    QVERIFY(!FileIO::createNew(m_dir.path()));
}

void TestFileIO::saveKeepsPermissions()
{
    const QString path = m_dir.filePath("perm.txt");
    put(path, "old");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(FileIO::writeFile(path, "new content"));
    QCOMPARE(contents(path), QByteArray("new content"));
    struct stat st { };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    // No temporary file is left beside it.
    QCOMPARE(
        QDir(m_dir.path()).entryList(QStringList{".bootpad-*"}, QDir::Hidden | QDir::Files).size(),
        0);
}

void TestFileIO::saveWritesThroughSymlink()
{
    const QString target = m_dir.filePath("target.txt");
    const QString link = m_dir.filePath("link.txt");
    put(target, "old");
    QVERIFY(QFile::link(target, link));
    QVERIFY(FileIO::writeFile(link, "through"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(target), QByteArray("through"));
}

void TestFileIO::saveKeepsHardLinks()
{
    const QString a = m_dir.filePath("a.txt");
    const QString b = m_dir.filePath("b.txt");
    put(a, "old");
    QVERIFY(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) == 0);
    QVERIFY(FileIO::writeFile(a, "both"));
    QCOMPARE(contents(b), QByteArray("both"));
}

void TestFileIO::refusedWriteLeavesOldFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("read-only file") << 0444;
    QTest::newRow("no permissions at all") << 0000;
}

void TestFileIO::refusedWriteLeavesOldFile()
{
    QFETCH(int, mode);
    const QString path = m_dir.filePath("ro.txt");
    QFile::remove(path);
    put(path, "precious");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    QString reason;
    QVERIFY(!FileIO::writeFile(path, "overwritten", &reason));
    QVERIFY(!reason.isEmpty());
    ::chmod(QFile::encodeName(path).constData(), 0644);
    QCOMPARE(contents(path), QByteArray("precious"));
    QVERIFY(!FileIO::writeFile(m_dir.path(), "x"));
}

void TestFileIO::readOnlyDirectoryFallsBackToInPlace()
{
    if (::geteuid() == 0)
        QSKIP("root may create files in a read-only directory");
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    put(path, "old");
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    const bool ok = FileIO::writeFile(path, "in place");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QVERIFY(ok);
    QCOMPARE(contents(path), QByteArray("in place"));
}

void TestFileIO::newFileInMissingFolderFails()
{
    QString reason;
    QVERIFY(!FileIO::writeFile(m_dir.filePath("missing/dir/x.txt"), "x", &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(FileIO::writeFile(m_dir.filePath("fresh.txt"), "x"));
    QCOMPARE(contents(m_dir.filePath("fresh.txt")), QByteArray("x"));
}

void TestFileIO::largeFileIsWrittenWhole()
{
    // Larger than the pieces the write goes out in.
    QByteArray bytes(2 * 1024 * 1024 + 333, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) % 251);
    const QString path = m_dir.filePath("large.bin");
    put(path, "old");
    QVERIFY(FileIO::writeFile(path, bytes));
    QCOMPARE(contents(path), bytes);
}

QTEST_APPLESS_MAIN(TestFileIO)
#include "tst_fileio.moc"
