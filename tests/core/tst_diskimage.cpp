// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/document/registryeditor.h"
#include "core/file/diskimage.h"
#include "core/file/fatvolume.h"
#include "core/file/fileio.h"
#include "core/file/imagefile.h"
#include "core/file/mtoolsvolume.h"
#include "diskimagefixture.h"
#include "fileerrorprint.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using DiskImageFixture::Layout;

namespace {

// The trailing 0x1A byte stays in the text the load rows expect, because lf only folds CR LF, so a
// load has to hand the file back with that byte intact.
const QByteArray kConfig = "DEVICE=C:\\WINDOWS\\HIMEM.SYS\r\nFILES=30\r\n\x1a";
const QByteArray kAutoexec = "@ECHO OFF\r\nPATH C:\\WINDOWS\r\n";
const QByteArray kWinIni = "[windows]\r\nload=\r\n";
const QByteArray kSystemIni = "[boot]\r\nshell=Explorer.exe\r\n";
const QByteArray kLong = "[long]\r\n";

// The start-up files of a Windows 9x drive C:, with their names as DOS and Windows left
// them: upper-case short names, a lower-case one, and a long one.
DiskImageFixture::Files startupFiles()
{
    // Paths are relative to the drive's root and use '/'; the fixture creates these five files in
    // every Drive that is not given its own list.
    return {{"CONFIG.SYS", kConfig}, {"AUTOEXEC.BAT", kAutoexec}, {"WINDOWS/WIN.INI", kWinIni},
        {"WINDOWS/system.ini", kSystemIni}, {"WINDOWS/Long File Name.ini", kLong}};
}

// The editor's form of file bytes: every CR LF one '\n'.
QByteArray lf(QByteArray bytes)
{
    // The parameter is taken by value, so replace works on a copy. For example, "A\r\nB\r\n"
    // becomes "A\nB\n", while a lone CR or the 0x1A byte stays as it is.
    return bytes.replace("\r\n", "\n");
}

// Gives a hex SHA-1 of the whole image file. The tests compare one digest from before a refused
// save with one from after, which proves that not a single byte changed. A file that fails to open
// hashes as no data, so the comparison still runs.
QByteArray digest(const QString &path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    return hash.result().toHex();
}

// What a save in another process does when the test runs itself in one of these modes.
constexpr char kKillAtVariable[] = "BOOTPAD_TEST_KILL_AT";
// Set in a "hold" child's environment to "write" or "ofd", which chooses how holdImage keeps the
// image.
constexpr char kHoldVariable[] = "BOOTPAD_TEST_HOLD";
// A value distinct from saveAndDie's own results, 0 and 1, so the parent can tell a deliberate
// kill from a save that finished or failed.
constexpr int kKilled = 42;

// When the step named in BOOTPAD_TEST_KILL_AT comes up, _exit ends the process at once: no
// destructors, atexit handlers or stdio flushes run. That leaves the image exactly as it was at
// that step.
void killAt(const char *step)
{
    if (std::strcmp(step, qgetenv(kKillAtVariable).constData()) == 0)
        ::_exit(kKilled);
}

// A save of bytes to path on drive C: that stops dead at the step the environment names.
int saveAndDie(const QString &path, const QByteArray &bytes)
{
    // The step hook receives the name of each step the save reaches, so the save is cut off at the
    // step named in the environment.
    FileIO::setStepHook(killAt);
    FileIO::BytesSource source(bytes);
    // Returns 0 when the write succeeds and 1 when it fails. A kill never gets here, because
    // killAt has already exited with kKilled.
    return DosPath::locate(path)->write(source).isError() ? 1 : 0;
}

// Holds the image open until stdin closes: "write" for writing, "ofd" with a shared OFD
// lock as QEMU takes on an image it uses.
int holdImage(const QByteArray &how)
{
    // Drive's constructor sets this variable in the parent, and the child inherits it through
    // QProcessEnvironment::systemEnvironment().
    const QByteArray image = qgetenv("BOOTPAD_DRIVE_C");
    // "ofd" opens the image read-only, since a read lock needs only read access; "write" opens it
    // for reading and writing.
    const int fd = ::open(image.constData(), how == "write" ? O_RDWR : O_RDONLY);
    // Each failure returns its own code (2 for open, 3 for the lock, 4 for the ready line), so the
    // cause can be told from the exit status.
    if (fd < 0)
        return 2;
    if (how == "ofd") {
        // A shared read lock on a one-byte range. F_OFD_SETLK does not wait, so a conflicting lock
        // makes it fail and the child returns 3.
        struct flock lock { };
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 100;
        lock.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            return 3;
    }
    // The parent blocks in waitForReadyRead until this line arrives, so the save it attempts next
    // happens while the hold is already in place.
    if (::write(1, "ready\n", 6) != 6)
        return 4;
    char c;
    // Reads until end of file or an error. The parent's closeWriteChannel gives end of file, and
    // the child then returns 0 and its descriptor and lock are released.
    while (::read(0, &c, 1) > 0) { }
    return 0;
}

// One disk image per test, made drive C:, with HOME and the cache folder private to it.
class Drive {
public:
    // The image and the three environment variables are set before any test code runs. A child
    // process started later inherits them, so it works on the same image and the same cache.
    explicit Drive(Layout layout, const DiskImageFixture::Files &files = startupFiles())
        : m_layout(layout)
    {
        // Members are initialised before the constructor body runs, so m_dir already exists here
        // even though it is declared after image.
        image = m_dir.filePath("drive-c.img");
        // An empty error means the image was built; every test checks it with QVERIFY2 before
        // using the drive.
        error = DiskImageFixture::make(image, layout, files);
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(image));
        qputenv("HOME", QFile::encodeName(m_dir.filePath("home")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath("cache")));
    }
    // m_dir is destroyed after this body runs, which removes the folder and the image in it. HOME
    // and XDG_CACHE_HOME keep their values until the next Drive sets its own.
    ~Drive() { qunsetenv("BOOTPAD_DRIVE_C"); }
    // The environment variables are process-wide and point into this one folder, so exactly one
    // Drive owns them at a time.
    Drive(const Drive &) = delete;
    Drive &operator=(const Drive &) = delete;

