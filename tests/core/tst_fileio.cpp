// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/fileio.h"
#include "core/file/hostpath.h"
#include "fileerrorprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// If HostPath cannot give the path a byte form, a fixed placeholder name is returned, so the
// system calls below still get a name to work with.
QByteArray native(const QString &path)
{
    QByteArray bytes;
    return HostPath::toNative(path, bytes) ? bytes : QByteArray("<unrepresentable>");
}

// The step at which a child process stops, as if killed there.
const char *g_stopAt = "";
// Exit status of a child stopped by the hook. It differs from the 0, 3 and 4 that killedSave's
// body returns.
constexpr int kStopped = 42;

// FileIO calls this at each named step once it is set with setStepHook. _exit skips destructors
// and exit handlers, so the save stops with nothing cleaned up, as a kill would leave it.
void stopAtStep(const char *step)
{
    if (std::strcmp(step, g_stopAt) == 0)
        ::_exit(kStopped);
}

// Runs body in a child process; its exit status, or -1 when it did not exit.
int inChild(const std::function<int()> &body)
{
    // The child ends inside this call through _exit, so it never returns into the test framework.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal all give -1, which no body
    // returns.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A save killed at the named step, in a child process (as user uid when not -1).
int killedSave(
    const QString &path, const QByteArray &bytes, const char *step, uid_t uid = uid_t(-1))
{
    // The group is changed before the user, because once setuid drops root the process can no
    // longer change its group. Return codes: 3 when the user cannot be taken, 4 when the save
    // fails, 0 when it succeeds, kStopped when the hook ends it.
    return inChild([&] {
        if (uid != uid_t(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            return 3;
        g_stopAt = step;
        FileIO::setStepHook(stopAtStep);
        return FileIO::writeFile(path, bytes).isError() ? 4 : 0;
    });
}

// What body gives when run as user uid (as ourselves when -1).
template <typename Body> auto asUser(uid_t uid, Body body)
{
    const bool other = uid != uid_t(-1);
    if (other && (::setegid(uid) != 0 || ::seteuid(uid) != 0))
        qFatal("cannot become user %u", unsigned(uid));
    auto result = body();
    if (other && (::seteuid(0) != 0 || ::setegid(0) != 0))
        qFatal("cannot become root again");
    return result;
}

// Matches names that contain .bootpad-old anywhere, so a copy beside the file and one in the cache
// folder are both found.
QStringList copiesIn(const QString &dir)
{
    QStringList found;
    for (const QString &name : QDir(dir).entryList(QDir::Hidden | QDir::Files | QDir::System)) {
        if (name.contains(".bootpad-old"))
            found.append(dir + '/' + name);
    }
    return found;
}

QStringList temporaries(const QString &dir)
{
    return QDir(dir).entryList(QStringList{".bootpad-*"}, QDir::Hidden | QDir::Files, QDir::Name);
}

// Sets both access and modification times to now minus seconds; 3600 makes a file look an hour
// old.
bool setMtimeBack(const QString &path, int seconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, native(path).constData(), times, 0) == 0;
}

// A small tmpfs mounted over a temporary folder while it lives.
class SmallDisk {
public:
    explicit SmallDisk(const char *size)
    {
        const QByteArray options = QByteArray("size=") + size;
        m_mounted
            = ::mount("tmpfs", native(m_dir.path()).constData(), "tmpfs", 0, options.constData())
            == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH unmounts even if something is still open. The destructor body runs before
        // m_dir's, so the mount is gone before the folder is removed.
        if (m_mounted)
            ::umount2(native(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// An unreadable file gives a marker, not empty bytes, so it cannot match an expected empty
// content.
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

// The tests share m_dir for plain files, each under its own name. Tests that change modes, owners
// or links use a temporary folder of their own.
class TestFileIO : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readLimits();
    void readsToTheEnd_data();
    void readsToTheEnd();
    void createNewNeverReplaces();
    void saveKeepsPermissions();
    void saveWritesThroughSymlink();
    void linksInSharedStickyFolders_data();
    void linksInSharedStickyFolders();
    void saveKeepsHardLinks();
    void refusedWriteLeavesOldFile_data();
    void refusedWriteLeavesOldFile();
    void readOnlyDirectoryFallsBackToInPlace();
    void newFileInMissingFolderFails();
    void largeFileIsWrittenWhole();
    void nativeNamesRoundTrip_data();
    void nativeNamesRoundTrip();
    void nonUtf8NameIsReadAndWritten();
    void unrepresentableNameTouchesNothing();
    void specialFilesAreNeverOpened_data();
    void specialFilesAreNeverOpened();
    void saveThroughDanglingSymlinkCreatesTarget_data();
    void saveThroughDanglingSymlinkCreatesTarget();
    void inPlaceSaveOnFullDisk_data();
    void inPlaceSaveOnFullDisk();
    void killedInPlaceSaveLeavesCopy_data();
    void killedInPlaceSaveLeavesCopy();
    void leftoverCopyIsOursOnly_data();
    void leftoverCopyIsOursOnly();
    void abandonedTemporariesAreRemoved();
    void killedSaveLeavesNoTemporary();
    void saveKeepsExtendedAttributes_data();
    void saveKeepsExtendedAttributes();
    void saveKeepsSetgidOfAnotherOwner();
    void readingWhenMemoryRunsOut();

private:
    QTemporaryDir m_dir;
};

// The limit is inclusive: 100 bytes read with a limit of 100, but not 99. A refused read leaves
// out as it was. A folder and an empty path both count as not openable.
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

namespace {

// Collects a file as it is read, appending grow bytes to it after the first piece.
class GrowingSink : public FileIO::Sink {
public:
    GrowingSink(const QString &path, qsizetype grow)
        : m_path(path)
        , m_grow(grow)
    {
    }
    // The announced size is ignored; only the collected bytes are checked.
    void begin(qint64) override { }
    void append(QByteArrayView piece) override
    {
        if (bytes.isEmpty() && m_grow > 0) {
            QFile f(m_path);
            if (f.open(QIODevice::Append))
                f.write(QByteArray(m_grow, 'g'));
        }
        bytes += piece;
    }
    QByteArray bytes;

private:
    QString m_path;
    qsizetype m_grow;
};

} // namespace

void TestFileIO::readsToTheEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qsizetype>("grow");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("starts");
    // /proc files report size 0 but have content, so the reader cannot rely on the size.
    QTest::newRow("reports size 0") << "/proc/self/status" << qsizetype(0) << qint64(1 << 20)
                                    << int(FileIO::ReadStatus::Ok) << QByteArray("Name:");
    // 300000 bytes grow to 600000, within the 1048576-byte limit.
    QTest::newRow("grows while read") << "" << qsizetype(300000) << qint64(1 << 20)
                                      << int(FileIO::ReadStatus::Ok) << QByteArray("aaa");
    // 600000 bytes exceed 500000, so the read fails only after the file grew.
    QTest::newRow("grows past the limit") << "" << qsizetype(300000) << qint64(500000)
                                          << int(FileIO::ReadStatus::TooLarge) << QByteArray();
}

void TestFileIO::readsToTheEnd()
{
    QFETCH(QString, path);
    QFETCH(qsizetype, grow);
    QFETCH(qint64, maxBytes);
    QFETCH(int, status);
    QFETCH(QByteArray, starts);
    const QByteArray start(300000, 'a');
    // Rows without a path use growing.txt; put truncates it back to 300000 'a' bytes for each row.
    if (path.isEmpty()) {
        path = m_dir.filePath("growing.txt");
        put(path, start);
    }
    GrowingSink sink(path, grow);
    QCOMPARE(int(FileIO::readInto(path, maxBytes, sink)), status);
    if (status != int(FileIO::ReadStatus::Ok))
        return;
    QVERIFY(sink.bytes.startsWith(starts));
    if (grow > 0)
        QCOMPARE(sink.bytes, start + QByteArray(grow, 'g'));
    // readAll sees the grown file too and must agree on how it starts.
    QByteArray all;
    QCOMPARE(FileIO::readAll(path, maxBytes, all), FileIO::ReadStatus::Ok);
    QVERIFY(all.startsWith(starts));
}

// Creates an empty file only where nothing exists. An existing file gives EEXIST with its content
// kept, a missing folder gives ENOENT, and a folder path gives EEXIST.
void TestFileIO::createNewNeverReplaces()
{
    const QString path = m_dir.filePath("new.txt");
    QCOMPARE(FileIO::createNew(path), FileError());
    QCOMPARE(QFileInfo(path).size(), 0);
    put(path, "keep");
    QCOMPARE(FileIO::createNew(path), FileError::system(path, EEXIST));
    QCOMPARE(contents(path), QByteArray("keep"));
    const QString missing = m_dir.filePath("no/such/folder/x.txt");
    QCOMPARE(FileIO::createNew(missing), FileError::system(missing, ENOENT));
    QCOMPARE(FileIO::createNew(m_dir.path()), FileError::system(m_dir.path(), EEXIST));
}

void TestFileIO::saveKeepsPermissions()
{
    const QString path = m_dir.filePath("perm.txt");
    put(path, "old");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QCOMPARE(FileIO::writeFile(path, "new content"), FileError());
    QCOMPARE(contents(path), QByteArray("new content"));
    struct stat st { };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // 0640 must survive, whichever way the save wrote the file.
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
    QCOMPARE(FileIO::writeFile(link, "through"), FileError());
    // The link stays a link, and the new content reaches its target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(target), QByteArray("through"));
}

void TestFileIO::linksInSharedStickyFolders_data()
{
    // We are root (uid 0) here; the others are nobody's uids.
    QTest::addColumn<int>("folderMode");
    // Owners are uids; the folder gets the same number as its group.
    QTest::addColumn<int>("folderOwner");
    QTest::addColumn<int>("linkOwner");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("middle"); // a link to a folder, in the middle of the path
    QTest::addColumn<bool>("followed");
    // A link is refused only when the folder is sticky and world-writable and the link's owner is
    // neither us nor the folder's owner. The other rows each break one of these conditions and are
    // followed.
    QTest::newRow("another user's link to our file")
        << 01777 << 0 << 65534 << false << false << false;
    QTest::newRow("another user's dangling link") << 01777 << 0 << 65534 << true << false << false;
    QTest::newRow("our own link") << 01777 << 65533 << 0 << false << false << true;
    QTest::newRow("the folder owner's link") << 01777 << 65533 << 65533 << true << false << true;
    QTest::newRow("another user's link, folder not sticky")
        << 0777 << 0 << 65534 << false << false << true;
    QTest::newRow("another user's link, folder not world-writable")
        << 01775 << 0 << 65534 << false << false << true;
    QTest::newRow("another user's link in the middle")
        << 01777 << 0 << 65534 << false << true << false;
    QTest::newRow("another user's link in the middle, new file")
        << 01777 << 0 << 65534 << true << true << false;
    QTest::newRow("our own link in the middle") << 01777 << 65533 << 0 << false << true << true;
    QTest::newRow("another user's link in the middle, folder not sticky")
        << 0777 << 0 << 65534 << false << true << true;
}

void TestFileIO::linksInSharedStickyFolders()
{
    QFETCH(int, folderMode);
    QFETCH(int, folderOwner);
    QFETCH(int, linkOwner);
    QFETCH(bool, dangling);
    QFETCH(bool, middle);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("needs root to give links to other users");
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkdir("shared") && QDir(base.path()).mkdir("home"));
    const QByteArray shared = native(base.filePath("shared"));
    // root creates the folder as itself, then hands it to folderOwner and sets the row's mode.
    QVERIFY(::chown(shared.constData(), uid_t(folderOwner), gid_t(folderOwner)) == 0);
    QVERIFY(::chmod(shared.constData(), mode_t(folderMode)) == 0);
    const QString precious = base.filePath("home/precious.txt");
    if (!dangling)
        put(precious, "precious");
    // shared/note.txt -> home/precious.txt, or shared/dir -> home, opened as
    // shared/dir/precious.txt.
    const QByteArray link = native(base.filePath(middle ? "shared/dir" : "shared/note.txt"));
    const QString opened = base.filePath(middle ? "shared/dir/precious.txt" : "shared/note.txt");
    QVERIFY(
        ::symlink(native(middle ? base.filePath("home") : precious).constData(), link.constData())
        == 0);
    // lchown changes the link itself, not the file it points to.
    QVERIFY(::lchown(link.constData(), uid_t(linkOwner), gid_t(linkOwner)) == 0);

    // Read, then written; a refused link is refused both ways, and for a new file too.
    QByteArray read;
    const FileIO::ReadStatus status = FileIO::readAll(opened, 1 << 20, read);
    // The read status is checked only when the target exists, since a missing target cannot be
    // read either way.
    if (!dangling)
        QCOMPARE(status, followed ? FileIO::ReadStatus::Ok : FileIO::ReadStatus::CannotOpen);
    FileError refused = FileError::of(FileError::Kind::LinkRefused, opened);
    QCOMPARE(FileIO::readRefusal(opened), followed ? FileError() : refused);
    const FileError error = FileIO::writeFile(opened, "saved");
    // readRefusal's error has no errno, while the refused write carries EACCES.
    refused.sysErrno = EACCES;
    if (followed) {
        QCOMPARE(error, FileError());
        QCOMPARE(contents(precious), QByteArray("saved"));
    } else {
        QCOMPARE(error, refused);
        // A refused write does not create the missing target.
        QCOMPARE(QFileInfo::exists(precious), !dangling);
        if (!dangling)
            QCOMPARE(contents(precious), QByteArray("precious"));
        // createNew through a refused folder link is refused as well, before any file is made.
        if (dangling && middle) {
            QCOMPARE(FileIO::createNew(opened).kind, FileError::Kind::LinkRefused);
            QVERIFY(!QFileInfo::exists(precious));
        }
    }
    QVERIFY(QFileInfo(QString::fromLocal8Bit(link)).isSymLink());
}

// b seeing the new content shows the save wrote into the shared file rather than putting a new
// file under a's name.
void TestFileIO::saveKeepsHardLinks()
{
    const QString a = m_dir.filePath("a.txt");
    const QString b = m_dir.filePath("b.txt");
    put(a, "old");
    QVERIFY(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) == 0);
    QCOMPARE(FileIO::writeFile(a, "both"), FileError());
    QCOMPARE(contents(b), QByteArray("both"));
}

void TestFileIO::refusedWriteLeavesOldFile_data()
{
    QTest::addColumn<QString>("what"); // the file's mode, or what stands at its name
    QTest::addColumn<FileError::Kind>("kind");
    // err is 0 for the FIFO, whose error is a kind of its own rather than a system error.
    QTest::addColumn<int>("err");
    QTest::newRow("read-only file") << "0444" << FileError::Kind::System << EACCES;
    QTest::newRow("no permissions at all") << "0000" << FileError::Kind::System << EACCES;
    QTest::newRow("a folder") << "folder" << FileError::Kind::System << EISDIR;
    QTest::newRow("in a missing folder") << "missing" << FileError::Kind::System << ENOENT;
    QTest::newRow("a FIFO") << "fifo" << FileError::Kind::NotRegularFile << 0;
}

// Each refusal says why, about the file it refused, and leaves what was there as it was.
void TestFileIO::refusedWriteLeavesOldFile()
{
    QFETCH(QString, what);
    QFETCH(FileError::Kind, kind);
    QFETCH(int, err);
    QTemporaryDir dir;
    QString path = dir.filePath("ro.txt");
    if (what == "folder") {
        path = dir.path();
    } else if (what == "missing") {
        path = dir.filePath("missing/dir/x.txt");
    } else if (what == "fifo") {
        QCOMPARE(::mkfifo(native(path).constData(), 0644), 0);
    } else {
        put(path, "precious");
        QVERIFY(::chmod(native(path).constData(), mode_t(what.toInt(nullptr, 8))) == 0);
    }
    // The expected error is built as a system error on the same path, then given the row's kind.
    FileError expected = FileError::system(path, err);
    expected.kind = kind;
    if (what == "fifo")
        expected.detail = "FIFO"; // said by name
    QCOMPARE(FileIO::writeFile(path, "overwritten"), expected);
    // For the mode rows, the file is made readable again first, because as non-root a 0000 file
    // could not be read back.
    if (what.startsWith('0')) {
        ::chmod(native(path).constData(), 0644);
        QCOMPARE(contents(path), QByteArray("precious"));
    }
    // Nothing else is left behind: no temporary file, no copy.
    const bool nothingThere = what == "folder" || what == "missing";
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        nothingThere ? QStringList() : QStringList{"ro.txt"});
}

void TestFileIO::readOnlyDirectoryFallsBackToInPlace()
{
    // With the folder 0555, no new file can be made beside f.txt, yet the save must succeed by
    // writing into the existing file.
    if (::geteuid() == 0)
        QSKIP("root may create files in a read-only directory");
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    put(path, "old");
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    const FileError error = FileIO::writeFile(path, "in place");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QCOMPARE(error, FileError());
    QCOMPARE(contents(path), QByteArray("in place"));
}

void TestFileIO::newFileInMissingFolderFails()
{
    const QString missing = m_dir.filePath("missing/dir/x.txt");
    // Missing folders are not created; the error names the full path.
    QCOMPARE(FileIO::writeFile(missing, "x"), FileError::system(missing, ENOENT));
    QCOMPARE(FileIO::writeFile(m_dir.filePath("fresh.txt"), "x"), FileError());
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
    QCOMPARE(FileIO::writeFile(path, bytes), FileError());
    QCOMPARE(contents(path), bytes);
}

void TestFileIO::nativeNamesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("menu.ini") << QString("menu.ini");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9") << QString::fromUtf8("café");
    // A byte that is not valid UTF-8 becomes 0xDC00 plus the byte, here 0xE9 as 0xDCE9, and turns
    // back into the same byte.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9 menu.ini")
                                  << QString("caf") + QChar(0xDCE9) + " menu.ini";
    // Overlong and surrogate encodings, and sequences cut short, are rejected byte by byte, with
    // each byte kept as its own char.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << QString("a") + QChar(0xDCC0) + QChar(0xDCAF) + "b";
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xa0\x80") << QString() + QChar(0xDCED) + QChar(0xDCA0) + QChar(0xDC80);
    QTest::newRow("cut short sequence")
        << QByteArray("x\xe2\x82") << QString("x") + QChar(0xDCE2) + QChar(0xDC82);
    // A character beyond the BMP becomes a surrogate pair and goes back as its four UTF-8 bytes.
    QTest::newRow("beyond the bmp") << QByteArray("\xf0\x9f\x98\x80") << QString::fromUtf8("😀");
}

