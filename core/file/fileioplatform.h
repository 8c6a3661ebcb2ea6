// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// What the portable file code asks of the platform's own file code.
namespace FileIO::Platform {

// The machine's physical memory in bytes; 0 when it cannot be told.
qint64 physicalMemory();

} // namespace FileIO::Platform
