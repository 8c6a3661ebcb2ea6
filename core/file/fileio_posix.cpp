// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations on POSIX systems: opening, reading and writing by the system's own
// calls, so that links, owners, modes and locks are handled exactly.

#include "core/file/fileio.h"

#include "core/file/fileioplatform.h"
#include "core/file/fileiounix.h"
#include "core/file/hostpath.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace FileIO {

namespace {
StepHook g_stepHook = nullptr;
}

void setStepHook(StepHook hook)
{
    g_stepHook = hook;
}

namespace Platform {

qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

} // namespace Platform

namespace Unix {

FileError fail(const QByteArray &path, int err)
{
    return FileError::system(HostPath::fromNative(path), err);
}

void step(const char *name)
{
    if (g_stepHook)
        g_stepHook(name);
}

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

void syncDirectory(const QByteArray &dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAllTo(int fd, Source &source)
{
    source.rewind();
    // One buffer reused for the whole file keeps a large save from touching fresh memory.
    std::vector<char> buffer(1 << 20);
    // The disk writes what came before while the rest is converted and handed over.
    constexpr off_t WritebackStep = 4 << 20;
    off_t written = std::max<off_t>(0, ::lseek(fd, 0, SEEK_CUR));
    off_t handedToDisk = written;
    for (;;) {
        if (written - handedToDisk >= WritebackStep) {
            startWriteback(fd, handedToDisk, written - handedToDisk);
            handedToDisk = written;
        }
        const qsizetype filled = source.read(buffer.data(), qsizetype(buffer.size()));
        if (filled <= 0)
            return true;
        written += filled;
        const char *data = buffer.data();
        qsizetype left = filled;
        while (left > 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            left -= n;
        }
    }
}

bool createTemporary(const QByteArray &dir, const QByteArray &nameTemplate, Temporary &temporary)
{
    temporary = Temporary();
    temporary.name = nameTemplate;
    temporary.fd = openUnnamed(dir);
    temporary.unnamed = temporary.fd >= 0;
    if (!temporary.unnamed)
        temporary.fd = ::mkostemp(temporary.name.data(), O_CLOEXEC);
    // The mode must not depend on the umask: kept copies are told from others' by it.
    if (temporary.fd >= 0 && ::fchmod(temporary.fd, 0600) != 0) {
        const int err = errno;
        discardTemporary(temporary);
        errno = err;
        return false;
    }
    return temporary.fd >= 0;
}

bool nameTemporary(Temporary &temporary)
{
    if (!temporary.unnamed)
        return true;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const qsizetype unique = temporary.name.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (qsizetype i = unique; i < temporary.name.size(); ++i)
            temporary.name[i] = letters[QRandomGenerator::global()->bounded(62)];
        if (linkUnnamed(temporary.fd, temporary.name)) {
            temporary.unnamed = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void discardTemporary(Temporary &temporary)
{
    if (!temporary.unnamed && !temporary.name.isEmpty())
        ::unlink(temporary.name.constData());
    if (temporary.fd >= 0)
        ::close(temporary.fd);
    temporary = Temporary();
}

qint64 sizeOf(Source &source)
{
    source.rewind();
    std::vector<char> buffer(1 << 16);
    qint64 total = 0;
    for (qsizetype n; (n = source.read(buffer.data(), qsizetype(buffer.size()))) > 0;)
        total += n;
    return total;
}

} // namespace Unix

using namespace Unix;

namespace {

// Temporary files of ours are named so; anything else in the directory is never touched.
const QByteArray kTempPrefix = QByteArrayLiteral(".bootpad-");
constexpr int kTempSuffixLength = 6;
// A leftover this recent may belong to a save that has made it and not yet locked it.
constexpr time_t kAbandonedAfterSeconds = 60;

bool toNative(const QString &hostPath, QByteArray &path)
{
    return HostPath::toNative(hostPath, path) && !path.isEmpty();
}

// Follows the symbolic links of every part of path to the name they finally lead to,
// whether or not a file of that name exists yet (so that a save through a dangling link
// creates the link's target). The result is absolute. A link that mayFollowLink refuses,
// wherever it stands in the path, fails with EACCES and sets refused.
bool resolveLinks(QByteArray &path, bool *refused = nullptr);

// The refusal of a file that is not a regular one (nor a folder), naming what it is.
FileError notRegularFile(const QByteArray &path, mode_t mode)
{
    const char *kind = S_ISFIFO(mode) ? "FIFO"
        : S_ISSOCK(mode)              ? "socket"
        : S_ISCHR(mode)               ? "character device"
        : S_ISBLK(mode)               ? "block device"
                                      : "";
    FileError error = FileError::of(FileError::Kind::NotRegularFile, HostPath::fromNative(path));
    error.detail = QLatin1String(kind);
    return error;
}

// Opens a regular file for reading, never anything else: opening a FIFO or a device
// could block, have effects of its own, or give bytes without end.
int openRegularForReading(const QString &hostPath)
{
    QByteArray path;
    if (!toNative(hostPath, path) || !resolveLinks(path))
        return -1;
    struct stat st { };
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The name may have been replaced between the two looks.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Pieces small enough to stay in the processor's cache while the sink works on them.
constexpr qsizetype kReadPiece = 256 * 1024;

ReadStatus readOpened(int fd, qint64 maxBytes, Sink &sink)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return ReadStatus::CannotOpen;
    if (st.st_size > maxBytes)
        return ReadStatus::TooLarge;
    sink.begin(st.st_size);
    std::vector<char> piece(static_cast<size_t>(kReadPiece));
    // To the end of the file, whatever its size said: it may have grown meanwhile, or be
    // one of the files whose size is 0 until they are read. The limit holds all the same.
    qint64 total = 0;
    for (;;) {
        if (sink.full())
            return ReadStatus::TooLarge;
        const ssize_t got = ::read(fd, piece.data(), size_t(kReadPiece));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ReadStatus::CannotOpen;
        if (got == 0)
            return ReadStatus::Ok;
        total += got;
        if (total > maxBytes)
            return ReadStatus::TooLarge;
        sink.append(QByteArrayView(piece.data(), got));
    }
}

// Collects the pieces into one array.
class BytesSink : public Sink {
public:
    void begin(qint64 size) override { m_bytes.reserve(qsizetype(size)); }
    void append(QByteArrayView piece) override { m_bytes.append(piece); }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Whether a link may be followed where it lies. In a sticky folder anyone may write
// (like /tmp), a link planted by another user would turn our save into a write to a
// file of their choosing; as the kernel does for its own opens, such a link is followed
// only when we or the folder's owner own it.
bool mayFollowLink(const QByteArray &link, const struct stat &linkStat)
{
    struct stat dir { };
    if (::stat(directoryOf(link).constData(), &dir) != 0)
        return false;
    const bool sharedSticky = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !sharedSticky || linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
}

// What the symbolic link at path (st its lstat) holds; false when it cannot be read.
bool readLinkTarget(const QByteArray &path, const struct stat &st, QByteArray &target)
{
    target = QByteArray(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
    if (n < 0 || n >= target.size())
        return false;
    target.truncate(n);
    return true;
}

// A read-only file is refused even for root, as a read-only attribute would be.
bool userMayWrite(const QByteArray &path, const struct stat &st)
{
    if (::access(path.constData(), W_OK) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool isTemporaryName(const char *name)
{
    const size_t length = std::strlen(name);
    return length == size_t(kTempPrefix.size() + kTempSuffixLength)
        && std::strncmp(name, kTempPrefix.constData(), size_t(kTempPrefix.size())) == 0;
}

// Removes one temporary file of ours when the save that wrote it is gone: it is ours, not
// just made, and nobody holds the lock a writing save keeps on it.
void removeIfAbandoned(int dirFd, const char *name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st { };
    struct stat now { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && ::time(nullptr) - st.st_mtime >= kAbandonedAfterSeconds
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino
        && now.st_dev == st.st_dev) {
        ::unlinkat(dirFd, name, 0);
    }
    ::close(fd);
}

void removeAbandonedTemporaries(const QByteArray &dir)
{
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    while (const dirent *entry = ::readdir(d)) {
        if (isTemporaryName(entry->d_name))
            removeIfAbandoned(::dirfd(d), entry->d_name);
    }
    ::closedir(d);
}

bool wantedAttribute(const char *name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0;
}

// Gives the new file the old one's user attributes and access control list. Best
// effort: a file system without them, or an attribute we may not set, is no reason to
// refuse the save.
void copyAttributes(const QByteArray &from, int toFd)
{
    const ssize_t listSize = ::listxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return;
    std::vector<char> names(size_t(listSize) + 1, '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), names.size() - 1);
    if (got <= 0)
        return;
    for (const char *name = names.data(); name < names.data() + got;
         name += std::strlen(name) + 1) {
        if (!wantedAttribute(name))
            continue;
        const ssize_t size = ::getxattr(from.constData(), name, nullptr, 0);
        if (size < 0)
            continue;
        std::vector<char> value(size_t(size) + 1);
        const ssize_t n = ::getxattr(from.constData(), name, value.data(), value.size());
        if (n >= 0)
            ::fsetxattr(toFd, name, value.data(), size_t(n), 0);
    }
}

// Gives the new file the old one's owner, then its mode: changing the owner clears a
// setgid bit, so the mode comes last. False when the owner cannot be given back.
bool copyOwnerAndMode(int fd, const struct stat *old)
{
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0;
    }
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid())
        && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        errno = EPERM;
        return false;
    }
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

// Writes a temporary file beside path and renames it over path. Sets couldNotStart when
// the temporary file cannot be made, or could not belong to the file's owner, so that
// the caller may write in place instead.
FileError replaceAtomically(
    const QByteArray &path, Source &source, const struct stat *old, bool *couldNotStart)
{
    const QByteArray dir = directoryOf(path);
    removeAbandonedTemporaries(dir);
    Temporary temporary;
    if (!createTemporary(
            dir, dir + '/' + kTempPrefix + QByteArray(kTempSuffixLength, 'X'), temporary)) {
        *couldNotStart = true;
        return fail(path, errno);
    }
    const int fd = temporary.fd;
    // Held while we write: a later save tells a leftover of a killed save by its free lock.
    ::flock(fd, LOCK_EX | LOCK_NB);
    bool ok = writeAllTo(fd, source);
    int err = errno;
    if (ok && old)
        copyAttributes(path, fd);
    if (ok && !copyOwnerAndMode(fd, old)) {
        discardTemporary(temporary);
        *couldNotStart = old != nullptr;
        return fail(path, EPERM);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    step("temporary-written");
    if (ok && !nameTemporary(temporary)) {
        ok = false;
        err = errno;
    }
    if (ok) {
        temporary.fd = -1;
        if (::close(fd) != 0) {
            ok = false;
            err = errno;
        }
    }
    if (ok && ::rename(temporary.name.constData(), path.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        discardTemporary(temporary);
        return fail(path, err);
    }
    syncDirectory(dir);
    return {};
}

} // namespace

FileStamp stamp(const QString &hostPath)
{
    QByteArray path;
    if (!toNative(hostPath, path))
        return FileStamp();
    struct stat st { };
    if (!resolveLinks(path) || ::stat(path.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileStamp::missing() : FileStamp();
    FileStamp stamp;
    stamp.state = FileStamp::State::Present;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

ReadStatus readInto(const QString &hostPath, qint64 maxBytes, Sink &sink)
{
    const int fd = openRegularForReading(hostPath);
    if (fd < 0)
        return ReadStatus::CannotOpen;
    ReadStatus status;
    try {
        status = readOpened(fd, maxBytes, sink);
    } catch (const std::bad_alloc &) {
        // Memory ran out: as for a file too large to hold, the document stays as it was.
        status = ReadStatus::TooLarge;
    }
    ::close(fd);
    return status;
}

ReadStatus readAll(const QString &hostPath, qint64 maxBytes, QByteArray &out)
{
    BytesSink sink;
    const ReadStatus status = readInto(hostPath, maxBytes, sink);
    if (status == ReadStatus::Ok)
        out = sink.take();
    return status;
}

FileError readRefusal(const QString &hostPath)
{
    QByteArray path;
    if (!toNative(hostPath, path))
        return {};
    bool refusedLink = false;
    if (!resolveLinks(path, &refusedLink))
        return refusedLink ? FileError::of(FileError::Kind::LinkRefused, hostPath) : FileError();
    struct stat st { };
    if (::stat(path.constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return {};
    return notRegularFile(path, st.st_mode);
}

bool canOpenForReading(const QString &hostPath)
{
    const int fd = openRegularForReading(hostPath);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

FileError writeFile(const QString &hostPath, Source &source)
{
    QByteArray path;
    if (!toNative(hostPath, path))
        return FileError::system(hostPath, ENOENT);
    // Write through a symbolic link to the file it names.
    bool refusedLink = false;
    if (!resolveLinks(path, &refusedLink)) {
        FileError error = fail(path, errno);
        if (refusedLink)
            error.kind = FileError::Kind::LinkRefused;
        return error;
    }

    struct stat st { };
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return fail(path, EISDIR);
        // Writing into a FIFO or a device could block or reach hardware.
        if (!S_ISREG(st.st_mode))
            return notRegularFile(path, st.st_mode);
        if (!userMayWrite(path, st))
            return fail(path, EACCES);
        if (st.st_nlink > 1)
            return writeInPlace(path, source);
    }
    bool couldNotStart = false;
    const FileError error = replaceAtomically(path, source, exists ? &st : nullptr, &couldNotStart);
    if (!error.isError()) {
        removeLeftoverCopies(path);
        return error;
    }
    if (exists && couldNotStart)
        return writeInPlace(path, source);
    return error;
}

namespace {

// Splits a path into the stack of its components, the first on top.
void pushComponents(const QByteArray &path, QList<QByteArray> &pending)
{
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (!parts[i].isEmpty() && parts[i] != ".")
            pending.append(parts[i]);
    }
}

// The absolute name path reaches, every link followed; with refused given, a link that
// mayFollowLink refuses fails the walk with EACCES and sets it.
bool resolveNative(const QByteArray &path, QByteArray &out, bool *refused)
{
    QByteArray resolved; // absolute, without a trailing slash: empty is the root
    if (!path.startsWith('/')) {
        char *cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return false;
        resolved = cwd;
        std::free(cwd);
        if (resolved == "/")
            resolved.clear();
    }
    QList<QByteArray> pending;
    pushComponents(path, pending);
    int links = 0;
    bool missing = false; // nothing exists below a missing name
    while (!pending.isEmpty()) {
        const QByteArray part = pending.takeLast();
        if (part == "..") {
            resolved.truncate(std::max<qsizetype>(0, resolved.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = resolved + '/' + part;
        struct stat st { };
        if (!missing && ::lstat(next.constData(), &st) != 0)
            missing = true;
        if (missing || !S_ISLNK(st.st_mode)) {
            resolved = next;
            continue;
        }
        if (refused && !mayFollowLink(next, st)) {
            *refused = true;
            errno = EACCES;
            return false;
        }
        if (++links > 40) {
            errno = ELOOP;
            return false;
        }
        QByteArray target;
        if (!readLinkTarget(next, st, target))
            return false;
        if (target.startsWith('/'))
            resolved.clear();
        pushComponents(target, pending);
    }
    out = resolved.isEmpty() ? QByteArray("/") : resolved;
    return true;
}

bool resolveLinks(QByteArray &path, bool *refused)
{
    QByteArray resolved;
    bool refusedHere = false;
    if (!resolveNative(path, resolved, &refusedHere)) {
        if (refused)
            *refused = refusedHere;
        return false;
    }
    path = resolved;
    return true;
}

} // namespace

QString resolvedPath(const QString &hostPath)
{
    QByteArray path;
    QByteArray resolved;
    if (!toNative(hostPath, path) || !resolveNative(path, resolved, nullptr))
        return QString();
    return HostPath::fromNative(resolved);
}

FileError createNew(const QString &hostPath)
{
    QByteArray path;
    if (!toNative(hostPath, path))
        return FileError::system(hostPath, ENOENT);
    // The folder is reached by the rule for links; the name itself, even a dangling
    // link, is never followed (O_EXCL).
    QByteArray dir = directoryOf(path);
    bool refusedLink = false;
    if (!resolveLinks(dir, &refusedLink)) {
        FileError error = fail(path, errno);
        if (refusedLink)
            error.kind = FileError::Kind::LinkRefused;
        return error;
    }
    path = (dir == "/" ? QByteArray() : dir) + '/' + baseNameOf(path);
    const int fd = ::open(
        path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(path, errno);
    ::close(fd);
    return {};
}

} // namespace FileIO