void TestFileIO::nativeNamesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(HostPath::fromNative(bytes), shown);
    QByteArray back;
    QVERIFY(HostPath::toNative(shown, back));
    QCOMPARE(back, bytes);
    const char *argv[] = {"bootpad", bytes.constData(), "ignored"};
    // arguments skips argv[0] and converts the rest the same way.
    QCOMPARE(HostPath::arguments(3, argv), (QStringList{shown, "ignored"}));
}

void TestFileIO::nonUtf8NameIsReadAndWritten()
{
    const QByteArray name = QFile::encodeName(m_dir.path()) + "/caf\xe9 menu.ini";
    // Made through the raw name, since no QString gives Qt these bytes.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "[menu]", 6), ssize_t(6));
    ::close(fd);
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);

    const QString path = HostPath::fromNative(name);
    QVERIFY(FileIO::canOpenForReading(path));
    QByteArray out;
    QCOMPARE(FileIO::readAll(path, 100, out), FileIO::ReadStatus::Ok);
    QCOMPARE(out, QByteArray("[menu]"));
    QCOMPARE(FileIO::createNew(path), FileError::system(path, EEXIST));
    QCOMPARE(FileIO::writeFile(path, "[new]"), FileError());
    // The same listing before and after shows the save left no temporary file or copy beside it.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    const int again = ::open(name.constData(), O_RDONLY);
    QVERIFY(again >= 0);
    char buffer[16] = {};
    // Five bytes, and the zeroed buffer ends them for the QByteArray below.
    QCOMPARE(::read(again, buffer, sizeof buffer), ssize_t(5));
    ::close(again);
    // QTemporaryDir could not remove it: Qt cannot name it.
    QCOMPARE(::unlink(name.constData()), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("[new]"));
}

