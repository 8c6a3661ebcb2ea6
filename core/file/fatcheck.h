// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class FatVolume;

// Whether a FAT volume can be written to without making a damage worse: mtools trusts
// the FAT, so a loop, a cluster two files share or a chain that disagrees with its size
// would have a save overwrite or free what another file still holds. Everything is read
// directly from the image, and nothing is written.
namespace FatCheck {

struct Finding {
    // Empty when the volume is sound; else the check that failed, in short:
    // "boot sector", "media byte", "FAT copies", "loop", "cross-link", "chain length",
    // "free cluster in a chain", "bad cluster number".
    QString check;
    // The entry whose chain failed it, as a path in the volume ("/CONFIG.SYS").
    QString entry;

    bool sound() const { return check.isEmpty(); }
};

// Checks both FAT copies (media bytes, agreement) and the chain of every file and folder
// reachable from the root: each runs from its first cluster to an end mark through
// clusters the FAT gives it and no other entry, and a file's is as long as its size.
Finding check(FatVolume &volume);

} // namespace FatCheck
