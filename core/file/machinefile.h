// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An emulator's own description of a machine, read (never written) for the drive C: it
// names: a DOSBox, DOSBox-X or DOSBox Staging configuration (what its [autoexec] section
// mounts as C:), an 86Box or PCem machine configuration (its first hard disk), or a
// VirtualBox machine (.vbox: the disk attached first to its first storage controller with
// a hard disk, in the machine's current state). The file is told by its content.
namespace MachineFile {

struct DriveC {
    enum class Kind {
        // Not a machine file this reader knows (a disk image, say).
        NotMachineFile,
        // path names drive C:: a folder or a disk image file.
        Found,
        // A machine file that names no drive C: that can be used; reason says why.
        Refused,
    };
    Kind kind = Kind::NotMachineFile;
    // "DOSBox configuration", "86Box configuration", "PCem configuration",
    // "VirtualBox machine".
    QString emulator;
    QString path;
    QString reason;
};

// What file, a machine file or not, names as drive C:. Relative paths are taken from the
// machine file's folder, "~" from HOME.
DriveC driveC(const QString &file);

} // namespace MachineFile