    // The fixture's byte offset of the FAT volume for this layout. Every inspection helper below
    // reads the image at this offset.
    qint64 offset() const { return DiskImageFixture::volumeOffset(m_layout); }
    QByteArray file(const QString &name) const
    {
        return DiskImageFixture::read(image, offset(), name);
    }
    QString listing(const QString &dir) const
    {
        return DiskImageFixture::listing(image, offset(), dir);
    }
    QString fsck() const { return DiskImageFixture::fsckErrors(image, offset()); }
    QString entries(const QString &dir) const
    {
        return DiskImageFixture::entries(image, offset(), dir);
    }
    QString marks(const QString &name) const
    {
        return DiskImageFixture::marks(image, offset(), name);
    }
    QString mtools(const QString &name, const QStringList &args) const
    {
        return DiskImageFixture::mtools(image, offset(), name, args);
    }
    QString temp() const { return m_dir.filePath("tmp"); }
    // The folder under XDG_CACHE_HOME where saves keep copies of old content; the tests require it
    // to be empty after a save succeeds or is refused.
    QString cache() const { return m_dir.filePath("cache/bootpad"); }

    // The path of the image file inside the private folder.
    QString image;
    // The fixture's error text, empty on success.
    QString error;

private:
    QTemporaryDir m_dir;
    Layout m_layout;
};

// What an error gives the interface to word: its fields, joined.
QString said(const FileError &e)
{
    // The six parts are joined with single spaces, so empty fields leave runs of spaces. A zero
    // sysErrno adds an empty part rather than the text strerror gives for 0. Tests search this
    // string for words such as "NTFS".
    return QStringList{e.path, e.image, e.holder, e.format, e.detail,
        e.sysErrno != 0 ? QString::fromLocal8Bit(std::strerror(e.sysErrno)) : QString()}
        .join(' ');
}

// Loads the file at the DOS path the way the editor does and returns its bytes. It returns "<not
// loaded>" on any error, so an error never compares equal to real content.
QByteArray loaded(
    const QString &path, FileError *refusal = nullptr, FileIO::ReadStatus *status = nullptr)
{
    LineText lines;
    // The first argument is 1 << 20, that is 1048576. The text lands in LineText, whose bytes
    // already have line ends folded, which is why tests compare against lf(...).
    const FileError error = DosPath::locate(path)->read(1 << 20, lines);
    if (refusal)
        *refusal = error;
    // Maps the FileError to a ReadStatus: no error gives Ok, kind TooLarge gives TooLarge, and any
    // other kind gives CannotOpen.
    if (status) {
        *status = !error.isError()                    ? FileIO::ReadStatus::Ok
            : error.kind == FileError::Kind::TooLarge ? FileIO::ReadStatus::TooLarge
                                                      : FileIO::ReadStatus::CannotOpen;
    }
    return error.isError() ? QByteArray("<not loaded>") : lines.bytes;
}

// Writes bytes to the file at the DOS path and returns whether the write succeeded; when refusal
// is given, the FileError is handed back through it.
bool saved(const QString &path, const QByteArray &bytes, FileError *refusal = nullptr)
{
    FileIO::BytesSource source(bytes);
    const FileError error = DosPath::locate(path)->write(source);
    if (refusal)
        *refusal = error;
    return !error.isError();
}

// Entries a save leaves in a directory while it works: BPxxxxxx.TMP.
QStringList temporaryEntries(const QString &listing)
{
    // Lines come from listing, in the form "::/WINDOWS/WIN.INI". Only the part after the last '/'
    // is tested: "::/WINDOWS/BP0A1B2C.TMP" yields "BP0A1B2C.TMP".
    QStringList found;
    for (const QString &line : listing.split('\n')) {
        if (ImageFile::isTemporaryName(line.section('/', -1)))
            found.append(line);
    }
    return found;
}

} // namespace

// Each check builds its own image through Drive and then examines it from outside with mtools,
// fsck, raw reads or SHA-1 digests. The checks cover loading, saving, the refusals of damaged,
// full, locked or read-only images, and saves killed at each step. Killed saves and held images
// are run as copies of this same executable, started through main's "save" and "hold" modes.
class TestDiskImage : public QObject {
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void refusedImageGetsNothingWritten();
    void save_data();
    void save();
    void missingFileIsCreated();
    void registryEditorHasNoWineOnAnImage();
    void dialogsStartBesideTheImage();
    void stuckHelperIsEnded();
    void fullImageKeepsTheOldFile();
    void killedSave_data();
    void killedSave();
    void imageInUseRefusesSave_data();
    void imageInUseRefusesSave();
    void damagedFatGetsNothingWritten_data();
    void damagedFatGetsNothingWritten();
    void namesStayThroughSaves_data();
    void namesStayThroughSaves();
    void killedSavesLeaveOneLeftover();
    void refusedSaveLeavesNothing_data();
    void refusedSaveLeavesNothing();
    void stampSeesAnotherWriter_data();
    void stampSeesAnotherWriter();
};

