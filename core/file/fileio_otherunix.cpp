// SPDX-License-Identifier: GPL-3.0-or-later
// The file code's Linux-only calls on other Unix systems: temporary files are named
// from the start, no space is reserved ahead, and the final sync does all the writing
// to disk.

#include "core/file/fileiounix.h"

#include <cerrno>

namespace FileIO::Unix {

int openUnnamed(const QByteArray &)
{
    errno = EOPNOTSUPP;
    return -1;
}

bool linkUnnamed(int, const QByteArray &)
{
    errno = EOPNOTSUPP;
    return false;
}

bool reserveSpace(int, qint64)
{
    return true;
}

void releaseSpace(int, off_t, qint64)
{
}

void startWriteback(int, off_t, off_t)
{
}

} // namespace FileIO::Unix
