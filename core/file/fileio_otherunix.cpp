// The file code's Linux-only calls on other Unix systems: no space is reserved ahead.

#include "core/file/fileiounix.h"

namespace FileIO::Unix {

bool reserveSpace(int, qint64)
{
    return true;
}

void releaseSpace(int, off_t, qint64)
{
}

} // namespace FileIO::Unix