void TestDiskImage::load_data()
{
    // Each row pairs a layout and a DOS path with the bytes expected after lf, or with words the
    // refusal message must contain.
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    // For a refused image: what its message must name.
    QTest::addColumn<QStringList>("refusal");

    // An empty list marks a row that must load.
    const QStringList none;
    QTest::newRow("floppy FAT12, upper-case name")
        << Layout::Floppy12 << "C:\\CONFIG.SYS" << lf(kConfig) << none;
    QTest::newRow("FAT16 at sector 63, lower-case name")
        << Layout::Mbr16At63 << "C:\\config.sys" << lf(kConfig) << none;
    QTest::newRow("FAT32 at sector 2048, Windows directory in mixed case")
        << Layout::Fat32At2048 << "C:\\Windows\\Win.Ini" << lf(kWinIni) << none;
    QTest::newRow("fixed VHD") << Layout::FixedVhd << "C:/autoexec.bat" << lf(kAutoexec) << none;
    QTest::newRow("long name in another case")
        << Layout::Mbr16At63 << "c:\\WINDOWS\\LONG FILE NAME.INI" << lf(kLong) << none;
    QTest::newRow("short name of a long one")
        << Layout::Mbr16At63 << "C:\\windows\\longfi~1.ini" << lf(kLong) << none;
    // The ".." parts climb past the root and still end at CONFIG.SYS, so a path never leaves drive
    // C:.
    QTest::newRow("dot-dot stays on the drive")
        << Layout::Floppy12 << "C:\\..\\WINDOWS\\..\\..\\config.sys" << lf(kConfig) << none;
    QTest::newRow("a wildcard names no file")
        << Layout::Floppy12 << "C:\\*.SYS" << QByteArray() << QStringList{"No such file"};
    QTest::newRow("a wildcard in a folder names no file")
        << Layout::Mbr16At63 << "C:\\W*\\WIN.INI" << QByteArray() << QStringList{"No such file"};
    // Container disks are read through QEMU (tst_containerdisk covers them).
    QTest::newRow("dynamic VHD") << Layout::DynamicVhd << "C:\\CONFIG.SYS" << lf(kConfig) << none;
    QTest::newRow("qcow2") << Layout::Qcow2 << "C:\\CONFIG.SYS" << lf(kConfig) << none;
    QTest::newRow("NTFS partition refused")
        << Layout::NtfsPartition << "C:\\CONFIG.SYS" << QByteArray() << QStringList{"NTFS"};
}

// With an empty refusal list, the text must match and a load must report no leftovers. Otherwise
// only the status and the words in the message are checked, and expected is not used.
void TestDiskImage::load()
{
    QFETCH(Layout, layout);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, refusal);
    Drive drive(layout);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));

    FileError refused;
    FileIO::ReadStatus status;
    const QByteArray text = loaded(path, &refused, &status);
    const QString reason = said(refused);
    if (refusal.isEmpty()) {
        QCOMPARE(text, expected);
        QVERIFY(DosPath::locate(path)->leftovers().isEmpty());
        return;
    }
    // Both wildcard rows and the NTFS row must come back as CannotOpen, not TooLarge.
    QCOMPARE(status, FileIO::ReadStatus::CannotOpen);
    for (const QString &part : refusal)
        QVERIFY2(reason.contains(part), qPrintable(reason));
}

void TestDiskImage::refusedImageGetsNothingWritten()
{
    Drive drive(Layout::NtfsPartition);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    const QByteArray before = digest(drive.image);
    FileError refused;
    // A save and a file creation are both attempted, and the image's digest must not change at
    // all.
    QVERIFY(!saved("C:\\CONFIG.SYS", "x", &refused));
    QCOMPARE(refused.kind, FileError::Kind::ImageFormat);
    QVERIFY2(said(refused).contains("NTFS"), qPrintable(said(refused)));
    QVERIFY(DosPath::locate("C:\\NEW.TXT")->createNew().isError());
    QCOMPARE(digest(drive.image), before);
}

void TestDiskImage::save_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("path");
    // The name the entry has afterwards, as mtools lists it.
    QTest::addColumn<QString>("entry");

    // The third column is the full mtools name. save reads the folder and the drive-relative name
    // from it.
    QTest::newRow("floppy FAT12") << Layout::Floppy12 << "C:\\config.sys"
                                  << "::/CONFIG.SYS";
    QTest::newRow("FAT16 at sector 63, Windows directory")
        << Layout::Mbr16At63 << "C:\\windows\\WIN.INI"
        << "::/WINDOWS/WIN.INI";
    QTest::newRow("FAT32 at sector 2048, long name")
        << Layout::Fat32At2048 << "C:\\WINDOWS\\long file name.ini"
        << "::/WINDOWS/Long File Name.ini";
    QTest::newRow("fixed VHD") << Layout::FixedVhd << "C:\\AUTOEXEC.BAT"
                               << "::/AUTOEXEC.BAT";
}

