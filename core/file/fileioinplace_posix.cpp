// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file in place, for the files a rename cannot replace: one with other hard
// links, one whose owner a new file could not get, one in a directory we may not write.
// The old content must survive whatever happens: the space for the new content is
// reserved before the first old byte is touched, and a synced copy of the old content
// is kept, locked, until the new content is written and synced.

#include "core/file/fileio.h"

#include "core/file/fileiounix.h"
#include "core/file/hostpath.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileIO {

namespace {

using namespace Unix;

const QByteArray kCopySuffix = QByteArrayLiteral(".bootpad-old");
constexpr int kUniqueLength = 7; // "-XXXXXX"
// The mode of every copy we make; others are not ours.
constexpr mode_t kCopyMode = 0600;
// Keeps a copy's name in the cache folder within the longest name a folder takes.
constexpr qsizetype kCachedBaseLength = 100;

bool makeFolders(const QByteArray &dir)
{
    for (qsizetype slash = dir.indexOf('/', 1);; slash = dir.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? dir : dir.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

// The name of a file's copy beside it, and in the cache folder (there named after a
// digest of the file's full path, which one folder holds for every file).
QByteArray copyNameBeside(const QByteArray &path)
{
    return path + kCopySuffix;
}

QByteArray cachedCopyStem(const QByteArray &path)
{
    QByteArray absolute = path;
    if (char *real = ::realpath(path.constData(), nullptr)) {
        absolute = real;
        std::free(real);
    }
    const QByteArray key
        = QCryptographicHash::hash(absolute, QCryptographicHash::Sha1).toHex().left(16);
    return key + '-' + baseNameOf(path).left(kCachedBaseLength) + kCopySuffix;
}

// Where a copy of path may be: beside it first, then in the cache folder.
QList<QByteArray> copyNames(const QByteArray &path)
{
    QList<QByteArray> names{copyNameBeside(path)};
    const QByteArray folder = QFile::encodeName(cacheFolder());
    if (!folder.isEmpty())
        names.append(folder + '/' + cachedCopyStem(path));
    return names;
}

// Copies are ours when they are regular files of ours, with one name and the mode we
// give them: a file someone else put at such a name is never reported, used or removed.
bool isOurCopy(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == kCopyMode
        && st.st_nlink == 1;
}

} // namespace

bool isOurKeptCopy(const QString &hostPath)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(hostPath).constData(), &st) == 0 && isOurCopy(st);
}

namespace {

enum class CopyState { None, Abandoned, InUse, NotOurs };

// What is at a copy's name. A copy of ours nobody holds locked was left by a save that
// did not finish; a locked one belongs to a save still running.
CopyState copyState(const QByteArray &name, struct stat *found = nullptr)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? CopyState::None : CopyState::NotOurs;
    struct stat st { };
    CopyState state = CopyState::NotOurs;
    if (::fstat(fd, &st) == 0 && isOurCopy(st))
        state = ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? CopyState::Abandoned : CopyState::InUse;
    ::close(fd);
    if (found)
        *found = st;
    return state;
}

// Removes an abandoned copy of ours at name, checking under its lock that the name
// still leads to it.
void removeIfAbandoned(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st { };
    struct stat now { };
    if (::fstat(fd, &st) == 0 && isOurCopy(st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::lstat(name.constData(), &now) == 0 && now.st_ino == st.st_ino
        && now.st_dev == st.st_dev) {
        ::unlink(name.constData());
    }
    ::close(fd);
}

// Removes what a save killed while it named a copy left: name-XXXXXX files of ours.
void removeUnfinishedCopies(const QByteArray &name)
{
    const QByteArray dir = directoryOf(name);
    const QByteArray stem = baseNameOf(name) + '-';
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    QList<QByteArray> found;
    while (const dirent *entry = ::readdir(d)) {
        const QByteArray entryName(entry->d_name);
        if (entryName.size() == stem.size() + kUniqueLength - 1 && entryName.startsWith(stem))
            found.append(dir + '/' + entryName);
    }
    ::closedir(d);
    for (const QByteArray &unfinished : found)
        removeIfAbandoned(unfinished);
}

bool copyBytes(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return false;
            done += w;
        }
    }
}

struct Copy {
    QByteArray name;
    int fd = -1;
};

