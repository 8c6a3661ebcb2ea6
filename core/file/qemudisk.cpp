// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/qemudisk.h"

#include "core/file/imageusers.h"
#include "core/file/mtoolsvolume.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

QString QemuDisk::fuseDevice = QStringLiteral("/dev/fuse");
int QemuDisk::startTimeoutMs = 30000;
int QemuDisk::stopTimeoutMs = 30000;

namespace {

const QString kDaemon = QStringLiteral("qemu-storage-daemon");
const QString kFusermount = QStringLiteral("fusermount3");
const QString kFolderPrefix = QStringLiteral("bootpad-disk-");
const QString kViewName = QStringLiteral("disk");
// The longest an unmount may take.
constexpr int kUnmountTimeoutMs = 10000;

QString program(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    return found;
}

// Ends a helper by its process id and reaps it, within a bounded wait.
void killProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

// Runs fusermount3 -u -z on a view, bounded; false when it failed or hung.
bool unmount(const QString &view)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program(kFusermount), {QStringLiteral("-u"), QStringLiteral("-z"), view});
    if (!process.waitForFinished(kUnmountTimeoutMs)) {
        killProcess(process);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString compact(const QByteArray &text)
{
    return QString::fromLocal8Bit(text).simplified();
}

// The mount points of FUSE file systems this process sees (paths unescaped).
QStringList fuseMountPoints()
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    QStringList points;
    if (!mounts.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size()
            || !fields.at(dash + 1).startsWith("fuse"))
            continue;
        QByteArray point = fields.at(4);
        point.replace("\\040", " ")
            .replace("\\011", "\t")
            .replace("\\012", "\n")
            .replace("\\134", "\\");
        points.append(QFile::decodeName(point));
    }
    return points;
}

// Read-only exports told to end, finishing in the background (this program's only
// thread that opens disks uses them).
std::vector<std::unique_ptr<QemuDisk>> &endings()
{
    static std::vector<std::unique_ptr<QemuDisk>> all;
    return all;
}

} // namespace

QemuDisk::QemuDisk(const QString &containerPath, const QString &format)
    : m_container(QFileInfo(containerPath).absoluteFilePath())
    , m_format(format)
{
}

QemuDisk::~QemuDisk()
{
    close();
}

QString QemuDisk::driverFor(const QString &format)
{
    if (format == QLatin1String("qcow2"))
        return QStringLiteral("qcow2");
    if (format == QLatin1String("VDI"))
        return QStringLiteral("vdi");
    if (format == QLatin1String("VMDK"))
        return QStringLiteral("vmdk");
    if (format == QLatin1String("VHDX"))
        return QStringLiteral("vhdx");
    if (format == QLatin1String("dynamic VHD") || format == QLatin1String("differencing VHD"))
        return QStringLiteral("vpc");
    return QString();
}

QString QemuDisk::fuseMissing()
{
    if (::access(QFile::encodeName(fuseDevice).constData(), R_OK | W_OK) != 0)
        return fuseDevice;
    if (program(kFusermount).isEmpty())
        return kFusermount;
    return QString();
}

QString QemuDisk::viewsFolder()
{
    return QDir::tempPath();
}

void QemuDisk::cleanUpDeadViews()
{
    const QString prefix = viewsFolder() + QLatin1Char('/') + kFolderPrefix;
    for (const QString &point : fuseMountPoints()) {
        if (!point.startsWith(prefix) || !point.endsWith(QLatin1Char('/') + kViewName))
            continue;
        struct stat st { };
        // A view whose daemon is gone answers "not connected"; a live one is another
        // session's.
        if (::stat(QFile::encodeName(point).constData(), &st) == 0 || errno != ENOTCONN)
            continue;
        if (unmount(point)) {
            QFile::remove(point);
            QDir().rmdir(QFileInfo(point).path());
        }
    }
}

QString QemuDisk::rawView() const
{
    return m_folder ? m_folder->filePath(kViewName) : QString();
}

FileError QemuDisk::failure(FileError::Kind kind, const QString &detail) const
{
    FileError error = FileError::of(kind, m_container);
    error.image = m_container;
    error.format = m_format;
    error.detail = detail;
    return error;
}

