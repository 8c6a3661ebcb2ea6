#include "core/document/dospath.h"
#include "core/document/dospath_p.h"

#include "core/file/diskimage.h"
#include "core/file/imagefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace DosPath {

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

// The disk image path lies in, or empty when it lies on no image.
static QString imageHolding(const QString &path)
{
    return hasDriveLetter(path) && path.at(0).toLower() == QLatin1Char('c') ? driveCImage()
                                                                            : QString();
}

bool isInDriveImage(const QString &path)
{
    return !imageHolding(path).isEmpty();
}

std::unique_ptr<DriveFile> locate(const QString &path)
{
    if (const QString image = imageHolding(path); !image.isEmpty()) {
        const QString inner = QLatin1Char('/') + driveComponents(path).join(QLatin1Char('/'));
        return std::make_unique<ImageFile>(image, DiskImage::probe(image), inner);
    }
    const QString host = toHost(path);
    if (host.isEmpty() && hasDriveLetter(path))
        return DriveFile::refused(FileError::of(FileError::Kind::OutsideDrive, path));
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

QString fileNamePart(const QString &path)
{
    qsizetype cut = -1;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || isHostSeparator(c))
            cut = i;
    }
    return path.mid(cut + 1);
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
