// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Who else is using an image file in a way that a change to it could be lost or undo:
// a running emulator keeps the image open for writing and caches its FAT, and QEMU
// also holds OFD locks on its images.
namespace ImageUsers {

// A description of another process that has the image open for writing or holds a lock
// on it ("qemu-system-i386 (process 1234)", or "another process" when it cannot be
// seen); empty when there is none.
QString writer(const QString &imagePath);

} // namespace ImageUsers
