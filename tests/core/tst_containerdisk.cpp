// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/file/containerfile.h"
#include "core/file/fatvolume.h"
#include "core/file/fileio.h"
#include "core/file/imageusers.h"
#include "core/file/qemudisk.h"
#include "diskimagefixture.h"
#include "fileerrorprint.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using DiskImageFixture::Layout;

namespace {

const QByteArray kConfig = "DEVICE=C:\\WINDOWS\\HIMEM.SYS\r\nFILES=30\r\n";
const QByteArray kSystemIni = "[boot]\r\nshell=Explorer.exe\r\n";
const QByteArray kNewConfig = "DEVICE=C:\\WINDOWS\\HIMEM.SYS\r\nFILES=40\r\nBUFFERS=20\r\n";
constexpr qint64 kVolume = 63 * 512;

DiskImageFixture::Files startupFiles()
{
    return {{"CONFIG.SYS", kConfig}, {"WINDOWS/SYSTEM.INI", kSystemIni}};
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    return hash.result().toHex();
}

QByteArray output(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput() + process.readAllStandardError();
}

QString qemuImgFormat(const QString &path)
{
    const QByteArray json = output("qemu-img", {"info", "-U", "--output=json", path});
    return QJsonDocument::fromJson(json).object().value("format").toString();
}

// qemu-img check's verdict: empty when clean (or when the format has no check).
QString qemuImgCheck(const QString &path)
{
    int code = 0;
    const QByteArray text = output("qemu-img", {"check", path}, &code);
    if (code == 0 || text.contains("does not support checks"))
        return QString();
    return QString::fromLocal8Bit(text);
}

// The file of the container's FAT volume, read through a raw copy QEMU makes of it.
QByteArray readBack(const QString &container, const QString &name)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("back.raw");
    if (!DiskImageFixture::run("qemu-img", {"convert", "-U", "-O", "raw", container, raw})
             .isEmpty())
        return "<no copy>";
    return DiskImageFixture::read(raw, kVolume, name);
}

// The bootpad-disk views still mounted, and the storage daemons still running, that this
// test's files gave rise to.
QStringList leftBehind(const QString &marker)
{
    QStringList left;
    QFile mounts("/proc/mounts");
    if (mounts.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : mounts.readAll().split('\n')) {
            if (line.contains("/bootpad-disk-") && line.contains(marker.toUtf8()))
                left.append(QString::fromLocal8Bit(line));
        }
    }
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (!pid.at(0).isDigit() || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray command = cmdline.readAll();
        QFile comm("/proc/" + pid + "/comm");
        const bool guardian
            = comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "bootpad-guard";
        // The daemon, and the guardian that unmounts its view, which works in its folder.
        if ((command.contains("qemu-storage-daemon") && command.contains(marker.toUtf8()))
            || (guardian && QFile::symLinkTarget("/proc/" + pid + "/cwd").contains(marker)))
            left.append("process " + pid);
    }
    return left;
}

// How long a daemon's watcher may take to end after the daemon has: it learns of it by a
// signal, not at once.
constexpr qint64 kWatcherEndsMs = 5000;

// Waits (bounded) until nothing of a session is left.
QStringList leftBehindAfterWaiting(const QString &marker, qint64 boundMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    QStringList left = leftBehind(marker);
    while (!left.isEmpty() && timer.elapsed() < boundMs) {
        QTest::qWait(100);
        left = leftBehind(marker);
    }
    return left;
}

enum class Container { Qcow2, Qcow2Overlay, Vdi, DynamicVhd, Vhdx, VmdkSparse, VmdkFlat };

// The raw FAT disk as a container; the file BOOTPAD_DRIVE_C names, and the backing file
// of an overlay.
struct Made {
    QString disk;
    QString backing;
    QString error;
};

