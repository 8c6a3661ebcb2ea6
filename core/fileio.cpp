/*
 * Reads whole files within a size limit and writes files from a rewindable Source so that a failed
 * save leaves the old file in place. On Unix, writeFile resolves a symbolic link, stats the target
 * and then picks a path. By default it writes a synced temporary file beside the target and
 * renames it over it. It writes in place instead for devices and other non-regular files, for
 * files with other hard links, and when the temporary file cannot be made or given the owner.
 * Every write path rewinds the source first, because an in-place write may follow a replace that
 * already consumed part of it. Elsewhere, QSaveFile does the replacing.
 */
#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileIO {

qsizetype BytesSource::read(char *buffer, qsizetype capacity)
{
    // Copies what is left, up to capacity: with 5 bytes, position 3 and capacity 4, it copies 2
    // and the next call returns 0, ending the writer's loop.
    const qsizetype n = std::min(capacity, m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

bool writeFile(const QString &hostPath, const QByteArray &bytes, QString *reason)
{
    BytesSource source(bytes);
    return writeFile(hostPath, source, reason);
}

ReadStatus readAll(const QString &hostPath, qint64 maxBytes, QByteArray &out)
{
    QFile file(hostPath);
    const QFileInfo info(hostPath);
    if (hostPath.isEmpty() || info.isDir() || !file.open(QIODevice::ReadOnly))
        return ReadStatus::CannotOpen;
    const qint64 size = file.size();
    if (size > maxBytes)
        return ReadStatus::TooLarge;
    QByteArray bytes;
    // A pipe or similar device gives no usable size, so one byte beyond the limit is asked for:
    // with maxBytes 10, getting 11 bytes proves the file too large.
    if (file.isSequential()) {
        bytes = file.read(maxBytes + 1);
        if (bytes.size() > maxBytes)
            return ReadStatus::TooLarge;
    } else {
        bytes.resize(size);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = file.read(bytes.data() + done, size - done);
            // A short or failed read ends the loop; a real error is caught by the error() check
            // below.
            if (got <= 0)
                break;
            done += got;
        }
        // The file may have shrunk while we read it; keep what is really there.
        bytes.truncate(done);
    }
    if (file.error() != QFileDevice::NoError)
        return ReadStatus::CannotOpen;
    out = std::move(bytes);
    return ReadStatus::Ok;
}

bool canOpenForReading(const QString &hostPath)
{
    if (hostPath.isEmpty() || QFileInfo(hostPath).isDir())
        return false;
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly);
}

qint64 defaultMaxFileSize()
{
#ifdef Q_OS_UNIX
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // With 16 GiB of memory this allows files up to about 1.6 GiB; when sysconf fails, 512 MiB is
    // used.
    if (pages > 0 && pageSize > 0) {
        // The editor holds several copies of the text in UTF-16 and its layout; a
        // tenth of the memory keeps the whole program well inside it.
        return qint64(pages) * pageSize / 10;
    }
#endif
    return qint64(512) * 1024 * 1024;
}

#ifdef Q_OS_UNIX

