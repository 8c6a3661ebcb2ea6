#pragma once

#include <QString>

// What drive C: is on this machine (Linux), and how it was found: what BOOTPAD_DRIVE_C
// names (a folder, a disk image, or an emulator's machine file naming one of those), else
// the Wine prefix's drive. Kept for telling the user where drive C: was looked for.
namespace DosPath {

struct DriveC {
    enum class Kind {
        WinePrefix, // BOOTPAD_DRIVE_C unset: the prefix's dosdevices/c:
        Folder,
        Image,
        Missing, // the folder or image named is not there
        Refused, // a machine file that names no usable drive C:
    };
    Kind kind = Kind::WinePrefix;
    // BOOTPAD_DRIVE_C as set; empty when unset.
    QString variable;
    // The emulator's machine file BOOTPAD_DRIVE_C names ("DOSBox configuration"), or
    // empty.
    QString machine;
    // Drive C:'s folder or disk image (or the prefix's dosdevices/c:).
    QString path;
    // Why the machine file names no drive C:.
    QString reason;
};

DriveC driveC();

// The words saying where drive C: was looked for and what BOOTPAD_DRIVE_C can name, for
// the second line of "Cannot open file" on drive C:.
QString driveCWhere(const DriveC &drive);

// driveCWhere() for a drive-C: path whose file, or drive, was not found (hostPath: where
// it was looked for; reason: why it could not be read); empty for every other failure,
// and where the reason says it already.
QString notFoundOnDriveC(const QString &path, const QString &hostPath, const QString &reason);

} // namespace DosPath
