// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/imageusers.h"

#include "core/file/hostpath.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ImageUsers {

namespace {

QString processName(const QString &pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString name;
    if (comm.open(QIODevice::ReadOnly))
        name = QString::fromUtf8(comm.readAll()).trimmed();
    if (name.isEmpty())
        return QStringLiteral("process %1").arg(pid);
    return QStringLiteral("%1 (process %2)").arg(name, pid);
}

// Whether another process's open file is open for writing or carries a lock (an OFD
// lock, which /proc/locks shows without its owner, is listed in the file's fdinfo).
bool writingOrLocked(const QString &pid, const QString &fd)
{
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid, fd));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("lock:"))
            return true;
        if (line.startsWith("flags:")) {
            bool ok = false;
            const int flags = line.mid(6).trimmed().toInt(&ok, 8);
            if (ok && (flags & O_ACCMODE) != O_RDONLY)
                return true;
        }
    }
    return false;
}

// A process (other than this one) that has the file open for writing or locked.
QString openWriter(const struct stat &image)
{
    const QString self = QString::number(::getpid());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit() || pid == self)
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList fds = QDir(fdDir).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        for (const QString &fd : fds) {
            struct stat st { };
            const QByteArray name = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
            if (::stat(name.constData(), &st) != 0 || st.st_dev != image.st_dev
                || st.st_ino != image.st_ino)
                continue;
            if (writingOrLocked(pid, fd))
                return processName(pid);
        }
    }
    return QString();
}

// A lock on the file held by another process, as /proc/locks lists them:
// "1: OFDLCK ADVISORY  READ  -1 08:01:1234 100 101".
QString lockHolder(const struct stat &image)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString();
    const QString self = QString::number(::getpid());
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(image.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(image.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(image.st_ino));
    for (const QByteArray &raw : locks.readAll().split('\n')) {
        const QStringList fields
            = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A blocked waiter's line has "->" first; the fields then shift by one.
        const int shift = fields.size() > 1 && fields.at(1) == QLatin1String("->") ? 1 : 0;
        if (fields.size() < 6 + shift || fields.at(5 + shift) != id)
            continue;
        const QString pid = fields.at(4 + shift);
        if (pid == self)
            continue;
        if (pid == QLatin1String("-1"))
            return QStringLiteral("another process");
        return processName(pid);
    }
    return QString();
}

// A lock that would stop this process from writing the image, even one /proc/locks does
// not show to us (another namespace).
bool conflictingLock(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    const bool conflict = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return conflict;
}

} // namespace

QString writer(const QString &imagePath)
{
    QByteArray path;
    if (!HostPath::toNative(imagePath, path))
        return QString();
    struct stat image { };
    if (::stat(path.constData(), &image) != 0)
        return QString();
    QString who = openWriter(image);
    if (who.isEmpty())
        who = lockHolder(image);
    if (who.isEmpty() && conflictingLock(path))
        who = QStringLiteral("another process");
    return who;
}

} // namespace ImageUsers