// Makes a synced copy of the open file fd at name, replacing an older copy there: the
// newest complete copy is the one worth keeping. It gets its name only once it is
// complete. False with err set when it cannot be made there.
bool copyTo(int fd, const QByteArray &name, Copy &copy, int &err)
{
    if (copyState(name) == CopyState::InUse) {
        err = EBUSY;
        return false;
    }
    Temporary temporary;
    if (!createTemporary(directoryOf(name), name + "-XXXXXX", temporary)) {
        err = errno;
        return false;
    }
    ::flock(temporary.fd, LOCK_EX | LOCK_NB);
    if (!copyBytes(fd, temporary.fd) || ::fsync(temporary.fd) != 0 || !nameTemporary(temporary)
        || ::rename(temporary.name.constData(), name.constData()) != 0) {
        err = errno;
        discardTemporary(temporary);
        return false;
    }
    copy.name = name;
    copy.fd = temporary.fd;
    syncDirectory(directoryOf(name));
    return true;
}

// Makes a copy of the open file fd beside path, or in the cache folder where the file's
// own folder takes no new file or has no room for it; any other copy of the file goes.
// The copy stays locked while the save runs.
bool makeCopy(int fd, const QByteArray &path, Copy &copy, int &err)
{
    const QList<QByteArray> names = copyNames(path);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0 && !makeFolders(directoryOf(names[i])))
            continue;
        if (!copyTo(fd, names[i], copy, err))
            continue;
        for (const QByteArray &name : names) {
            if (name != copy.name)
                removeIfAbandoned(name);
            removeUnfinishedCopies(name);
        }
        return true;
    }
    return false;
}

bool writeNewContent(int fd, Source &source, qint64 size)
{
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAllTo(fd, source))
        return false;
    step("in-place-written");
    return ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
}

bool restoreOldContent(int copyFd, int fd, off_t size)
{
    return copyBytes(copyFd, fd) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

void finishCopy(Copy &copy, bool remove)
{
    struct stat mine { };
    struct stat there { };
    // Only while the name still leads to this copy.
    if (remove && ::fstat(copy.fd, &mine) == 0 && ::lstat(copy.name.constData(), &there) == 0
        && mine.st_ino == there.st_ino && mine.st_dev == there.st_dev) {
        ::unlink(copy.name.constData());
    }
    ::close(copy.fd);
}

} // namespace

namespace Unix {

FileError writeInPlace(const QByteArray &path, Source &source)
{
    // The name was resolved already: a link put there since is not followed.
    const int fd
        = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return fail(path, errno);
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path, EINVAL);
    }
    const qint64 size = sizeOf(source);
    int err = 0;
    Copy copy;
    if (!reserveSpace(fd, size)) {
        err = errno;
        ::close(fd);
        return fail(path, err);
    }
    if (!makeCopy(fd, path, copy, err)) {
        releaseSpace(fd, st.st_size, size);
        ::close(fd);
        return fail(path, err);
    }
    step("copy-made");
    if (writeNewContent(fd, source, size)) {
        ::close(fd);
        finishCopy(copy, true);
        return {};
    }
    err = errno;
    const bool restored = restoreOldContent(copy.fd, fd, st.st_size);
    ::close(fd);
    finishCopy(copy, restored);
    FileError error = fail(path, err);
    if (!restored)
        error.keptOldContent.append(HostPath::fromNative(copy.name));
    return error;
}

void removeLeftoverCopies(const QByteArray &path)
{
    for (const QByteArray &name : copyNames(path))
        removeIfAbandoned(name);
}

} // namespace Unix

QString leftoverCopy(const QString &hostPath)
{
    QByteArray path;
    if (!HostPath::toNative(hostPath, path) || path.isEmpty())
        return {};
    if (char *real = ::realpath(path.constData(), nullptr)) {
        path = real;
        std::free(real);
    }
    QByteArray newest;
    struct timespec newestTime { };
    for (const QByteArray &name : copyNames(path)) {
        struct stat st { };
        if (copyState(name, &st) != CopyState::Abandoned)
            continue;
        if (newest.isEmpty() || st.st_mtim.tv_sec > newestTime.tv_sec
            || (st.st_mtim.tv_sec == newestTime.tv_sec
                && st.st_mtim.tv_nsec > newestTime.tv_nsec)) {
            newest = name;
            newestTime = st.st_mtim;
        }
    }
    return newest.isEmpty() ? QString() : HostPath::fromNative(newest);
}

} // namespace FileIO