namespace {

QString systemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool fail(QString *reason, int err)
{
    if (reason)
        *reason = systemReason(err);
    return false;
}

bool writeAllTo(int fd, Source &source)
{
    // Rewound so that a second attempt after a failed replace starts from the first byte again.
    source.rewind();
    // One buffer reused for the whole file keeps a large save from touching fresh memory.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qsizetype filled = source.read(buffer.data(), qsizetype(buffer.size()));
        if (filled <= 0)
            return true;
        const char *data = buffer.data();
        qsizetype left = filled;
        while (left > 0) {
            // write() may take fewer bytes than asked, so the rest of the chunk is written until
            // none is left; EINTR retries the same chunk.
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

// A read-only file is refused even for root, as a read-only attribute would be.
bool userMayWrite(const QByteArray &path, const struct stat &st)
{
    // access() passes for root on nearly any file, so the mode bits are checked too: a file with
    // no write bit at all is refused.
    if (::access(path.constData(), W_OK) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool writeInPlace(const QByteArray &path, Source &source, QString *reason)
{
    // O_TRUNC discards the old content before the new is written, so this path is only taken where
    // a rename cannot keep the file whole.
    const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return fail(reason, errno);
    const bool ok = writeAllTo(fd, source) && ::fsync(fd) == 0;
    // errno is kept before close(), which could overwrite it.
    const int err = errno;
    ::close(fd);
    return ok ? true : fail(reason, err);
}

QByteArray directoryOf(const QByteArray &path)
{
    // "a.txt" gives ".", "/a" gives "/", and "/x/y" gives "/x".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Writes a temporary file beside path and renames it over path. Returns false with
// errno kept when the temporary file cannot be made, so that the caller may fall back.
bool replaceAtomically(const QByteArray &path, Source &source, const struct stat *old,
    bool *couldNotStart, QString *reason)
{
    const QByteArray dir = directoryOf(path);
    // The temporary file is in the target's own directory, because rename() cannot move a file to
    // another file system.
    QByteArray tmpl = dir + "/.bootpad-XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        *couldNotStart = true;
        return fail(reason, errno);
    }
    bool ok = writeAllTo(fd, source);
    if (ok && old) {
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
        // When the owner cannot be kept, the caller is told to write in place, which keeps the
        // file's owner.
        if (ok && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // The replacement could not belong to the file's owner: write in place instead.
            ::close(fd);
            ::unlink(tmpl.constData());
            *couldNotStart = true;
            return false;
        }
    } else if (ok) {
        // umask cannot be read without setting it, so it is set and restored; with 022 a new file
        // gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd, 0666 & ~mask) == 0;
    }
    // Synced before the rename so that the name never points at data not yet on disk.
    ok = ok && ::fsync(fd) == 0;
    int err = errno;
    // close() may report a write error that surfaced late, so its failure also cancels the rename.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmpl.constData(), path.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmpl.constData());
        return fail(reason, err);
    }
    return true;
}

} // namespace

bool writeFile(const QString &hostPath, Source &source, QString *reason)
{
    if (hostPath.isEmpty())
        return fail(reason, ENOENT);
    QByteArray path = QFile::encodeName(hostPath);
    // Write through a symbolic link to the file it names.
    const QString target = QFileInfo(hostPath).canonicalFilePath();
    if (!target.isEmpty())
        path = QFile::encodeName(target);

    struct stat st { };
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return fail(reason, EISDIR);
        // Renaming over a device or FIFO would replace the node itself instead of writing to it.
        if (!S_ISREG(st.st_mode))
            return writeInPlace(path, source, reason);
        if (!userMayWrite(path, st))
            return fail(reason, EACCES);
        // A rename would cut this name off from the file's other links, which would keep the old
        // content.
        if (st.st_nlink > 1)
            return writeInPlace(path, source, reason);
    }
    bool couldNotStart = false;
    if (replaceAtomically(path, source, exists ? &st : nullptr, &couldNotStart, reason))
        return true;
    // Only an existing file may fall back; a new file that cannot be made in its directory simply
    // fails.
    if (exists && couldNotStart)
        return writeInPlace(path, source, reason);
    return false;
}

bool createNew(const QString &hostPath)
{
    if (hostPath.isEmpty())
        return false;
    // O_EXCL makes open fail when anything already has that name, a dangling symbolic link
    // included.
    const int fd = ::open(
        QFile::encodeName(hostPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

#else

bool writeFile(const QString &hostPath, Source &source, QString *reason)
{
    QSaveFile file(hostPath);
    bool ok = file.open(QIODevice::WriteOnly);
    source.rewind();
    std::vector<char> buffer(1 << 20);
    for (qsizetype n; ok && (n = source.read(buffer.data(), qsizetype(buffer.size()))) > 0;)
        ok = file.write(buffer.data(), n) == n;
    // Without a successful commit() QSaveFile leaves the existing file untouched.
    if (!ok || !file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

bool createNew(const QString &hostPath)
{
    QFile file(hostPath);
    return !hostPath.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

#endif

} // namespace FileIO