void TestFileIO::unrepresentableNameTouchesNothing()
{
    QTemporaryDir dir;
    // A lone high surrogate, a low surrogate and NUL. Each is refused as if missing (ENOENT), out
    // is left as it was, and nothing is created.
    for (const QChar bad : {QChar(0xD800), QChar(0xDC41), QChar(0)}) {
        const QString path = dir.filePath(QString("x") + bad + "y.txt");
        QByteArray out("old");
        QCOMPARE(FileIO::readAll(path, 100, out), FileIO::ReadStatus::CannotOpen);
        QCOMPARE(out, QByteArray("old"));
        QVERIFY(!FileIO::canOpenForReading(path));
        QCOMPARE(FileIO::createNew(path), FileError::system(path, ENOENT));
        QCOMPARE(FileIO::writeFile(path, "x"), FileError::system(path, ENOENT));
    }
    // The folder must still be empty after all three names.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

void TestFileIO::specialFilesAreNeverOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("character device") << "device";
    QTest::newRow("socket") << "socket";
    QTest::newRow("symlink to a fifo") << "link";
}

void TestFileIO::specialFilesAreNeverOpened()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath("special");
    // -1 means none was opened, so the clean-up below skips it.
    int reader = -1;
    int socketFd = -1;
    if (kind == "fifo" || kind == "link") {
        QCOMPARE(::mkfifo(native(dir.filePath("fifo")).constData(), 0644), 0);
        // A reader, so that a write would not block but show up here.
        reader = ::open(native(dir.filePath("fifo")).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        path = dir.filePath("fifo");
        if (kind == "link") {
            QVERIFY(QFile::link(path, dir.filePath("link")));
            path = dir.filePath("link");
        }
    } else if (kind == "device") {
        path = "/dev/zero";
    } else {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte is left for the terminating NUL.
        std::strncpy(address.sun_path, native(path).constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    QByteArray out("old");
    // A huge limit, so any refusal cannot come from the size.
    QCOMPARE(FileIO::readAll(path, qint64(1) << 40, out), FileIO::ReadStatus::CannotOpen);
    QCOMPARE(out, QByteArray("old"));
    QVERIFY(!FileIO::canOpenForReading(path));
    // The name exists, so createNew fails with a system error; writeFile says instead that the
    // file is not a regular one.
    QCOMPARE(FileIO::createNew(path).kind, FileError::Kind::System);
    QCOMPARE(FileIO::writeFile(path, "written").kind, FileError::Kind::NotRegularFile);
    if (reader >= 0) {
        char c;
        // With no writer ever opened, the read gives end of file or would block; any data here
        // means a write got through.
        QVERIFY(::read(reader, &c, 1) <= 0);
        ::close(reader);
        // The FIFO was not replaced by a new regular file.
        QVERIFY(QFileInfo(dir.filePath("fifo")).exists());
    }
    if (socketFd >= 0)
        ::close(socketFd);
}

void TestFileIO::saveThroughDanglingSymlinkCreatesTarget_data()
{
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<QString>("created");
    QTest::newRow("relative") << "made.txt"
                              << "made.txt";
    QTest::newRow("into a folder") << "sub/made.txt"
                                   << "sub/made.txt";
    // @ is replaced by the folder, giving an absolute target.
    QTest::newRow("absolute") << "@/abs.txt"
                              << "abs.txt";
    // second is itself a link to end.txt, so the save follows both links and creates end.txt.
    QTest::newRow("link to a dangling link") << "second"
                                             << "end.txt";
}

void TestFileIO::saveThroughDanglingSymlinkCreatesTarget()
{
    QFETCH(QString, linkTarget);
    QFETCH(QString, created);
    QTemporaryDir dir;
    // sub exists but made.txt does not, so only the file has to be created.
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(::symlink("end.txt", native(dir.filePath("second")).constData()) == 0);
    linkTarget.replace("@", dir.path());
    QVERIFY(
        ::symlink(native(linkTarget).constData(), native(dir.filePath("link")).constData()) == 0);
    QCOMPARE(FileIO::writeFile(dir.filePath("link"), "through"), FileError());
    QVERIFY(QFileInfo(dir.filePath("link")).isSymLink());
    QCOMPARE(contents(dir.filePath(created)), QByteArray("through"));
}

void TestFileIO::inPlaceSaveOnFullDisk_data()
{
    QTest::addColumn<int>("newKiB");
    QTest::addColumn<bool>("fits");
    // 512 KiB in all: the old file takes 150, a filler 250, so about 110 are free.
    QTest::newRow("no room for the new content") << 300 << false;
    // 200 KiB needs only 50 KiB more. A 150 KiB copy of the old file cannot fit beside it, so the
    // copy goes to the cache and is removed afterwards.
    QTest::newRow("room for the new content, the copy goes to the cache") << 200 << true;
}

void TestFileIO::inPlaceSaveOnFullDisk()
{
    QFETCH(int, newKiB);
    QFETCH(bool, fits);
    SmallDisk disk("512k");
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here");
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at an empty folder, so the cache copy, if any, lands where it can be checked.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QByteArray old(150 * 1024, 'o');
    const QString path = disk.filePath("a.txt");
    put(path, old);
    put(disk.filePath("filler"), QByteArray(250 * 1024, 'f'));
    // A second name makes the save go in place.
    QVERIFY(::link(native(path).constData(), native(disk.filePath("b.txt")).constData()) == 0);

    const QByteArray fresh(newKiB * 1024, 'n');
    const FileError error = FileIO::writeFile(path, fresh);
    qputenv("HOME", oldHome);
    QCOMPARE(error, fits ? FileError() : FileError::system(path, ENOSPC));
    QCOMPARE(contents(path), fits ? fresh : old);
    QCOMPARE(contents(disk.filePath("b.txt")), fits ? fresh : old);
    // No copy is left behind, beside the file or in the cache.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{"a.txt", "b.txt", "filler"}));
    QCOMPARE(
        QDir(home.filePath(".cache/bootpad")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFileIO::killedInPlaceSaveLeavesCopy_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("step");
    // copy-made stops once the copy of the old content exists; in-place-written stops after the
    // file was written in place.
    QTest::newRow("hard link, killed after the copy") << "hard link"
                                                      << "copy-made";
    QTest::newRow("hard link, killed while writing") << "hard link"
                                                     << "in-place-written";
    QTest::newRow("folder not writable, killed while writing") << "folder"
                                                               << "in-place-written";
}

void TestFileIO::killedInPlaceSaveLeavesCopy()
{
    QFETCH(QString, why);
    QFETCH(QString, step);
    // Stands for another user; root saves as this uid in the folder row.
    const uid_t other = 65534;
    if (why == "folder" && ::geteuid() != 0)
        QSKIP("needs root to save as another user");
    QTemporaryDir base;
    const QByteArray oldHome = qgetenv("HOME");
    QVERIFY(QDir(base.path()).mkpath("home") && QDir(base.path()).mkpath("docs"));
    const QString home = base.filePath("home");
    const QString path = base.filePath("docs/f.txt");
    // Longer than the new content, so the file does not hold all of the old content after a killed
    // in-place write.
    const QByteArray old = "old content that is longer than the new one";
    put(path, old);
    uid_t uid = uid_t(-1);
    if (why == "hard link") {
        QVERIFY(
            ::link(native(path).constData(), native(base.filePath("docs/g.txt")).constData()) == 0);
    } else {
        uid = other;
        // The temporary base is opened to others, so the other user can reach docs and home.
        QVERIFY(::chmod(native(base.path()).constData(), 0755) == 0);
        QVERIFY(::chown(native(home).constData(), other, other) == 0);
        QVERIFY(::chown(native(path).constData(), other, other) == 0);
        // docs belongs to root and is read-only, so the other user cannot create files beside
        // f.txt. The user can still write f.txt itself and its own home cache.
        QVERIFY(::chmod(native(base.filePath("docs")).constData(), 0555) == 0);
    }
    qputenv("HOME", QFile::encodeName(home));
    const int status = killedSave(path, "new", step.toLatin1().constData(), uid);
    // Looked up as the saving user, so the lookup sees the files as that user did.
    const QString copy = asUser(uid, [&] { return FileIO::leftoverCopy(path); });
    const QByteArray copied = contents(copy);
    // Killed again: the copy of this save replaces the older one.
    const QByteArray between = contents(path);
    const int again = killedSave(path, "newer", step.toLatin1().constData(), uid);
    const QString second = asUser(uid, [&] { return FileIO::leftoverCopy(path); });
    const QByteArray copiedAgain = contents(second);
    // Both places together must hold a single copy.
    const QStringList all = copiesIn(base.filePath("docs")) + copiesIn(home + "/.cache/bootpad");
    // A later save that succeeds removes it.
    const bool saved = asUser(uid, [&] { return !FileIO::writeFile(path, "later").isError(); });
    const QString afterSave = asUser(uid, [&] { return FileIO::leftoverCopy(path); });
    const QStringList allAfterSave
        = copiesIn(base.filePath("docs")) + copiesIn(home + "/.cache/bootpad");
    // Restored before comparing, so a failure leaves neither HOME nor a read-only docs behind.
    qputenv("HOME", oldHome);
    ::chmod(native(base.filePath("docs")).constData(), 0755);
    QCOMPARE(status, kStopped);
    QCOMPARE(copied, old);
    if (why == "hard link")
        QCOMPARE(copy, path + ".bootpad-old");
    else
        QVERIFY2(copy.startsWith(home + "/.cache/bootpad/"), qPrintable(copy));
    QCOMPARE(again, kStopped);
    QCOMPARE(second, copy);
    QCOMPARE(all.size(), 1);
    QCOMPARE(copiedAgain, between);
    QVERIFY(saved);
    QCOMPARE(contents(path), QByteArray("later"));
    QCOMPARE(afterSave, QString());
    QCOMPARE(allAfterSave, QStringList());
}

void TestFileIO::leftoverCopyIsOursOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("reported");
    // Only the first row is reported: a 0600 regular file of ours with one name and no lock.
    QTest::newRow("ours") << 0600 << 0 << "file" << true;
    QTest::newRow("another mode") << 0644 << 0 << "file" << false;
    QTest::newRow("another user's") << 0600 << 65534 << "file" << false;
    QTest::newRow("a link to a file of ours") << 0600 << 0 << "link" << false;
    QTest::newRow("a second name of a file of ours") << 0600 << 0 << "hard link" << false;
    QTest::newRow("held by a save running now") << 0600 << 0 << "locked" << false;
}

void TestFileIO::leftoverCopyIsOursOnly()
{
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(QString, kind);
    QFETCH(bool, reported);
    if (owner != 0 && ::geteuid() != 0)
        QSKIP("needs root to give a file to another user");
    QTemporaryDir dir;
    const QByteArray oldHome = qgetenv("HOME");
    // A home folder that does not exist, so no earlier cache copy can be found.
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    const QString path = dir.filePath("f.txt");
    const QString copy = path + ".bootpad-old";
    put(path, "now");
    // In the link rows, the copy's name is only a symbolic or hard link to a file elsewhere.
    const QString made = kind == "file" || kind == "locked" ? copy : dir.filePath("elsewhere");
    put(made, "old");
    QVERIFY(::chmod(native(made).constData(), mode_t(mode)) == 0);
    QVERIFY(::chown(native(made).constData(), uid_t(owner), gid_t(owner)) == 0);
    if (kind == "link")
        QVERIFY(::symlink(native(made).constData(), native(copy).constData()) == 0);
    if (kind == "hard link")
        QVERIFY(::link(native(made).constData(), native(copy).constData()) == 0);
    // Opened in every row. Only a lock makes the copy count as in use; merely holding it open, as
    // in the first row, does not.
    const int held = ::open(native(copy).constData(), O_RDONLY);
    if (kind == "locked")
        QCOMPARE(::flock(held, LOCK_EX), 0);
    const QString found = FileIO::leftoverCopy(path);
    // A save that succeeds removes only a copy of ours, and none in use.
    const FileError saved = FileIO::writeFile(path, "saved");
    ::close(held);
    qputenv("HOME", oldHome);
    QCOMPARE(found, reported ? copy : QString());
    QCOMPARE(saved, FileError());
    // The copy is gone exactly when it was reported, whether it was a file or a link.
    QCOMPARE(QFileInfo(copy).exists() || QFileInfo(copy).isSymLink(), !reported);
}

void TestFileIO::abandonedTemporariesAreRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.txt");
    put(path, "old");
    // As a killed save leaves one where the system has no files without a name.
    put(dir.filePath(".bootpad-KILLED"), "new");
    // An hour old and unlocked, so it counts as abandoned.
    QVERIFY(setMtimeBack(dir.filePath(".bootpad-KILLED"), 3600));
    // A save still writing (its lock held), one just begun, and a name not of ours stay.
    put(dir.filePath(".bootpad-LOCKED"), "x");
    QVERIFY(setMtimeBack(dir.filePath(".bootpad-LOCKED"), 3600));
    const int held = ::open(native(dir.filePath(".bootpad-LOCKED")).constData(), O_RDONLY);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    put(dir.filePath(".bootpad-RECENT"), "x");
    put(dir.filePath(".bootpad-notours"), "x");
    QVERIFY(setMtimeBack(dir.filePath(".bootpad-notours"), 3600));

    QCOMPARE(FileIO::writeFile(path, "saved"), FileError());
    ::close(held);
    QCOMPARE(contents(path), QByteArray("saved"));
    // Only the abandoned temporary is removed; the rest stay, sorted by name.
    QCOMPARE(temporaries(dir.path()),
        (QStringList{".bootpad-LOCKED", ".bootpad-RECENT", ".bootpad-notours"}));
}

void TestFileIO::killedSaveLeavesNoTemporary()
{
    // A nearly full disk: room for one more copy of the file, not for two.
    SmallDisk disk("2m");
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here");
    const QString path = disk.filePath("big.txt");
    // About 0.58 MB is left after 1.51 MB of the 2 MiB disk is used: room for one 510000-byte
    // temporary, not two.
    put(path, QByteArray(510000, 'o'));
    put(disk.filePath("filler"), QByteArray(1000000, 'f'));
    // Three saves killed after writing their temporary. A temporary left by one would leave no
    // room for the next or for the final save.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(killedSave(path, QByteArray(510000, 'k'), "temporary-written"), kStopped);
    QCOMPARE(temporaries(disk.path()), QStringList());
    QCOMPARE(contents(path), QByteArray(510000, 'o'));
    QCOMPARE(FileIO::writeFile(path, QByteArray(510000, 'n')), FileError());
    QCOMPARE(contents(path), QByteArray(510000, 'n'));
}

void TestFileIO::saveKeepsExtendedAttributes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("user attribute") << QByteArray("user.bootpad.test") << QByteArray("kept");
    // Version 2; user::rw-, user 1234 r--, group::r--, mask::r--, other::---.
    const quint32 acl[] = {2, 0x00060001, 0xFFFFFFFF, 0x00040002, 1234, 0x00040004, 0xFFFFFFFF,
        0x00040010, 0xFFFFFFFF, 0x00000020, 0xFFFFFFFF};
    // The value is passed to setxattr as raw bytes.
    QTest::newRow("access control list") << QByteArray(
        "system.posix_acl_access") << QByteArray(reinterpret_cast<const char *>(acl), sizeof acl);
}

void TestFileIO::saveKeepsExtendedAttributes()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    const QString path = m_dir.filePath("attributes.txt");
    // Removed first, so the row's attribute is set on a fresh file without the earlier row's.
    QFile::remove(path);
    put(path, "old");
    if (::setxattr(
            native(path).constData(), name.constData(), value.constData(), size_t(value.size()), 0)
        != 0) {
        QSKIP(qPrintable("this file system takes no " + name + ": " + std::strerror(errno)));
    }
    QCOMPARE(FileIO::writeFile(path, "new"), FileError());
    QCOMPARE(contents(path), QByteArray("new"));
    // Read into a 256-byte buffer, then cut to the length returned.
    QByteArray got(256, '\0');
    const ssize_t n
        = ::getxattr(native(path).constData(), name.constData(), got.data(), size_t(got.size()));
    QVERIFY2(n >= 0, std::strerror(errno));
    got.truncate(n);
    QCOMPARE(got, value);
}