FileError QemuDisk::open(Access access)
{
    if (m_daemon) {
        if (m_access == access || access == Access::Read)
            return FileError();
        close();
    }
    const QString driver = driverFor(m_format);
    if (driver.isEmpty())
        return failure(FileError::Kind::ImageFormat, QString());
    // QEMU's VHD driver reads a differencing VHD as if it had no parent: the parent's
    // data would read as zeros, and a write would lose the rest of each block it touches.
    if (m_format == QLatin1String("differencing VHD"))
        return failure(FileError::Kind::ContainerRefused, QStringLiteral("no parent disk support"));
    if (const QString missing = fuseMissing(); !missing.isEmpty())
        return failure(FileError::Kind::FuseMissing, missing);
    if (program(kDaemon).isEmpty())
        return failure(FileError::Kind::HelperMissing, kDaemon);
    // No export of this disk still ending can race this one.
    finishEndings();
    cleanUpDeadViews();
    m_folder = std::make_unique<QTemporaryDir>(
        viewsFolder() + QLatin1Char('/') + kFolderPrefix + QLatin1String("XXXXXX"));
    QFile view(rawView());
    if (!m_folder->isValid() || !view.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_folder.reset();
        return FileError::system(viewsFolder(), errno);
    }
    view.close();
    m_access = access;
    FileError error = startDaemon(access);
    if (!error.isError())
        error = waitUntilMounted();
    if (error.isError()) {
        close();
        return error;
    }
    return FileError();
}

FileError QemuDisk::startDaemon(Access access)
{
    QJsonObject file{{QStringLiteral("driver"), QStringLiteral("file")},
        {QStringLiteral("filename"), m_container}};
    QJsonObject disk{{QStringLiteral("driver"), driverFor(m_format)},
        {QStringLiteral("node-name"), QStringLiteral("disk")}, {QStringLiteral("file"), file}};
    if (access == Access::Read) {
        // What is on the disk now, even while an emulator runs it: nothing is written.
        disk.insert(QStringLiteral("read-only"), true);
        disk.insert(QStringLiteral("force-share"), true);
    }
    const QJsonObject exported{{QStringLiteral("type"), QStringLiteral("fuse")},
        {QStringLiteral("id"), QStringLiteral("view")},
        {QStringLiteral("node-name"), QStringLiteral("disk")},
        {QStringLiteral("mountpoint"), rawView()},
        {QStringLiteral("writable"), access == Access::Write},
        {QStringLiteral("allow-other"), QStringLiteral("off")}};
    const auto json = [](const QJsonObject &object) {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    m_daemon->setStandardInputFile(QProcess::nullDevice());
    // The daemon does not end with this process: an mtools run this process started may
    // still be writing through the view. The guardian ends it once the view is idle, and
    // its watcher if the guardian is gone too.
    m_guardian.prepare();
    m_daemon->setChildProcessModifier(m_guardian.daemonSetUp(rawView(), m_folder->path(),
        stopTimeoutMs / 1000, MtoolsVolume::timeoutMs(0), program(kFusermount)));
    m_daemon->start(program(kDaemon),
        {QStringLiteral("--blockdev"), json(disk), QStringLiteral("--export"), json(exported)});
    // Starting the program is bounded on its own; showing the disk by startTimeoutMs.
    if (!m_daemon->waitForStarted(kUnmountTimeoutMs)) {
        const bool stuck = m_daemon->error() == QProcess::Timedout;
        killProcess(*m_daemon);
        return failure(
            stuck ? FileError::Kind::HelperTimedOut : FileError::Kind::HelperFailed, kDaemon);
    }
    startGuardian();
    return FileError();
}

void QemuDisk::startGuardian()
{
    m_guardian.start(rawView(), m_folder->path(), m_daemon->processId(), stopTimeoutMs / 1000,
        MtoolsVolume::timeoutMs(0), program(kFusermount));
}

bool QemuDisk::isMounted() const
{
    struct stat view { };
    struct stat folder { };
    if (::stat(QFile::encodeName(rawView()).constData(), &view) != 0)
        return errno == ENOTCONN; // mounted, its daemon gone
    return ::stat(QFile::encodeName(m_folder->path()).constData(), &folder) == 0
        && view.st_dev != folder.st_dev;
}

FileError QemuDisk::waitUntilMounted()
{
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!isMounted()) {
        if (m_daemon->state() == QProcess::NotRunning) {
            // QEMU says why: a lock another program holds, a format it cannot read.
            const QString said = compact(m_daemon->readAll());
            if (!said.contains(QLatin1String("\"write\" lock")))
                return failure(FileError::Kind::ContainerRefused, said);
            FileError inUse = failure(FileError::Kind::ImageInUse, said);
            inUse.holder = ImageUsers::writer(m_container);
            if (inUse.holder.isEmpty())
                inUse.holder = QStringLiteral("another process");
            return inUse;
        }
        if (deadline.hasExpired()) {
            killProcess(*m_daemon);
            return failure(FileError::Kind::HelperTimedOut, kDaemon);
        }
        m_daemon->waitForFinished(1);
    }
    return FileError();
}

