#include "core/document/drivec.h"

#include "core/document/dospath.h"
#include "core/document/dospath_p.h"
#include "core/file/machinefile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace DosPath {

namespace {

DriveC::Kind kindOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return DriveC::Kind::Missing;
    return info.isDir() ? DriveC::Kind::Folder : DriveC::Kind::Image;
}

} // namespace

DriveC driveC()
{
    DriveC drive;
    drive.variable = qEnvironmentVariable(DriveCVariable);
    if (drive.variable.isEmpty()) {
        drive.path = winePrefix() + QLatin1String("/dosdevices/c:");
        return drive;
    }
    drive.path = drive.variable;
    while (drive.path.size() > 1 && drive.path.endsWith(QLatin1Char('/')))
        drive.path.chop(1);
    drive.kind = kindOf(drive.path);
    if (drive.kind != DriveC::Kind::Image)
        return drive;
    const MachineFile::DriveC named = MachineFile::driveC(drive.path);
    if (named.kind == MachineFile::DriveC::Kind::NotMachineFile)
        return drive;
    drive.machine = named.emulator;
    if (named.kind == MachineFile::DriveC::Kind::Refused) {
        drive.kind = DriveC::Kind::Refused;
        drive.reason = named.reason;
        return drive;
    }
    drive.path = named.path;
    drive.kind = kindOf(named.path);
    return drive;
}

QString driveCWhere(const DriveC &drive)
{
    QString where;
    switch (drive.kind) {
    case DriveC::Kind::WinePrefix:
        where = QString::fromUtf8("Диск C: искали в префиксе Wine: %1.").arg(drive.path);
        break;
    case DriveC::Kind::Folder:
    case DriveC::Kind::Image:
    case DriveC::Kind::Missing: {
        const QString what = drive.kind == DriveC::Kind::Folder ? QString::fromUtf8("папка")
            : drive.kind == DriveC::Kind::Image ? QString::fromUtf8("образ диска")
                                                : QString::fromUtf8("его нет");
        where = drive.machine.isEmpty()
            ? QString::fromUtf8("Диск C: искали там, где указывает BOOTPAD_DRIVE_C=%1 (%2).")
                  .arg(drive.variable, what)
            : QString::fromUtf8("Диск C: искали там, где указывает BOOTPAD_DRIVE_C=%1 (%2): "
                                "%3 (%4).")
                  .arg(drive.variable, drive.machine, drive.path, what);
        break;
    }
    case DriveC::Kind::Refused:
        where = QString::fromUtf8("BOOTPAD_DRIVE_C=%1 (%2) не указывает диск C:: %3.")
                    .arg(drive.variable, drive.machine, drive.reason);
        break;
    }
    return where
        + QString::fromUtf8(" BOOTPAD_DRIVE_C может указывать папку, образ диска или файл "
                            "машины эмулятора (DOSBox, 86Box, PCem, VirtualBox).");
}

QString notFoundOnDriveC(const QString &path, const QString &hostPath, const QString &reason)
{
    if (!hasDriveLetter(path) || path.at(0).toLower() != QLatin1Char('c'))
        return QString();
    const DriveC drive = driveC();
    bool notFound = false;
    switch (drive.kind) {
    case DriveC::Kind::Missing:
        notFound = true;
        break;
    case DriveC::Kind::Refused:
        return QString(); // the reason is these words already
    case DriveC::Kind::Image:
        notFound = reason == QString::fromLocal8Bit(std::strerror(ENOENT));
        break;
    case DriveC::Kind::WinePrefix:
    case DriveC::Kind::Folder:
        notFound = !QFileInfo(drive.path).isDir()
            || (!hostPath.isEmpty() && !QFileInfo::exists(hostPath));
        break;
    }
    return notFound ? driveCWhere(drive) : QString();
}

} // namespace DosPath