Made makeContainer(const QTemporaryDir &dir, Container container)
{
    Made made;
    const QString raw = dir.filePath("drive-c.raw");
    made.error = DiskImageFixture::makeRaw(raw, Layout::Mbr16At63, startupFiles());
    if (!made.error.isEmpty())
        return made;
    QStringList convert{"convert", "-f", "raw"};
    switch (container) {
    case Container::Qcow2:
        made.disk = dir.filePath("drive-c.qcow2");
        convert << "-O"
                << "qcow2";
        break;
    case Container::Qcow2Overlay:
        made.backing = dir.filePath("base.qcow2");
        made.disk = dir.filePath("overlay.qcow2");
        convert << "-O"
                << "qcow2";
        break;
    case Container::Vdi:
        made.disk = dir.filePath("drive-c.vdi");
        convert << "-O"
                << "vdi";
        break;
    case Container::DynamicVhd:
        made.disk = dir.filePath("drive-c.vhd");
        convert << "-O"
                << "vpc"
                << "-o"
                << "subformat=dynamic";
        break;
    case Container::Vhdx:
        made.disk = dir.filePath("drive-c.vhdx");
        convert << "-O"
                << "vhdx";
        break;
    case Container::VmdkSparse:
        made.disk = dir.filePath("drive-c.vmdk");
        convert << "-O"
                << "vmdk"
                << "-o"
                << "subformat=monolithicSparse";
        break;
    case Container::VmdkFlat:
        made.disk = dir.filePath("drive-c.vmdk");
        convert << "-O"
                << "vmdk"
                << "-o"
                << "subformat=monolithicFlat";
        break;
    }
    convert << raw << (made.backing.isEmpty() ? made.disk : made.backing);
    made.error = DiskImageFixture::run("qemu-img", convert);
    QFile::remove(raw);
    if (!made.error.isEmpty())
        return made;
    if (container == Container::Qcow2Overlay) {
        made.error = DiskImageFixture::run(
            "qemu-img", {"create", "-f", "qcow2", "-b", made.backing, "-F", "qcow2", made.disk});
    }
    if (made.error.isEmpty() && container == Container::Qcow2) {
        // A snapshot the save must keep.
        made.error = DiskImageFixture::run("qemu-img", {"snapshot", "-c", "installed", made.disk});
    }
    return made;
}

FileError saved(const QString &path, const QByteArray &bytes)
{
    FileIO::BytesSource source(bytes);
    return DosPath::locate(path)->write(source);
}

FileError loaded(const QString &path, QByteArray &bytes)
{
    LineText lines;
    const FileError error = DosPath::locate(path)->read(1 << 20, lines);
    bytes = lines.bytes;
    return error;
}

constexpr char kKillAtVariable[] = "BOOTPAD_TEST_KILL_AT";

void killAt(const char *step)
{
    if (std::strcmp(step, qgetenv(kKillAtVariable).constData()) == 0)
        ::kill(::getpid(), SIGKILL);
}

// A save in a child process that is killed (SIGKILL) at the step the environment names.
int saveAndDie(const QString &path)
{
    FileIO::setStepHook(killAt);
    QByteArray bytes;
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly))
        bytes = in.readAll();
    return saved(path, bytes).isError() ? 1 : 0;
}

// Loads or saves (mode) C:\CONFIG.SYS rounds times, a save writing the two contents in
// turn, in a child process that the test may kill at any moment.
int cycle(const QString &mode, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QByteArray bytes;
        const FileError error = mode == "load"
            ? loaded("C:\\CONFIG.SYS", bytes)
            : saved("C:\\CONFIG.SYS", i % 2 == 0 ? kNewConfig : kConfig);
        if (error.isError())
            return 1;
    }
    return 0;
}

// The processes a process has started that still run.
QByteArray childrenOf(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    return children.open(QIODevice::ReadOnly) ? children.readAll().trimmed() : QByteArray();
}

// The process id of a process that a process has started and that runs the program
// named; 0 when none does.
pid_t childRunning(qint64 pid, const QByteArray &program)
{
    for (const QByteArray &child : childrenOf(pid).split(' ')) {
        QFile comm("/proc/" + child + "/comm");
        if (!child.isEmpty() && comm.open(QIODevice::ReadOnly)
            && comm.readAll().trimmed() == program)
            return pid_t(child.toInt());
    }
    return 0;
}

