// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux calls of the file code: files without a name until they are complete, disk
// space reserved ahead of a write, and writing to disk started early.

#include "core/file/fileiounix.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace FileIO::Unix {

int openUnnamed(const QByteArray &dir)
{
    // Naming the file later goes through /proc, which a bare container may lack.
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

bool linkUnnamed(int fd, const QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

bool reserveSpace(int fd, qint64 size)
{
    if (size <= 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return true;
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
}

void releaseSpace(int fd, off_t oldSize, qint64 reserved)
{
    if (reserved > oldSize)
        ::fallocate(
            fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, oldSize, off_t(reserved) - oldSize);
}

void startWriteback(int fd, off_t offset, off_t length)
{
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

} // namespace FileIO::Unix