// Saves non-text bytes, then checks that nothing around the file was touched: the other entries
// and their names, the bytes before the volume, the last 512 bytes, the file mode, an extended
// attribute, leftovers and the cache.
void TestDiskImage::save()
{
    QFETCH(Layout, layout);
    QFETCH(QString, path);
    QFETCH(QString, entry);
    Drive drive(layout);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    const QByteArray xattr = "kept";
    // 0640 is set beforehand so that a save which replaced the image file would show up in the
    // permission check that follows.
    QVERIFY(::chmod(QFile::encodeName(drive.image).constData(), 0640) == 0);
    // Some file systems refuse user.* attributes, so the attribute check later runs only when this
    // call succeeded.
    const bool hasXattr = ::setxattr(QFile::encodeName(drive.image).constData(), "user.bootpad",
                              xattr.constData(), size_t(xattr.size()), 0)
        == 0;
    QFile image(drive.image);
    QVERIFY(image.open(QIODevice::ReadOnly));
    // head covers everything before the volume, such as the partition table. The last 512 bytes
    // are where a fixed VHD keeps its footer.
    const QByteArray head = image.read(drive.offset());
    image.seek(image.size() - 512);
    const QByteArray tail = image.read(512);
    image.close();
    // For "::/WINDOWS/WIN.INI" this gives "WINDOWS"; for "::/CONFIG.SYS" there is no part between
    // the first and last '/', so it gives "" and the root is listed.
    const QString dir = entry.section('/', 1, -2);
    const QString before = drive.listing(dir);

    // Bigger than a cluster, with every byte value, so that nothing is taken for text.
    QByteArray bytes;
    // 3000 bytes cycle through the values 0 to 255, about 11.7 times over.
    for (int i = 0; i < 3000; ++i)
        bytes += char(i % 256);
    FileError refused;
    QVERIFY2(saved(path, bytes, &refused), QTest::toString(refused));

    // mid(3) strips "::/", which leaves the path the fixture reads.
    QCOMPARE(drive.file(entry.mid(3)), bytes);
    const QString after = drive.listing(dir);
    QCOMPARE(after, before); // the same entries, under the same names
    QVERIFY2(after.contains(entry + '\n'), qPrintable(after));
    // Another file on the same volume must keep its content; the CONFIG.SYS row is skipped because
    // it is the file that was saved.
    if (!entry.endsWith("CONFIG.SYS"))
        QCOMPARE(drive.file("CONFIG.SYS"), kConfig);
    const QString fsck = drive.fsck();
    QVERIFY2(fsck.isEmpty(), qPrintable(fsck));
    QVERIFY(image.open(QIODevice::ReadOnly));
    QCOMPARE(image.read(drive.offset()), head);
    image.seek(image.size() - 512);
    QCOMPARE(image.read(512), tail);
    // The mode set above, 0640, must come through the save: read and write for the owner, read for
    // the group. The test runs as the owner, so the User flags match the Owner ones.
    QCOMPARE(int(image.permissions() & 0x7777),
        int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
            | QFile::ReadGroup));
    if (hasXattr) {
        char value[16] = {};
        QCOMPARE(::getxattr(QFile::encodeName(drive.image).constData(), "user.bootpad", value,
                     sizeof value),
            ssize_t(xattr.size()));
        QCOMPARE(QByteArray(value), xattr);
    }
    QVERIFY(DosPath::locate(path)->leftovers().isEmpty());
    // A save that completes keeps no copy of the old content.
    QVERIFY(QDir(drive.cache()).isEmpty());
}

void TestDiskImage::missingFileIsCreated()
{
    Drive drive(Layout::Mbr16At63);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // One DriveFile is used for several calls, so the checks see its state before and after the
    // file exists.
    const std::unique_ptr<DriveFile> file = DosPath::locate("C:\\windows\\new.ini");
    QVERIFY(!file->canOpenForReading());
    // Comparing against a default FileError means success.
    QCOMPARE(file->createNew(), FileError());
    QVERIFY(file->createNew().isError()); // never replaces what is there
    QVERIFY(file->canOpenForReading());
    // A name given in lower case shows in the listing as upper-case NEW.INI.
    QVERIFY(drive.listing("WINDOWS").contains("::/WINDOWS/NEW.INI\n"));
    QVERIFY(saved("C:\\windows\\new.ini", "[new]\r\n"));
    QCOMPARE(drive.file("WINDOWS/NEW.INI"), QByteArray("[new]\r\n"));
    // A file whose folder is missing cannot be created.
    QVERIFY(DosPath::locate("C:\\NOWHERE\\X.INI")->createNew().isError());
    // A name with a wildcard is refused just as a missing folder is.
    QVERIFY(DosPath::locate("C:\\WINDOWS\\*.INI")->createNew().isError());
    QVERIFY(drive.fsck().isEmpty());
}

// As on a folder that is no Wine prefix's drive C:, even with Regedit.exe in the image.
void TestDiskImage::registryEditorHasNoWineOnAnImage()
{
    Drive drive(Layout::Floppy12, {{"WINDOWS/REGEDIT.EXE", "MZ"}});
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // An image drive is not a Wine prefix, so there is no prefix path and the registry editor does
    // not launch.
    QVERIFY(DosPath::driveCPrefix().isEmpty());
    QVERIFY(!RegistryEditor::launch());
}

// A file dialog cannot show the inside of an image: it starts in the image's folder.
void TestDiskImage::dialogsStartBesideTheImage()
{
    Drive drive(Layout::Floppy12);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // Both paths must give the image's own folder, whatever case and separator they use.
    const QString folder = QFileInfo(drive.image).absolutePath();
    QCOMPARE(DosPath::hostDirectory("C:\\CONFIG.SYS"), folder);
    QCOMPARE(DosPath::hostDirectory("c:/windows/win.ini"), folder);
}