bool viewMounted(const QString &marker)
{
    QFile mounts("/proc/mounts");
    return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(marker.toUtf8());
}

} // namespace

class TestContainerDisk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadAndSave_data();
    void loadAndSave();
    void killedSave_data();
    void killedSave();
    void killedAnyMoment_data();
    void killedAnyMoment();
    void heldByARunningEmulator();
    void stuckDaemonIsEnded();
    void deadViewIsUnmounted();
    void deadViewOfAnotherRunIsCleanedUp();
    void withoutFuse();
    void differencingVhdIsRefused();
    void fileAcrossClustersLoads_data();
    void fileAcrossClustersLoads();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestContainerDisk::init()
{
    if (!QemuDisk::fuseMissing().isEmpty())
        QSKIP("FUSE is not available here");
    m_dir = std::make_unique<QTemporaryDir>();
    // The views are made in the test's own folder, so that what is left of them is known.
    QVERIFY(QDir().mkpath(m_dir->filePath("tmp")));
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath("tmp")));
    qputenv("HOME", QFile::encodeName(m_dir->filePath("home")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir->filePath("cache")));
}

void TestContainerDisk::cleanup()
{
    qunsetenv("BOOTPAD_DRIVE_C");
    qunsetenv("TMPDIR");
    if (m_dir)
        QCOMPARE(leftBehindAfterWaiting(m_dir->path()), QStringList());
    m_dir.reset();
}

void TestContainerDisk::loadAndSave_data()
{
    QTest::addColumn<Container>("container");
    QTest::addColumn<QString>("format");
    QTest::newRow("qcow2 with a snapshot") << Container::Qcow2 << "qcow2";
    QTest::newRow("qcow2 overlay on a backing file") << Container::Qcow2Overlay << "qcow2";
    QTest::newRow("VDI") << Container::Vdi << "vdi";
    QTest::newRow("dynamic VHD") << Container::DynamicVhd << "vpc";
    QTest::newRow("VHDX") << Container::Vhdx << "vhdx";
    QTest::newRow("VMDK monolithic sparse") << Container::VmdkSparse << "vmdk";
    QTest::newRow("VMDK monolithic flat") << Container::VmdkFlat << "vmdk";
}

void TestContainerDisk::loadAndSave()
{
    QFETCH(Container, container);
    QFETCH(QString, format);
    const Made made = makeContainer(*m_dir, container);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    const QByteArray backing = made.backing.isEmpty() ? QByteArray() : digest(made.backing);
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(made.disk));

    QByteArray bytes;
    QCOMPARE(loaded("C:\\windows\\system.ini", bytes), FileError());
    QCOMPARE(bytes, QByteArray("[boot]\nshell=Explorer.exe\n"));
    // A load's daemon ends while its text is handed back.
    QCOMPARE(leftBehindAfterWaiting(m_dir->path()), QStringList());

    QCOMPARE(saved("C:\\config.sys", kNewConfig), FileError());
    // The daemon has ended with the save; its watcher ends on its own signal just after.
    QCOMPARE(leftBehindAfterWaiting(m_dir->path(), kWatcherEndsMs), QStringList());
    QCOMPARE(readBack(made.disk, "CONFIG.SYS"), kNewConfig);
    QCOMPARE(readBack(made.disk, "WINDOWS/SYSTEM.INI"), kSystemIni);
    QCOMPARE(qemuImgFormat(made.disk), format);
    const QString check = qemuImgCheck(made.disk);
    QVERIFY2(check.isEmpty(), qPrintable(check));
    if (!made.backing.isEmpty()) {
        QCOMPARE(digest(made.backing), backing);
        QCOMPARE(readBack(made.backing, "CONFIG.SYS"), kConfig);
    }
    if (container == Container::Qcow2)
        QVERIFY(output("qemu-img", {"snapshot", "-l", made.disk}).contains("installed"));
    // A new file, and the saved one loaded again.
    QCOMPARE(DosPath::locate("C:\\new.bat")->createNew(), FileError());
    QCOMPARE(readBack(made.disk, "NEW.BAT"), QByteArray());
    QCOMPARE(loaded("C:\\CONFIG.SYS", bytes), FileError());
    QCOMPARE(bytes, QByteArray(kNewConfig).replace("\r\n", "\n"));
}