FileError QemuDisk::stopDaemon()
{
    if (!m_daemon)
        return FileError();
    FileError error;
    if (m_daemon->state() != QProcess::NotRunning) {
        // SIGTERM: QEMU flushes the disk, closes it cleanly and unmounts the view.
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(stopTimeoutMs)) {
            killProcess(*m_daemon);
            error = failure(FileError::Kind::HelperTimedOut, kDaemon);
        } else if (m_daemon->exitStatus() != QProcess::NormalExit || m_daemon->exitCode() != 0) {
            error = failure(FileError::Kind::HelperFailed,
                kDaemon + QLatin1String(": ") + compact(m_daemon->readAll()));
        }
    }
    m_daemon.reset();
    return error;
}

FileError QemuDisk::stopGuardian(bool viewGone)
{
    // With the view gone it has nothing left to do, and is ended by its id rather than
    // left to run its helpers for nothing.
    if (!m_guardian.stop(!viewGone, kUnmountTimeoutMs + 5000))
        return failure(FileError::Kind::HelperTimedOut, kFusermount);
    return FileError();
}

void QemuDisk::endInBackground()
{
    static quint64 lastId = 0;
    static const bool registered = [] {
        qAddPostRoutine(finishEndings);
        return true;
    }();
    Q_UNUSED(registered);
    auto ending = std::make_unique<QemuDisk>(m_container, m_format);
    ending->m_access = m_access;
    ending->m_folder = std::move(m_folder);
    ending->m_daemon = std::move(m_daemon);
    ending->m_guardian = std::move(m_guardian);
    ending->m_endingId = ++lastId;
    // SIGTERM: QEMU closes the disk, which it only read, and unmounts the view.
    QProcess *daemon = ending->m_daemon.get();
    daemon->terminate();
    // Where an event loop runs, the rest is done once the daemon has ended; the daemon
    // itself cannot be deleted in its own signal.
    const quint64 id = ending->m_endingId;
    QObject::connect(daemon, &QProcess::finished, daemon,
        [id] { QTimer::singleShot(0, QCoreApplication::instance(), [id] { finishEnding(id); }); });
    endings().push_back(std::move(ending));
}

void QemuDisk::finishEnding(quint64 id)
{
    auto &all = endings();
    const auto found = std::find_if(all.begin(), all.end(),
        [id](const std::unique_ptr<QemuDisk> &disk) { return disk->m_endingId == id; });
    if (found == all.end())
        return;
    const std::unique_ptr<QemuDisk> ending = std::move(*found);
    all.erase(found);
    ending->close();
}

void QemuDisk::finishEndings()
{
    auto all = std::move(endings());
    endings().clear();
    for (const std::unique_ptr<QemuDisk> &ending : all)
        ending->close();
}

FileError QemuDisk::close()
{
    if (!m_folder)
        return FileError();
    // A read-only export has nothing to flush, so nothing the caller waits for can fail:
    // its text is handed back while the daemon ends.
    if (m_access == Access::Read && m_endingId == 0 && m_daemon
        && m_daemon->state() == QProcess::Running && QCoreApplication::instance()) {
        endInBackground();
        return FileError();
    }
    FileError error = stopDaemon();
    // A daemon that died or was killed leaves its view mounted but dead.
    bool viewGone = !isMounted() || unmount(rawView());
    if (!viewGone && !error.isError())
        error = failure(FileError::Kind::HelperTimedOut, kFusermount);
    const FileError guardian = stopGuardian(viewGone);
    if (!error.isError())
        error = guardian;
    m_folder.reset();
    return error;
}