// An mtools program that never finishes is ended by its process id once its wait is over,
// and the load says which helper it was and on which image.
void TestDiskImage::stuckHelperIsEnded()
{
    Drive drive(Layout::Floppy12);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    QTemporaryDir bin;
    QFile stuck(bin.filePath("mtype"));
    QVERIFY(stuck.open(QIODevice::WriteOnly));
    // exec makes sleep take over the shell's process, so the PID written to the file is the
    // process the reader must end.
    stuck.write("#!/bin/sh\necho $$ > \"" + QFile::encodeName(bin.filePath("pid"))
        + "\"\nexec sleep 600\n");
    stuck.close();
    QVERIFY(stuck.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Putting bin first makes "mtype" resolve to this script; the refusal's detail is then
    // expected to be "mtype".
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    MtoolsVolume::setFixedWaitMs(500);
    const QByteArray before = digest(drive.image);
    QElapsedTimer timer;
    timer.start();
    FileError refused;
    FileIO::ReadStatus status;
    loaded("C:\\CONFIG.SYS", &refused, &status);
    const qint64 took = timer.elapsed();
    // The wait and PATH are put back before any assertion, because a failing QCOMPARE returns and
    // would otherwise leave both changed.
    MtoolsVolume::setFixedWaitMs(10000);
    qputenv("PATH", path);
    QCOMPARE(status, FileIO::ReadStatus::CannotOpen);
    // The script would sleep 600 seconds; finishing in under 8 s shows the 500 ms wait ended it.
    QVERIFY2(took < 8000, qPrintable(QString::number(took)));
    QCOMPARE(refused.kind, FileError::Kind::HelperTimedOut);
    QCOMPARE(refused.detail, QString("mtype"));
    QCOMPARE(refused.image, drive.image);
    QFile pid(bin.filePath("pid"));
    QVERIFY(pid.open(QIODevice::ReadOnly));
    // kill with signal 0 only checks whether the process exists, and -1 means it no longer does.
    QCOMPARE(::kill(pid_t(pid.readAll().trimmed().toInt()), 0), -1);
    QCOMPARE(digest(drive.image), before);
}

void TestDiskImage::fullImageKeepsTheOldFile()
{
    // A floppy with about 20 KB left.
    QByteArray filler(1400 * 1024, 'f');
    // Only these two files, so that free space depends on the filler.
    Drive drive(Layout::Floppy12, {{"CONFIG.SYS", kConfig}, {"FILLER.BIN", filler}});
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    const QByteArray before = digest(drive.image);
    FileError refused;
    // 61440 bytes do not fit in roughly 20 KB. The unchanged digest shows the save stopped before
    // writing anything, not partway through.
    QVERIFY(!saved("C:\\CONFIG.SYS", QByteArray(60 * 1024, 'n'), &refused));
    QCOMPARE(refused.kind, FileError::Kind::ImageFull);
    QCOMPARE(refused.image, drive.image);
    QCOMPARE(digest(drive.image), before);
    QCOMPARE(drive.file("CONFIG.SYS"), kConfig);
    // What fits is written.
    QVERIFY2(
        saved("C:\\CONFIG.SYS", QByteArray(8 * 1024, 'n'), &refused), QTest::toString(refused));
    QVERIFY(drive.fsck().isEmpty());
}

void TestDiskImage::killedSave_data()
{
    // step is a name given to killAt; the other two columns give the expected outcome at that
    // step.
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<bool>("newContent");
    QTest::addColumn<bool>("temporaryLeft");
    // After the copy is kept the file is still old and there is no temporary entry; after the two
    // temporary steps there is one; after the replace the file is new.
    QTest::newRow("after the old content is kept")
        << QByteArray("image-copy-made") << false << false;
    QTest::newRow("after the temporary entry is written")
        << QByteArray("image-temporary-written") << false << true;
    QTest::newRow("after the temporary entry is read back")
        << QByteArray("image-temporary-checked") << false << true;
    QTest::newRow("after the entry is replaced") << QByteArray("image-replaced") << true << false;
}

void TestDiskImage::killedSave()
{
    QFETCH(QByteArray, step);
    QFETCH(bool, newContent);
    QFETCH(bool, temporaryLeft);
    Drive drive(Layout::Mbr16At63);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    const QByteArray replacement = "[boot]\r\nshell=progman.exe\r\n";
    // Hidden and system marks are set first so the check can show that a killed save, and the save
    // that follows it, keep the marks.
    QCOMPARE(drive.mtools("mattrib", {"+h", "+s", "::WINDOWS/system.ini"}), QString());
    const QString marks = drive.marks("WINDOWS/system.ini");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kKillAtVariable, step);
    child.setProcessEnvironment(environment);
    // The child is a copy of this program in "save" mode and inherits BOOTPAD_DRIVE_C, HOME and
    // XDG_CACHE_HOME from Drive. The new text reaches it on stdin, and closing the channel ends
    // its read.
    child.start(QCoreApplication::applicationFilePath(), {"save", "C:\\WINDOWS\\SYSTEM.INI"});
    child.write(replacement);
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), kKilled);

    // Old or new, whole, under the file's own name and with its marks.
    QCOMPARE(drive.file("WINDOWS/system.ini"), newContent ? replacement : kSystemIni);
    QCOMPARE(drive.marks("WINDOWS/system.ini"), marks);
    // The entry keeps its lower-case short name even though the child wrote to SYSTEM.INI in upper
    // case.
    QVERIFY(drive.entries("WINDOWS").contains(QRegularExpression("\nsystem   ini ")));
    QVERIFY2(drive.fsck().isEmpty(), qPrintable(drive.fsck()));
    // The next load names what the killed save left: the temporary entry, as what was
    // being written, and the copy, as what the file held.
    const DriveFile::Leftovers left = DosPath::locate("C:\\windows\\system.ini")->leftovers();
    QCOMPARE(temporaryEntries(drive.listing("WINDOWS")).size(), temporaryLeft ? 1 : 0);
    QCOMPARE(left.newContent.size(), temporaryLeft ? 1 : 0);
    QCOMPARE(
        left.newContent.filter(QRegularExpression("^C:\\\\windows\\\\BP[0-9A-F]{6}\\.TMP$")).size(),
        temporaryLeft ? 1 : 0);
    const QStringList copies = left.oldContent;
    // There is a kept copy at every one of the four steps, including after the replace, and it
    // holds the old bytes.
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies.first().startsWith(drive.cache()));
    QFile copy(copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), kSystemIni);
    // A save after it works and takes away what the killed one left.
    QVERIFY(saved("C:\\WINDOWS\\SYSTEM.INI", "[boot]\r\n"));
    QCOMPARE(drive.file("WINDOWS/SYSTEM.INI"), QByteArray("[boot]\r\n"));
    QCOMPARE(drive.marks("WINDOWS/system.ini"), marks);
    QVERIFY(DosPath::locate("C:\\windows\\system.ini")->leftovers().isEmpty());
    QVERIFY(temporaryEntries(drive.listing("WINDOWS")).isEmpty());
    QVERIFY(drive.fsck().isEmpty());
}