void TestContainerDisk::killedSave_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<bool>("newContent");
    QTest::newRow("after the temporary entry is written")
        << QByteArray("image-temporary-written") << false;
    QTest::newRow("after the entry is replaced") << QByteArray("image-replaced") << true;
}

void TestContainerDisk::killedSave()
{
    QFETCH(QByteArray, step);
    QFETCH(bool, newContent);
    const Made made = makeContainer(*m_dir, Container::Qcow2);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(made.disk));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kKillAtVariable, step);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"save", "C:\\CONFIG.SYS"});
    child.write(kNewConfig);
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Neither the daemon nor its view outlives the killed program.
    const QStringList left = leftBehindAfterWaiting(m_dir->path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
    const QString check = qemuImgCheck(made.disk);
    QVERIFY2(check.isEmpty(), qPrintable(check));
    QCOMPARE(readBack(made.disk, "CONFIG.SYS"), newContent ? kNewConfig : kConfig);
    QCOMPARE(saved("C:\\CONFIG.SYS", "FILES=10\r\n"), FileError());
    QCOMPARE(readBack(made.disk, "CONFIG.SYS"), QByteArray("FILES=10\r\n"));
}

void TestContainerDisk::killedAnyMoment_data()
{
    QTest::addColumn<QString>("mode"); // load or save
    // daemon: started; view: mounted; an mtools program: running; end: not killed
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("delayMs"); // after the moment
    QTest::addColumn<bool>("guardianToo"); // its guardian killed as well
    QTest::newRow("load, its daemon starting") << "load"
                                               << "daemon" << 0 << false;
    QTest::newRow("load, its view mounted") << "load"
                                            << "view" << 0 << false;
    QTest::newRow("load, reading") << "load"
                                   << "view" << 3 << false;
    QTest::newRow("load, to the program's end") << "load"
                                                << "end" << 0 << false;
    QTest::newRow("save, its daemon starting") << "save"
                                               << "daemon" << 0 << false;
    QTest::newRow("save, its view mounted") << "save"
                                            << "view" << 0 << false;
    QTest::newRow("save, writing") << "save"
                                   << "view" << 20 << false;
    QTest::newRow("save, later") << "save"
                                 << "view" << 60 << false;
    QTest::newRow("save, its temporary entry being written") << "save"
                                                             << "mcopy" << 0 << false;
    QTest::newRow("save, its temporary entry being removed") << "save"
                                                             << "mdel" << 0 << false;
    QTest::newRow("save, with its guardian") << "save"
                                             << "mcopy" << 0 << true;
}

// The load and save code in a child process, killed (SIGKILL) from outside at a moment of
// a container disk's session, or let run to its end: neither the daemon nor its view
// outlives it, and the disk is whole, with the old content or the new.
void TestContainerDisk::killedAnyMoment()
{
    QFETCH(QString, mode);
    QFETCH(QString, moment);
    QFETCH(int, delayMs);
    QFETCH(bool, guardianToo);
    const Made made = makeContainer(*m_dir, Container::Qcow2);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(made.disk));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(
        QCoreApplication::applicationFilePath(), {"cycle", mode, moment == "end" ? "1" : "200"});
    QVERIFY(child.waitForStarted());
    if (moment == "end") {
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Nothing waits for what a load left ending: the program's end finished it (the
        // daemon's watcher ends on its own signal just after).
        QCOMPARE(leftBehindAfterWaiting(m_dir->path(), kWatcherEndsMs), QStringList());
    } else {
        const QString tmp = m_dir->filePath("tmp");
        QElapsedTimer timer;
        timer.start();
        while (child.state() == QProcess::Running && timer.elapsed() < 60000
            && (moment == "daemon"     ? childrenOf(child.processId()).isEmpty()
                    : moment == "view" ? !viewMounted(tmp)
                                       : !childRunning(child.processId(), moment.toLatin1()))) {
            ::usleep(200);
        }
        QCOMPARE(child.state(), QProcess::Running);
        if (delayMs > 0)
            ::usleep(useconds_t(delayMs) * 1000);
        // The guardian's end too leaves nothing behind.
        if (guardianToo) {
            const pid_t guardian = childRunning(child.processId(), "bootpad-guard");
            QVERIFY(guardian > 0);
            ::kill(guardian, SIGKILL);
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        const QStringList left = leftBehindAfterWaiting(m_dir->path());
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
    }
    const QString check = qemuImgCheck(made.disk);
    QVERIFY2(check.isEmpty(), qPrintable(check));
    const QByteArray config = readBack(made.disk, "CONFIG.SYS");
    QVERIFY2(config == kConfig || config == kNewConfig, config.constData());
    // An mtools run the kill left orphaned finished its work through the view: the FAT
    // is sound and the next save goes through.
    const FileError next = saved("C:\\CONFIG.SYS", "FILES=10\r\n");
    QCOMPARE(next, FileError());
    QCOMPARE(readBack(made.disk, "CONFIG.SYS"), QByteArray("FILES=10\r\n"));
}

