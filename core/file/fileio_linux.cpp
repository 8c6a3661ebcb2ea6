// The Linux calls of the file code: reserving disk space ahead of a write.

#include "core/file/fileiounix.h"

#include <cerrno>
#include <fcntl.h>

namespace FileIO::Unix {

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

} // namespace FileIO::Unix
