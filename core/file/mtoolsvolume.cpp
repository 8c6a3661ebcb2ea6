// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/mtoolsvolume.h"

#include "core/file/imagefileplatform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Fixes every setting that changes how names are shown or matched, whatever
// /etc/mtools.conf says; drives are never named, the image is given with -i.
const char kConfiguration[] = "mtools_skip_check=0\n"
                              "mtools_fat_compatibility=1\n"
                              "mtools_lower_case=0\n"
                              "mtools_no_vfat=0\n"
                              "mtools_dotted_dir=0\n"
                              "mtools_name_numeric_tail=1\n"
                              "mtools_twenty_four_hour_clock=1\n"
                              "mtools_date_string=\"yyyy-mm-dd\"\n"
                              "mtools_lock_timeout=2\n";

// The private folders live in the temporary folder, each named after the process that
// made it, so that one a killed program left can be told and removed.
const QString kFolderPrefix = QStringLiteral("bootpad-mtools-");

void removeAbandonedFolders()
{
    QDir temp(QDir::tempPath());
    const QStringList folders
        = temp.entryList({kFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks);
    for (const QString &name : folders) {
        const QString path = temp.filePath(name);
        const qint64 pid
            = name.mid(kFolderPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
        if (pid > 0 && ImageFilePlatform::isOurs(path) && !ImageFilePlatform::processAlive(pid))
            QDir(path).removeRecursively();
    }
}

QString folderTemplate()
{
    removeAbandonedFolders();
    return QDir::tempPath() + QLatin1Char('/') + kFolderPrefix
        + QString::number(QCoreApplication::applicationPid()) + QLatin1String("-XXXXXX");
}

// The process's private folder: the configuration, the links to images and the files on
// their way in. Made at its first use and removed when the program ends; one a killed
// program left is removed when the next one makes its own. One removed under the running
// program (a cleaner of the temporary folder, a new temporary folder) is made anew.
class PrivateFolder {
public:
    static PrivateFolder &instance()
    {
        static std::unique_ptr<PrivateFolder> folder;
        if (!folder || !QFileInfo(folder->configuration()).isFile())
            folder.reset(new PrivateFolder);
        return *folder;
    }
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString configuration() const { return m_dir.filePath(QStringLiteral("mtoolsrc")); }

    // A link of our own naming the image, so that no character of the image's own name
    // (an "@@", a quote) can be read by mtools as part of its syntax.
    QString linkTo(const QString &imagePath) const
    {
        const QString target = QFileInfo(imagePath).absoluteFilePath();
        const QString link = m_dir.filePath(QStringLiteral("image-")
            + QString::fromLatin1(
                QCryptographicHash::hash(target.toUtf8(), QCryptographicHash::Sha1)
                    .toHex()
                    .left(16)));
        if (QFileInfo(link).symLinkTarget() == target)
            return link;
        QFile::remove(link);
        return QFile::link(target, link) ? link : QString();
    }

private:
    PrivateFolder()
        : m_dir(folderTemplate())
    {
        QFile configuration(this->configuration());
        m_valid = m_dir.isValid() && configuration.open(QIODevice::WriteOnly)
            && configuration.write(kConfiguration) == qint64(sizeof kConfiguration - 1);
    }

    QTemporaryDir m_dir;
    bool m_valid = false;
};

} // namespace

MtoolsVolume::MtoolsVolume(const QString &imagePath, qint64 offset)
    : m_imagePath(imagePath)
{
    const PrivateFolder &folder = PrivateFolder::instance();
    if (!folder.isValid())
        return;
    const QString link = folder.linkTo(imagePath);
    if (link.isEmpty())
        return;
    m_image = link + QLatin1String("@@") + QString::number(offset);
    m_environment.insert(QStringLiteral("HOME"), folder.path());
    m_environment.insert(QStringLiteral("MTOOLSRC"), folder.configuration());
    m_environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
}

bool MtoolsVolume::isReady() const
{
    return !m_image.isEmpty();
}

QString MtoolsVolume::privateFolder() const
{
    return PrivateFolder::instance().path();
}

QString MtoolsVolume::target(const QString &path) const
{
    return QLatin1String("::")
        + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

namespace {
int fixedWaitMs = 10000;
} // namespace

void MtoolsVolume::setFixedWaitMs(int ms)
{
    fixedWaitMs = ms;
}

int MtoolsVolume::timeoutMs(qint64 bytes)
{
    // Ten seconds for a run's fixed work (reading the FAT of the largest FAT32 volume)
    // and mtools' two-second wait on a lock, and a second for every 16 MB moved.
    return fixedWaitMs + int(std::min<qint64>(bytes / (16 << 20), 3600) * 1000);
}

FileError MtoolsVolume::run(
    const QString &tool, const QStringList &args, qint64 bytes, QByteArray *out)
{
    FileError error;
    error.image = m_imagePath;
    error.detail = tool;
    if (!isReady()) {
        error.kind = FileError::Kind::HelperFailed;
        return error;
    }
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        error.kind = FileError::Kind::HelperMissing;
        return error;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("-i"), m_image} + args);
    // Names outside ASCII reach mtools in UTF-8; without them the C locale spares each
    // run the loading of a locale's tables.
    QProcessEnvironment environment = m_environment;
    const bool ascii = std::all_of(args.cbegin(), args.cend(), [](const QString &arg) {
        return std::all_of(arg.cbegin(), arg.cend(), [](QChar c) { return c.unicode() < 0x80; });
    });
    environment.insert(
        QStringLiteral("LC_ALL"), ascii ? QStringLiteral("C") : QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // mtools' own words name our private link, not the image: the caller says what failed.
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!out)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        error.kind = FileError::Kind::HelperMissing;
        return error;
    }
    if (!process.waitForFinished(timeoutMs(bytes))) {
        // Stuck: ended by its own process id, and the caller goes no further.
        process.kill();
        process.waitForFinished();
        error.kind = FileError::Kind::HelperTimedOut;
        return error;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error.kind = FileError::Kind::HelperFailed;
        return error;
    }
    return FileError();
}

FileError MtoolsVolume::read(const QString &path, qint64 expectedBytes, QByteArray &out)
{
    return run(QStringLiteral("mtype"), {target(path)}, expectedBytes, &out);
}

FileError MtoolsVolume::copyIn(const QString &hostFile, qint64 bytes, const QString &path)
{
    // -D s skips a name that is taken instead of asking; the caller checks by reading it.
    return run(QStringLiteral("mcopy"),
        {QStringLiteral("-D"), QStringLiteral("s"), hostFile, target(path)}, bytes, nullptr);
}

FileError MtoolsVolume::remove(const QString &path)
{
    return run(QStringLiteral("mdel"), {target(path)}, 0, nullptr);
}

FileError MtoolsVolume::rename(const QString &path, const QString &newName)
{
    const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
    // "s" skips a taken name, so that the call fails rather than replace anything.
    return run(QStringLiteral("mren"),
        {QStringLiteral("-D"), QStringLiteral("s"), target(path),
            target(dir + QLatin1Char('/') + newName)},
        0, nullptr);
}
