#include "core/document/dospath.h"

#include "core/file/diskimage.h"
#include "core/file/fileio.h"
#include "core/file/imagefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace DosPath {

namespace {

// Names the folder that stands for drive C: instead of the Wine prefix's.
const char DriveCVariable[] = "BOOTPAD_DRIVE_C";

// The entry of dir whose name equals name ignoring case; the exact name wins.
QString matchComponent(const QString &dir, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || QFileInfo::exists(dir + QLatin1Char('/') + name)) {
        return name;
    }
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString joined(const QString &root, const QStringList &folders)
{
    return folders.isEmpty() ? root : root + QLatin1Char('/') + folders.join(QLatin1Char('/'));
}

// Whether host, with every link on the way followed, still lies inside the drive's
// folder: a link on the drive must not lead a save or a load anywhere else.
bool staysOnDrive(const QString &root, const QString &host)
{
    QString realRoot = FileIO::resolvedPath(root);
    const QString real = FileIO::resolvedPath(host);
    if (realRoot.isEmpty() || real.isEmpty())
        return false;
    if (!realRoot.endsWith(QLatin1Char('/')))
        realRoot += QLatin1Char('/');
    return real == realRoot.chopped(1) || real.startsWith(realRoot);
}

// The components of a drive-letter path after the drive. As on DOS, ".." goes up one
// folder and stays at the root of the drive there, so that nothing outside the drive is
// reached through its letter.
QStringList driveComponents(const QString &path)
{
    const QStringList parts
        = path.mid(2).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    QStringList folders;
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!folders.isEmpty())
                folders.removeLast();
            continue;
        }
        folders.append(part);
    }
    return folders;
}

} // namespace

bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 0x80;
}

QString winePrefix()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QLatin1String("/.wine") : prefix;
}

QString driveRoot(QChar letter)
{
    const QChar drive = letter.toLower();
    if (drive == QLatin1Char('c')) {
        QString folder = qEnvironmentVariable(DriveCVariable);
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (!folder.isEmpty())
            return folder;
    }
    return winePrefix() + QLatin1String("/dosdevices/") + drive + QLatin1Char(':');
}

QString driveCImage()
{
#ifdef Q_OS_WIN
    return QString();
#else
    const QString image = qEnvironmentVariable(DriveCVariable);
    const QFileInfo info(image);
    return !image.isEmpty() && info.exists() && !info.isDir() ? image : QString();
#endif
}

bool isInDriveImage(const QString &path)
{
    return hasDriveLetter(path) && path.at(0).toLower() == QLatin1Char('c')
        && !driveCImage().isEmpty();
}

std::unique_ptr<DriveFile> locate(const QString &path)
{
    if (isInDriveImage(path)) {
        const QString image = driveCImage();
        const QString inner = QLatin1Char('/') + driveComponents(path).join(QLatin1Char('/'));
        return std::make_unique<ImageFile>(image, DiskImage::probe(image), inner);
    }
    const QString host = toHost(path);
    if (host.isEmpty() && hasDriveLetter(path))
        return DriveFile::refused(QStringLiteral("The path leads out of its drive"));
    return DriveFile::onHost(host);
}

QString driveCPrefix()
{
    const QString folder = qEnvironmentVariable(DriveCVariable);
    if (folder.isEmpty())
        return winePrefix();
    // A disk image has no Wine to run anything in it.
    if (!driveCImage().isEmpty())
        return QString();
    // A prefix's own drive_c given as the folder still has that prefix's Wine: its
    // parent's dosdevices/c: leads back to it.
    const QString drive = QFileInfo(folder).canonicalFilePath();
    if (drive.isEmpty())
        return QString();
    const QString parent = QFileInfo(drive).path();
    const QString link = QFileInfo(parent + QLatin1String("/dosdevices/c:")).canonicalFilePath();
    return link == drive ? parent : QString();
}

QString toHost(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    if (!hasDriveLetter(path))
        return path;
    const QString root = driveRoot(path.at(0));
    QStringList folders;
    for (const QString &part : driveComponents(path))
        folders.append(matchComponent(joined(root, folders), part));
    const QString host = joined(root, folders);
    return staysOnDrive(root, host) ? host : QString();
#endif
}

QString fileNamePart(const QString &path)
{
    qsizetype cut = -1;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            cut = i;
#ifndef Q_OS_WIN
        if (c == QLatin1Char('/'))
            cut = i;
#endif
    }
    return path.mid(cut + 1);
}

QString windowsDirectory()
{
#ifdef Q_OS_WIN
    char buffer[226] = {};
    if (GetWindowsDirectoryA(buffer, 225) == 0)
        return QString();
    return QString::fromLocal8Bit(buffer);
#else
    return QStringLiteral("C:\\windows");
#endif
}

QString inDirectory(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('\\') + name;
}

QString hostDirectory(const QString &path)
{
    const QString host = toHost(path);
    const QFileInfo info(host);
    return info.isDir() ? host : info.absolutePath();
}

} // namespace DosPath
