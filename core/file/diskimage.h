// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a disk image file holds, told from its content rather than its name: where the
// FAT volume that is drive C: starts, or why the image cannot be used.
namespace DiskImage {

struct Volume {
    // True when a FAT volume was found at offset.
    bool usable = false;
    // The byte offset of the FAT volume's boot sector in the image file.
    qint64 offset = 0;
    // The image's format as the user knows it ("raw FAT", "MBR disk", "fixed VHD",
    // "qcow2", ...).
    QString format;
    // Why the image is refused, with the way out where there is one; empty when usable.
    QString reason;
    // The volume's allocation unit, and whether it is FAT32 (whose root directory grows
    // like any other; FAT12 and FAT16 have a fixed one).
    qint64 clusterBytes = 0;
    bool fat32 = false;
};

// Reads the image's first and last sectors (and the first partition's boot sector) to
// find its FAT volume. Nothing is written.
Volume probe(const QString &hostPath);

} // namespace DiskImage
