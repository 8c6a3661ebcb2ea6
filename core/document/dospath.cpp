// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/document/dospath_p.h"

#include "core/document/drivec.h"
#include "core/file/diskimage.h"
#include "core/file/imagefile.h"
#ifdef Q_OS_LINUX
#include "core/file/containerfile.h"
#endif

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
        // A machine file naming no drive C: is a file: nothing is found under it.
        const DriveC c = driveC();
        return c.kind == DriveC::Kind::Refused ? c.variable : c.path;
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
    if (hasDriveLetter(path) && path.at(0).toLower() == QLatin1Char('c')) {
        if (const DriveC c = driveC(); c.kind == DriveC::Kind::Refused)
            return DriveFile::refused(machineFileRefused(c));
    }
    if (const QString image = imageHolding(path); !image.isEmpty()) {
        const QString inner = QLatin1Char('/') + driveComponents(path).join(QLatin1Char('/'));
        const DiskImage::Volume volume = DiskImage::probe(image);
#ifdef Q_OS_LINUX
        // A container disk is reached through QEMU's view of its raw bytes.
        if (!volume.usable && !QemuDisk::driverFor(volume.format).isEmpty())
            return std::make_unique<ContainerFile>(image, volume.format, inner);
#endif
        return std::make_unique<ImageFile>(image, volume, inner);
    }
    const QString host = toHost(path);
    if (host.isEmpty() && hasDriveLetter(path))
        return DriveFile::refused(FileError::of(FileError::Kind::OutsideDrive, path));
    return DriveFile::onHost(host);
}

QString driveCPrefix()
{
    const DriveC c = driveC();
    if (c.kind == DriveC::Kind::WinePrefix)
        return winePrefix();
    const QString folder = c.path;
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
    // A file inside a disk image has no host folder: the dialog starts beside the image.
    if (const QString image = imageHolding(path); !image.isEmpty())
        return QFileInfo(image).absolutePath();
    const QString host = toHost(path);
    const QFileInfo info(host);
    return info.isDir() ? host : info.absolutePath();
}

} // namespace DosPath