// A disk a running QEMU holds is refused for saving with the emulator named, and is
// unchanged; loading reads what is on the disk.
void TestContainerDisk::heldByARunningEmulator()
{
    const QString qemu = DiskImageFixture::tool("qemu-system-i386");
    if (qemu.isEmpty())
        QSKIP("qemu-system-i386 is not installed");
    const Made made = makeContainer(*m_dir, Container::Qcow2);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(made.disk));
    const QByteArray before = digest(made.disk);

    QProcess emulator;
    emulator.start(qemu,
        {"-S", "-nodefaults", "-display", "none", "-machine", "accel=tcg", "-drive",
            "file=" + made.disk + ",format=qcow2,if=ide"});
    QVERIFY(emulator.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (ImageUsers::writer(made.disk).isEmpty() && timer.elapsed() < 60000
        && emulator.state() == QProcess::Running)
        QTest::qWait(50);
    QVERIFY2(!ImageUsers::writer(made.disk).isEmpty(), emulator.readAllStandardError().constData());

    const FileError refused = saved("C:\\CONFIG.SYS", kNewConfig);
    QCOMPARE(refused.kind, FileError::Kind::ImageInUse);
    QVERIFY2(refused.holder.contains("qemu-system-i38"), qPrintable(refused.holder));
    QCOMPARE(DosPath::locate("C:\\new.txt")->createNew().kind, FileError::Kind::ImageInUse);
    // QEMU's own write lock says the same to whoever asks it directly.
    QemuDisk direct(made.disk, "qcow2");
    const FileError locked = direct.open(QemuDisk::Access::Write);
    QCOMPARE(locked.kind, FileError::Kind::ImageInUse);
    QVERIFY2(locked.holder.contains("qemu-system-i38"), qPrintable(locked.holder));
    QByteArray bytes;
    QCOMPARE(loaded("C:\\CONFIG.SYS", bytes), FileError());
    QCOMPARE(bytes, QByteArray(kConfig).replace("\r\n", "\n"));
    emulator.kill();
    emulator.waitForFinished();
    QCOMPARE(digest(made.disk), before);
}

// A daemon that does not show the disk in time is ended by its process id and reported.
void TestContainerDisk::stuckDaemonIsEnded()
{
    // QEMU waits on a FIFO with no writer for as long as it takes.
    const QString fifo = m_dir->filePath("drive-c.vdi");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int before = QemuDisk::startTimeoutMs;
    QemuDisk::startTimeoutMs = 500;
    QemuDisk disk(fifo, "VDI");
    const FileError error = disk.open(QemuDisk::Access::Read);
    QemuDisk::startTimeoutMs = before;
    QCOMPARE(error.kind, FileError::Kind::HelperTimedOut);
    QCOMPARE(error.detail, QString("qemu-storage-daemon"));
    QVERIFY(!disk.isOpen());
    QCOMPARE(leftBehindAfterWaiting(m_dir->path(), kWatcherEndsMs), QStringList());
}

