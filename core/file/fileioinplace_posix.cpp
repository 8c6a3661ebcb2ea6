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
// Keeps a copy's name in the cache folder within the longest name a folder takes.
constexpr qsizetype kCachedBaseLength = 100;

// $XDG_CACHE_HOME/bootpad, or ~/.cache/bootpad.
QByteArray cacheFolder()
{
    const QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    if (xdg.startsWith('/'))
        return xdg + "/bootpad";
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QByteArray() : home + "/.cache/bootpad";
}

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

// The names of the copies of a file: beside it, and in the cache folder (there named
// after a digest of the file's full path, which one folder holds for every file).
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

// Creates the file for a copy named name, or name-XXXXXX when a copy of that name is
// already there (a killed save's, which must not be overwritten).
int createCopyFile(QByteArray &name)
{
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    name += "-XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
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

// Makes a synced copy of the open file fd at name (or name-XXXXXX); false with err set
// when it cannot be made there.
bool copyTo(int fd, const QByteArray &name, Copy &copy, int &err)
{
    copy.name = name;
    copy.fd = createCopyFile(copy.name);
    if (copy.fd < 0) {
        err = errno;
        return false;
    }
    ::flock(copy.fd, LOCK_EX | LOCK_NB);
    if (!copyBytes(fd, copy.fd) || ::fsync(copy.fd) != 0) {
        err = errno;
        ::unlink(copy.name.constData());
        ::close(copy.fd);
        copy.fd = -1;
        return false;
    }
    syncDirectory(directoryOf(copy.name));
    return true;
}

// Makes a copy of the open file fd beside path, or in the cache folder where the file's
// own folder takes no new file or has no room for it. The copy stays locked while the
// save runs.
bool makeCopy(int fd, const QByteArray &path, Copy &copy, int &err)
{
    if (copyTo(fd, copyNameBeside(path), copy, err))
        return true;
    const QByteArray folder = cacheFolder();
    return !folder.isEmpty() && makeFolders(folder)
        && copyTo(fd, folder + '/' + cachedCopyStem(path), copy, err);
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
    if (remove)
        ::unlink(copy.name.constData());
    ::close(copy.fd);
}

// Whether name is a copy of base: base.bootpad-old or base.bootpad-old-XXXXXX.
bool isCopyName(const QByteArray &name, const QByteArray &stem)
{
    return name == stem
        || (name.size() == stem.size() + kUniqueLength && name.startsWith(stem + '-'));
}

// A copy nobody holds locked was left by a save that did not finish.
bool isAbandoned(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    const bool abandoned
        = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return abandoned;
}

void collectCopies(const QByteArray &dir, const QByteArray &stem, QStringList &found)
{
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(d)) {
        const QByteArray name(entry->d_name);
        if (isCopyName(name, stem))
            names.append(dir + '/' + name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names) {
        if (isAbandoned(name))
            found.append(HostPath::fromNative(name));
    }
}

} // namespace

namespace Unix {

bool writeInPlace(const QByteArray &path, Source &source, QString *reason)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(reason, errno);
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(reason, EINVAL);
    }
    const qint64 size = sizeOf(source);
    int err = 0;
    Copy copy;
    if (!reserveSpace(fd, size)) {
        err = errno;
        ::close(fd);
        return fail(reason, err);
    }
    if (!makeCopy(fd, path, copy, err)) {
        releaseSpace(fd, st.st_size, size);
        ::close(fd);
        return fail(reason, err);
    }
    step("copy-made");
    if (writeNewContent(fd, source, size)) {
        ::close(fd);
        finishCopy(copy, true);
        return true;
    }
    err = errno;
    const bool restored = restoreOldContent(copy.fd, fd, st.st_size);
    ::close(fd);
    finishCopy(copy, restored);
    fail(reason, err);
    if (!restored && reason)
        *reason
            += QStringLiteral("\nThe old content is kept in ") + HostPath::fromNative(copy.name);
    return false;
}

} // namespace Unix

QStringList leftoverCopies(const QString &hostPath)
{
    QByteArray path;
    if (!HostPath::toNative(hostPath, path) || path.isEmpty())
        return {};
    if (char *real = ::realpath(path.constData(), nullptr)) {
        path = real;
        std::free(real);
    }
    QStringList found;
    collectCopies(directoryOf(path), baseNameOf(path) + kCopySuffix, found);
    const QByteArray folder = cacheFolder();
    if (!folder.isEmpty())
        collectCopies(folder, cachedCopyStem(path), found);
    return found;
}

} // namespace FileIO
