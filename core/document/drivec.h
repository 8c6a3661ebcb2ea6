// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"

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

// Whether reading path failed with error because the file, or drive C: itself, was not
// found on drive C: (hostPath: where the file was looked for), so that the message can
// say where drive C: was looked for. False for every other failure, and for a machine
// file's refusal, which says so itself.
bool notFoundOnDriveC(const QString &path, const QString &hostPath, const FileError &error);

// A C: path refused because BOOTPAD_DRIVE_C names a machine file with no drive C:.
FileError machineFileRefused(const DriveC &drive);

} // namespace DosPath