// A daemon killed under an open view leaves its FUSE mount dead; closing unmounts it.
void TestContainerDisk::deadViewIsUnmounted()
{
    const Made made = makeContainer(*m_dir, Container::Vdi);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    QString view;
    {
        QemuDisk disk(made.disk, "VDI");
        QCOMPARE(disk.open(QemuDisk::Access::Read).kind, FileError::Kind::None);
        view = disk.rawView();
        QVERIFY(QFile::exists(view));
        // The view, the daemon, its guardian and its watcher; the watcher moves into the
        // view's folder on its own schedule, so it is waited for.
        QTRY_COMPARE(leftBehind(m_dir->path()).size(), 4);
        const QStringList running = leftBehind(m_dir->path());
        QString pid;
        for (const QString &process : running.filter("process ")) {
            QFile comm("/proc/" + process.mid(8) + "/comm");
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("qemu-storage"))
                pid = process.mid(8);
        }
        QVERIFY(!pid.isEmpty());
        ::kill(pid.toInt(), SIGKILL);
        QTest::qWait(200);
        // close() finds the view dead and unmounts it.
    }
    QCOMPARE(leftBehindAfterWaiting(m_dir->path(), kWatcherEndsMs), QStringList());
    QVERIFY(!QFile::exists(view));
}

// A view whose daemon was killed with no Bootpad left to unmount it (its guardian gone
// too) is unmounted by the next open; a live view of another session is left alone.
void TestContainerDisk::deadViewOfAnotherRunIsCleanedUp()
{
    const Made made = makeContainer(*m_dir, Container::Vdi);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    QTemporaryDir folder(QemuDisk::viewsFolder() + "/bootpad-disk-XXXXXX");
    const QString view = folder.filePath("disk");
    QVERIFY(QFile(view).open(QIODevice::WriteOnly));
    QProcess daemon;
    daemon.start("qemu-storage-daemon",
        {"--blockdev", "driver=file,node-name=file,filename=" + made.disk + ",read-only=on",
            "--blockdev", "driver=vdi,node-name=disk,file=file,read-only=on", "--export",
            "type=fuse,id=view,node-name=disk,mountpoint=" + view});
    QVERIFY(daemon.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (leftBehind(view).filter("fuse").isEmpty() && timer.elapsed() < 30000)
        QTest::qWait(20);
    QVERIFY(!leftBehind(view).filter("fuse").isEmpty());
    daemon.kill();
    daemon.waitForFinished();
    QVERIFY(!leftBehind(view).filter("fuse").isEmpty()); // dead, still mounted

    QemuDisk live(made.disk, "VDI");
    QCOMPARE(live.open(QemuDisk::Access::Read).kind, FileError::Kind::None);
    QVERIFY(leftBehind(view).isEmpty());
    QVERIFY(!QFile::exists(view));
    // The open one is not taken for dead.
    QemuDisk::cleanUpDeadViews();
    QVERIFY(QFile::exists(live.rawView()));
    QCOMPARE(live.close().kind, FileError::Kind::None);
}

// Without FUSE a container disk is refused in words that say so, with the way out.
void TestContainerDisk::withoutFuse()
{
    const Made made = makeContainer(*m_dir, Container::Qcow2);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(made.disk));
    const QByteArray before = digest(made.disk);
    const QString device = QemuDisk::fuseDevice;
    QemuDisk::fuseDevice = m_dir->filePath("no-fuse");
    QByteArray bytes;
    const FileError read = loaded("C:\\CONFIG.SYS", bytes);
    const FileError written = saved("C:\\CONFIG.SYS", kNewConfig);
    QemuDisk::fuseDevice = device;
    for (const FileError &error : {read, written}) {
        QCOMPARE(error.kind, FileError::Kind::FuseMissing);
        QCOMPARE(error.detail, m_dir->filePath("no-fuse"));
        QCOMPARE(error.format, QString("qcow2"));
    }
    QCOMPARE(digest(made.disk), before);
}