void TestDiskImage::imageInUseRefusesSave_data()
{
    QTest::addColumn<QByteArray>("how");
    // Each row gives a "hold" child a different way to hold the image.
    QTest::newRow("open for writing") << QByteArray("write");
    QTest::newRow("an OFD lock, as QEMU takes") << QByteArray("ofd");
}

void TestDiskImage::imageInUseRefusesSave()
{
    QFETCH(QByteArray, how);
    Drive drive(Layout::Floppy12);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kHoldVariable, how);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), {"hold"});
    // Waits for holdImage's "ready" line, so the open or lock is in place before the save is
    // tried.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine(), QByteArray("ready\n"));

    const QByteArray before = digest(drive.image);
    FileError refused;
    QVERIFY(!saved("C:\\CONFIG.SYS", "x", &refused));
    QCOMPARE(refused.kind, FileError::Kind::ImageInUse);
    // The error names the process holding the image by its PID.
    QVERIFY2(
        refused.holder.contains(QString::number(holder.processId())), QTest::toString(refused));
    QVERIFY(DosPath::locate("C:\\NEW.TXT")->createNew().isError());
    QCOMPARE(digest(drive.image), before);
    // Reading stays allowed.
    QCOMPARE(loaded("C:\\CONFIG.SYS"), lf(kConfig));
    // Closing stdin lets the holder return 0, which releases the image.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());
}

// Damages the FAT16 volume of an image the way the name says: a chain that leads to
// itself, AUTOEXEC.BAT cross-linked to CONFIG.SYS's cluster, CONFIG.SYS's size shorter or
// longer than its chain, a wrong media byte in both FAT copies, FAT copies that differ.
QString damage(const QString &image, qint64 offset, const QString &how)
{
    // Returns an empty string once the damage is done, or the reason it could not be done. The
    // caller requires an empty result.
    FatVolume volume(image, offset);
    FatVolume::Directory root;
    if (!volume.isOpen() || volume.fatBits() != 16 || !volume.readDirectory(0, root))
        return "not a FAT16 volume";
    FatVolume::Entry config;
    FatVolume::Entry autoexec;
    // Finds the two entries by short name; a zero first cluster afterwards is taken to mean a file
    // was not found.
    for (const FatVolume::Entry &entry : std::as_const(root.entries)) {
        if (entry.shortName == "CONFIG.SYS")
            config = entry;
        if (entry.shortName == "AUTOEXEC.BAT")
            autoexec = entry;
    }
    QFile file(image);
    if (config.firstCluster == 0 || autoexec.firstCluster == 0 || !file.open(QIODevice::ReadWrite))
        return "no CONFIG.SYS and AUTOEXEC.BAT";
    // Writes value little-endian over the given number of bytes: put(at, 0x1234, 2) writes 0x34
    // and then 0x12.
    const auto put = [&file](qint64 at, quint32 value, int bytes) {
        file.seek(at);
        for (int i = 0; i < bytes; ++i)
            file.putChar(char(value >> (8 * i)));
    };
    // The changes in this loop go into every FAT copy, so the copies still agree and only the
    // check meant to fail does.
    for (int copy = 0; copy < volume.fatCount(); ++copy) {
        const qint64 fat = volume.fatOffset(copy);
        if (how == "loop")
            put(fat + 2 * config.firstCluster, config.firstCluster, 2);
        if (how == "media byte")
            put(fat, 0xF0, 1);
    }
    if (how == "cross-link")
        put(autoexec.slotOffset + 26, config.firstCluster, 2);
    if (how == "chain longer than the size")
        put(config.slotOffset + 28, 0, 4);
    if (how == "chain shorter than the size")
        put(config.slotOffset + 28, config.size + 4 * quint32(volume.clusterBytes()), 4);
    if (how == "FAT copies differ")
        put(volume.fatOffset(1) + 2 * 200, 0x7777, 2);
    return QString();
}

void TestDiskImage::damagedFatGetsNothingWritten_data()
{
    // The name of the damage passed to damage().
    QTest::addColumn<QString>("damage");
    // The check the message names.
    QTest::addColumn<QString>("check");
    // The second column is the refusal's detail. Both chain-length rows expect the same word.
    QTest::newRow("a chain that leads to itself") << "loop"
                                                  << "loop";
    QTest::newRow("two files sharing a cluster") << "cross-link"
                                                 << "cross-link";
    QTest::newRow("a chain longer than the size") << "chain longer than the size"
                                                  << "chain length";
    QTest::newRow("a chain shorter than the size") << "chain shorter than the size"
                                                   << "chain length";
    QTest::newRow("a wrong media byte") << "media byte"
                                        << "media byte";
    QTest::newRow("FAT copies that differ") << "FAT copies differ"
                                            << "FAT copies";
}

void TestDiskImage::damagedFatGetsNothingWritten()
{
    QFETCH(QString, damage);
    QFETCH(QString, check);
    Drive drive(Layout::Mbr16At63);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // "::" calls the free function damage, which the QFETCH variable of the same name hides.
    const QString damaged = ::damage(drive.image, drive.offset(), damage);
    QVERIFY2(damaged.isEmpty(), qPrintable(damaged));
    const QByteArray before = digest(drive.image);

    FileError refused;
    QVERIFY(!saved("C:\\CONFIG.SYS", "FILES=40\r\n", &refused));
    QCOMPARE(refused.kind, FileError::Kind::ImageDamaged);
    QCOMPARE(refused.detail, check);
    QCOMPARE(refused.image, drive.image);
    // Creating a new file is refused as well, and the digest shows that neither attempt wrote
    // anything.
    QVERIFY(DosPath::locate("C:\\NEW.TXT")->createNew().isError());
    QCOMPARE(digest(drive.image), before);
    QVERIFY(QDir(drive.cache()).isEmpty());
    // Reading stays possible where the chain still gives the file.
    if (damage == "loop" || damage == "FAT copies differ")
        QCOMPARE(loaded("C:\\CONFIG.SYS"), lf(kConfig));
}