void TestFileIO::saveKeepsSetgidOfAnotherOwner()
{
    if (::geteuid() != 0)
        QSKIP("needs root to give a file to another owner");
    const QString path = m_dir.filePath("setgid.sh");
    put(path, "old");
    QVERIFY(::chown(native(path).constData(), 1000, 1000) == 0);
    QVERIFY(::chmod(native(path).constData(), 02755) == 0);
    // root saves a setgid file owned by uid 1000; mode, owner and group must all stay the same.
    QCOMPARE(FileIO::writeFile(path, "new"), FileError());
    struct stat st { };
    QVERIFY(::stat(native(path).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), 02755);
    QCOMPARE(int(st.st_uid), 1000);
    QCOMPARE(int(st.st_gid), 1000);
}

namespace {

// 256 MiB, more than the address space left to the child.
constexpr qint64 kLargeFile = qint64(256) << 20;
// Set in the child's environment; it both marks the run as the child and carries the path to read.
const char *const kMemoryChild = "BOOTPAD_TEST_READ_UNDER_LIMIT";

// In the child: reads a file with less memory than it takes. 0 when it was refused as
// too large, 1 when it was read, 2 otherwise; a crash ends the process.
int readUnderMemoryLimit(const QString &path)
{
#ifndef __SANITIZE_ADDRESS__
    // A sanitized child is limited by its allocator options instead: the sanitizer
    // reserves far more address space than any limit would leave.
    // What the process has mapped now, and 64 MiB more.
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 3;
    // The first field of /proc/self/statm is the total mapped size in pages. The limit is that
    // size in bytes plus 64 MiB, so 256 MiB cannot be allocated. For example, 10000 pages of 4096
    // bytes give 40960000 + 67108864 bytes.
    const rlim_t pages = statm.readAll().split(' ').value(0).toULongLong();
    struct rlimit limit { };
    limit.rlim_cur = limit.rlim_max = pages * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    // 3 means the limit could not be set, a status the caller counts as a failure.
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
#endif
    QByteArray out("old");
    const FileIO::ReadStatus status = FileIO::readAll(path, qint64(1) << 40, out);
    // Passing needs a TooLarge refusal with out unchanged, not a crash and not a read.
    if (status == FileIO::ReadStatus::TooLarge && out == "old")
        return 0;
    return status == FileIO::ReadStatus::Ok ? 1 : 2;
}

} // namespace

void TestFileIO::readingWhenMemoryRunsOut()
{
    // A sparse file: large, but taking no room on the disk.
    const QString path = m_dir.filePath("sparse.bin");
    // Created empty, then given its length with truncate.
    put(path, "");
    QVERIFY(::truncate(native(path).constData(), kLargeFile) == 0);
    const int status = inChild([&] {
        ::setenv(kMemoryChild, native(path).constData(), 1);
        // Allocations above 64 MB return null instead of aborting, so the reader has to cope with
        // the failure.
        const QByteArray asan
            = qgetenv("ASAN_OPTIONS") + ":allocator_may_return_null=1:max_allocation_size_mb=64";
        ::setenv("ASAN_OPTIONS", asan.constData(), 1);
        ::execl("/proc/self/exe", "tst_fileio", static_cast<char *>(nullptr));
        // Reached only if execl fails, which the parent sees as a failure.
        return 3;
    });
    QCOMPARE(status, 0);
}

// A hand-written main, so that a child started by readingWhenMemoryRunsOut runs
// readUnderMemoryLimit before any test setup.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kMemoryChild))
        return readUnderMemoryLimit(HostPath::fromNative(qgetenv(kMemoryChild)));
    TestFileIO test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fileio.moc"