// QEMU would read a differencing VHD without its parent (zeros for the parent's data): it
// is refused, and nothing is written.
void TestContainerDisk::differencingVhdIsRefused()
{
    const Made made = makeContainer(*m_dir, Container::DynamicVhd);
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    QFile vhd(made.disk);
    QVERIFY(vhd.open(QIODevice::ReadWrite));
    // The footer's disk type (big-endian, at 60 in the last sector): 4, differencing.
    QVERIFY(vhd.seek(vhd.size() - 512 + 63));
    QVERIFY(vhd.putChar(4));
    vhd.close();
    const QByteArray before = digest(made.disk);
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(made.disk));
    QByteArray bytes;
    const FileError read = loaded("C:\\CONFIG.SYS", bytes);
    QCOMPARE(read.kind, FileError::Kind::ContainerRefused);
    QCOMPARE(read.format, QString("differencing VHD"));
    QCOMPARE(saved("C:\\CONFIG.SYS", kNewConfig).kind, FileError::Kind::ContainerRefused);
    QCOMPARE(digest(made.disk), before);
}

void TestContainerDisk::fileAcrossClustersLoads_data()
{
    QTest::addColumn<qint64>("sizeAdded");
    QTest::addColumn<FileError::Kind>("result");
    QTest::newRow("its clusters in two runs") << qint64(0) << FileError::Kind::None;
    QTest::newRow("a size beyond its chain") << qint64(5 * 2048) << FileError::Kind::ImageDamaged;
}

// The file's clusters are read from the disk in runs of adjacent ones, in the order of
// its chain, and never past its end.
void TestContainerDisk::fileAcrossClustersLoads()
{
    QFETCH(qint64, sizeAdded);
    QFETCH(FileError::Kind, result);
    QByteArray text;
    for (int line = 0; text.size() < 40000; ++line)
        text += "KEY" + QByteArray::number(line) + "=" + QByteArray::number(line * 7919) + "\r\n";
    // WIN.INI fills the hole that B.TMP leaves, and goes on past C.TMP.
    const QString raw = m_dir->filePath("drive-c.raw");
    QCOMPARE(
        DiskImageFixture::makeRaw(raw, Layout::Mbr16At63,
            {{"A.TMP", QByteArray(10000, 'a')}, {"B.TMP", QByteArray(5000, 'b')}, {"C.TMP", "c"}}),
        QString());
    QCOMPARE(DiskImageFixture::mtools(raw, kVolume, "mdel", {"::B.TMP"}), QString());
    QCOMPARE(DiskImageFixture::putFiles(raw, kVolume, {{"WIN.INI", text}}), QString());
    FatVolume volume(raw, kVolume);
    FatVolume::Entry entry;
    bool found = false;
    QVERIFY(volume.findEntry({"WIN.INI"}, entry, found) && found);
    QCOMPARE(volume.clusterBytes(), qint64(2048));
    quint32 cluster = entry.firstCluster;
    int runs = 1;
    for (quint32 next = volume.next(cluster); volume.isDataCluster(next);
         cluster = next, next = volume.next(next))
        runs += next == cluster + 1 ? 0 : 1;
    QCOMPARE(runs, 2);
    if (sizeAdded != 0) {
        QFile image(raw);
        QVERIFY(image.open(QIODevice::ReadWrite) && image.seek(entry.slotOffset + 28));
        const quint32 size = entry.size + quint32(sizeAdded);
        const char bytes[4] = {char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
        QCOMPARE(image.write(bytes, 4), qint64(4));
    }
    const QString disk = m_dir->filePath("drive-c.qcow2");
    QCOMPARE(DiskImageFixture::run("qemu-img", {"convert", "-O", "qcow2", raw, disk}), QString());
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(disk));

    QByteArray bytes;
    const FileError error = loaded("C:\\WIN.INI", bytes);
    QCOMPARE(error.kind, result);
    if (result == FileError::Kind::None)
        QCOMPARE(bytes, QByteArray(text).replace("\r\n", "\n"));
    else
        QCOMPARE(error.image, disk);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "save") == 0) {
        QCoreApplication app(argc, argv);
        return saveAndDie(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], "cycle") == 0) {
        QCoreApplication app(argc, argv);
        return cycle(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestContainerDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_containerdisk.moc"
