// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/fileiounix.h"
#include "core/file/imagefileplatform.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImageFilePlatform {

// Passes each save step on to the Unix file layer's step hook.
void step(const char *name)
{
    FileIO::Unix::step(name);
}

bool syncHandle(int handle)
{
    return ::fsync(handle) == 0;
}

void syncFile(const QString &path)
{
    // A failed open is skipped without a word, since nothing is returned.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool canWrite(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool isOurs(const QString &path)
{
    struct stat st { };
    // lstat judges a symbolic link by its own owner, not by its target's.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::getuid();
}

bool processAlive(qint64 pid)
{
    // EPERM means the process exists but may not be signalled by this user, so it still counts as
    // running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace ImageFilePlatform
