// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/drivec.h"

#include "core/document/dospath.h"
#include "core/document/dospath_p.h"
#include "core/file/machinefile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace DosPath {

namespace {

// Nothing at the path gives Missing; a folder is a drive folder, and any other existing entry is
// taken as a disk image.
DriveC::Kind kindOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return DriveC::Kind::Missing;
    return info.isDir() ? DriveC::Kind::Folder : DriveC::Kind::Image;
}

} // namespace

// With the variable unset, the prefix's dosdevices/c: is used. Otherwise what it names is
// classified, and an image is then asked whether it is an emulator's machine file, whose own drive
// C: replaces the path.
DriveC driveC()
{
    DriveC drive;
    drive.variable = qEnvironmentVariable(DriveCVariable);
    if (drive.variable.isEmpty()) {
        drive.path = winePrefix() + QLatin1String("/dosdevices/c:");
        return drive;
    }
    drive.path = drive.variable;
    // Trailing slashes go so QFileInfo sees the entry itself, "/data/c//" becoming "/data/c"; a
    // lone "/" stays.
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
        // path stays the machine file itself; the emulator and reason feed machineFileRefused's
        // error.
        drive.kind = DriveC::Kind::Refused;
        drive.reason = named.reason;
        return drive;
    }
    drive.path = named.path;
    // The named drive is classified once more but never looked up as a machine file again.
    drive.kind = kindOf(named.path);
    return drive;
}

FileError machineFileRefused(const DriveC &drive)
{
    FileError error = FileError::of(FileError::Kind::MachineFileRefused);
    error.image = drive.variable;
    error.format = drive.machine;
    error.detail = drive.reason;
    return error;
}

bool notFoundOnDriveC(const QString &path, const QString &hostPath, const FileError &error)
{
    if (!hasDriveLetter(path) || path.at(0).toLower() != QLatin1Char('c'))
        return false;
    const DriveC drive = driveC();
    bool notFound = false;
    switch (drive.kind) {
    case DriveC::Kind::Missing:
        notFound = true;
        break;
    case DriveC::Kind::Refused:
        return false; // the refusal says where already
    case DriveC::Kind::Image:
        // The image code words its reasons itself: ENOENT's text is a missing file.
        notFound = (error.kind == FileError::Kind::System && error.sysErrno == ENOENT)
            || error.detail == QString::fromLocal8Bit(std::strerror(ENOENT));
        break;
    case DriveC::Kind::WinePrefix:
    case DriveC::Kind::Folder:
        // A missing drive folder counts, as does a looked-up host path that is absent; an empty
        // hostPath counts only through the folder test.
        notFound = !QFileInfo(drive.path).isDir()
            || (!hostPath.isEmpty() && !QFileInfo::exists(hostPath));
        break;
    }
    return notFound;
}

} // namespace DosPath