void TestDiskImage::namesStayThroughSaves_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<DiskImageFixture::Files>("files");
    // A file removed after the others were put in, so that its alias is free.
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("path");
    // The file's line in mdir's listing afterwards.
    QTest::addColumn<QString>("line");

    // Both long names get aliases, ~1 and ~2. Deleting the first frees ~1, so the check fails if a
    // save gives the entry a new alias.
    QTest::newRow("the second of two aliases, the first one deleted")
        << Layout::Floppy12
        << DiskImageFixture::Files{{"Settings Aaa.ini", "[a]\r\n"}, {"Settings Bbb.ini", "[b]\r\n"}}
        << "Settings Aaa.ini"
        << "C:\\SETTIN~2.INI"
        << "^SETTIN~2 INI .*  Settings Bbb\\.ini$";
    // A short name stored in lower case must stay lower case.
    QTest::newRow("an 8.3 name in lower case")
        << Layout::Mbr16At63 << DiskImageFixture::Files{{"config.sys", kConfig}} << QString()
        << "C:\\CONFIG.SYS"
        << "^config   sys ";
    // 41 files in WINDOWS, each with its own entries, make the folder span more than one cluster.
    DiskImageFixture::Files crowded{{"WINDOWS/Long File Name.ini", kLong}};
    for (int i = 0; i < 40; ++i)
        crowded.append({QString("WINDOWS/F%1.INI").arg(i), "x"});
    QTest::newRow("a long name in a folder of many clusters")
        << Layout::Fat32At2048 << crowded << QString() << "C:\\WINDOWS\\longfi~1.ini"
        << "^LONGFI~1 INI .*  Long File Name\\.ini$";
}

void TestDiskImage::namesStayThroughSaves()
{
    QFETCH(Layout, layout);
    QFETCH(DiskImageFixture::Files, files);
    QFETCH(QString, removed);
    QFETCH(QString, path);
    QFETCH(QString, line);
    Drive drive(layout, files);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // Row three's path has WINDOWS in upper case; the other rows have no folder and list the root.
    const QString dir = path.contains("WINDOWS") ? "WINDOWS" : "";
    if (!removed.isEmpty())
        QCOMPARE(drive.mtools("mdel", {"::" + removed}), QString());
    const QString names = drive.listing(dir);

    // A short save and then a 5000-byte one, which grows the chain. After each, the same alias
    // must keep the same long name and the folder's names must be unchanged.
    for (const QByteArray &content : {QByteArray("[first]\r\n"), QByteArray(5000, 's')}) {
        FileError refused;
        QVERIFY2(saved(path, content, &refused), QTest::toString(refused));
        QCOMPARE(loaded(path), lf(content));
        const QString entries = drive.entries(dir);
        QVERIFY2(entries.contains(QRegularExpression(line, QRegularExpression::MultilineOption)),
            qPrintable(entries));
        QCOMPARE(drive.listing(dir), names);
    }
    QVERIFY2(drive.fsck().isEmpty(), qPrintable(drive.fsck()));
}

// Kills at every step, six times over, then one save that completes: it leaves no
// temporary entry, no kept copy and no staging folder.
void TestDiskImage::killedSavesLeaveOneLeftover()
{
    Drive drive(Layout::Mbr16At63);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // TMPDIR is set here, so each child's temporary files land in this folder, which must be empty
    // at the end. Every child inherits TMPDIR from systemEnvironment.
    QVERIFY(QDir().mkpath(drive.temp()));
    qputenv("TMPDIR", QFile::encodeName(drive.temp()));
    const char *steps[] = {"image-temporary-checked", "image-copy-made", "image-temporary-written"};
    // i goes 0 to 5. The steps cycle checked, copy-made, written, twice over. Even i writes the
    // upper-case path, odd i the lower-case one, and the content carries i.
    for (int i = 0; i < 6; ++i) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kKillAtVariable, steps[i % 3]);
        child.setProcessEnvironment(environment);
        // The same file, named in either case.
        const QString path = i % 2 ? "C:\\windows\\win.ini" : "C:\\WINDOWS\\WIN.INI";
        child.start(QCoreApplication::applicationFilePath(), {"save", path});
        child.write("[windows]\r\nload=" + QByteArray::number(i) + "\r\n");
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), kKilled);
    }
    // Six kills leave exactly one temporary entry and one kept copy: each new save clears what the
    // previous ones left.
    QCOMPARE(temporaryEntries(drive.listing("WINDOWS")).size(), 1);
    const DriveFile::Leftovers left = DosPath::locate("C:\\WINDOWS\\WIN.INI")->leftovers();
    QCOMPARE(left.oldContent.size(), 1);
    QCOMPARE(left.newContent.size(), 1);

    // The next program to start saves it whole.
    QProcess next;
    // No environment is set here, so the child inherits the parent's, which has no
    // BOOTPAD_TEST_KILL_AT, and it runs to the end.
    next.start(QCoreApplication::applicationFilePath(), {"save", "C:\\WINDOWS\\WIN.INI"});
    next.write("[windows]\r\n");
    next.closeWriteChannel();
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(drive.file("WINDOWS/WIN.INI"), QByteArray("[windows]\r\n"));
    QVERIFY(temporaryEntries(drive.listing("WINDOWS")).isEmpty());
    QVERIFY(QDir(drive.cache()).isEmpty());
    QVERIFY(DosPath::locate("C:\\WINDOWS\\WIN.INI")->leftovers().isEmpty());
    // TMPDIR is unset only on this last line, so a failed check before it leaves the variable set.
    QCOMPARE(QDir(drive.temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY2(drive.fsck().isEmpty(), qPrintable(drive.fsck()));
    qunsetenv("TMPDIR");
}

void TestDiskImage::refusedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    // Each row names a setup in refusedSaveLeavesNothing and the FileError kind expected, stored
    // as an int.
    QTest::newRow("a full root folder") << "root"
                                        << "C:\\CONFIG.SYS" << int(FileError::Kind::RootFolderFull);
    QTest::newRow("an image the user may not write")
        << "image"
        << "C:\\CONFIG.SYS" << int(FileError::Kind::ImageNotWritable);
    QTest::newRow("MSDOS.SYS with the DOS read-only mark")
        << "mark"
        << "C:\\MSDOS.SYS" << int(FileError::Kind::DosReadOnly);
}

// Each refusal must come before any write: the digest is unchanged, no copy sits in the cache and
// no leftovers remain.
void TestDiskImage::refusedSaveLeavesNothing()
{
    QFETCH(QString, refusal);
    QFETCH(QString, path);
    QFETCH(int, kind);
    // When running as root, a mode without write permission does not stop writes.
    if (refusal == "image" && ::geteuid() == 0)
        QSKIP("root may write any file");
    DiskImageFixture::Files files{{"CONFIG.SYS", kConfig}, {"MSDOS.SYS", "[Paths]\r\n"}};
    if (refusal == "root") {
        // The 224 entries of a floppy's root folder, all taken.
        for (int i = 0; i < 222; ++i)
            files.append({QString("F%1.TXT").arg(i), "x"});
    }
    Drive drive(Layout::Floppy12, files);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    // The read-only mark is set with hidden and system, the way MSDOS.SYS carries them.
    if (refusal == "mark")
        QCOMPARE(drive.mtools("mattrib", {"+r", "+h", "+s", "::MSDOS.SYS"}), QString());
    if (refusal == "image")
        QVERIFY(QFile::setPermissions(drive.image, QFile::ReadOwner));
    const QByteArray before = digest(drive.image);

    FileError refused;
    QVERIFY(!saved(path, "changed\r\n", &refused));
    QCOMPARE(int(refused.kind), kind);
    QCOMPARE(refused.image, drive.image);
    QCOMPARE(digest(drive.image), before);
    QVERIFY(QDir(drive.cache()).isEmpty());
    QVERIFY(DosPath::locate(path)->leftovers().isEmpty());
}

// An mtools copy into the image, or our own save, shows in the file's stamp, read from
// its directory entry; looking again without a write does not, and a deleted file is
// missing.
void TestDiskImage::stampSeesAnotherWriter_data()
{
    QTest::addColumn<Layout>("layout");
    // The file named with the document's spelling.
    QTest::addColumn<QString>("path"); // as the document names it
    // The same file named the way mtools needs it.
    QTest::addColumn<QString>("inImage"); // as mtools names it
    QTest::newRow("FAT12 root") << Layout::Floppy12 << "C:\\config.sys"
                                << "CONFIG.SYS";
    QTest::newRow("FAT16 folder") << Layout::Mbr16At63 << "C:\\windows\\win.ini"
                                  << "WINDOWS/WIN.INI";
    QTest::newRow("FAT32 long name") << Layout::Fat32At2048 << "C:\\WINDOWS\\long file name.INI"
                                     << "WINDOWS/Long File Name.ini";
}

// Takes a stamp, changes the file from outside with mcopy, then through a save, then deletes it,
// and checks at each point that the stamp changes or shows Missing.
void TestDiskImage::stampSeesAnotherWriter()
{
    QFETCH(Layout, layout);
    QFETCH(QString, path);
    QFETCH(QString, inImage);
    Drive drive(layout);
    QVERIFY2(drive.error.isEmpty(), qPrintable(drive.error));
    const std::unique_ptr<DriveFile> file = DosPath::locate(path);
    // The local named loaded hides the helper of that name for the rest of this function.
    const FileStamp loaded = file->stamp();
    QVERIFY(loaded.isPresent());
    QCOMPARE(loaded.size, qint64(drive.file(inImage).size()));
    // FAT data clusters are numbered from 2, so a present file with content starts at 2 or above.
    QVERIFY(loaded.firstCluster >= 2);
    // Two stamps taken with no write in between must compare as unchanged.
    QVERIFY(!loaded.changedIn(file->stamp()));
    QTemporaryDir staging;
    const QString staged = staging.filePath("new");
    QVERIFY(TestFiles::write(staged, "FILES=40\r\nBUFFERS=30\r\n"));
    const QString image = DiskImageFixture::mtoolsImage(drive.image, drive.offset());
    // -o lets mcopy overwrite the existing file without asking.
    QCOMPARE(
        DiskImageFixture::run("mcopy", {"-o", "-i", image, staged, "::" + inImage}), QString());
    const FileStamp copied = file->stamp();
    QVERIFY(loaded.changedIn(copied));
    QVERIFY(saved(path, "FILES=40\r\n"));
    QVERIFY(copied.changedIn(file->stamp()));
    QCOMPARE(DiskImageFixture::run("mdel", {"-i", image, "::" + inImage}), QString());
    QCOMPARE(file->stamp().state, FileStamp::State::Missing);
}

int main(int argc, char **argv)
{
    // The application object is created before the mode is chosen, so both child modes and the
    // tests run under Qt.
    QCoreApplication app(argc, argv);
    // "save" reads stdin until the parent closes it, then saves it to argv[2]. It exits with 0 or
    // 1, or with kKilled when a step hook fires.
    if (argc == 3 && std::strcmp(argv[1], "save") == 0) {
        QFile in;
        in.open(stdin, QIODevice::ReadOnly);
        return saveAndDie(QString::fromLocal8Bit(argv[2]), in.readAll());
    }
    // "hold" keeps the image held until stdin closes.
    if (argc == 2 && std::strcmp(argv[1], "hold") == 0)
        return holdImage(qgetenv(kHoldVariable));
    // Any other arguments run the tests and are passed through to QTest.
    TestDiskImage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_diskimage.moc"
