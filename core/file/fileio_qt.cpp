// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations where no POSIX calls are to be had, through Qt's own file classes.

#include "core/file/fileio.h"

#include "core/file/fileioplatform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <new>
#include <vector>

namespace FileIO {

// Does nothing: no step hook is stored, so no step is ever reported.
void setStepHook(StepHook)
{
}

FileError readRefusal(const QString &)
{
    return {};
}

FileStamp stamp(const QString &hostPath)
{
    const QFileInfo info(hostPath);
    // An empty path yields the default (unknown) stamp rather than a missing one; device and inode
    // stay unset, so stamps differ only by size and modification time.
    if (hostPath.isEmpty())
        return FileStamp();
    if (!info.exists())
        return FileStamp::missing();
    FileStamp stamp;
    stamp.state = FileStamp::State::Present;
    stamp.size = info.size();
    // Qt gives milliseconds, so the last six digits are always zero: 1500 ms becomes 1500000000
    // ns.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return stamp;
}

namespace Platform {

qint64 physicalMemory()
{
    // 0 stands for an unknown amount of memory.
    return 0;
}

} // namespace Platform

ReadStatus readAll(const QString &hostPath, qint64 maxBytes, QByteArray &out)
{
    QFile file(hostPath);
    if (hostPath.isEmpty() || !QFileInfo(hostPath).isFile() || !file.open(QIODevice::ReadOnly))
        return ReadStatus::CannotOpen;
    // The reported size is checked before reading; the read can still run past it, so the result
    // is checked again below.
    if (file.size() > maxBytes)
        return ReadStatus::TooLarge;
    QByteArray bytes;
    try {
        // To the end, even past the size reported.
        bytes = file.readAll();
    } catch (const std::bad_alloc &) {
        // Running out of memory counts as too large, and out is left as it was.
        return ReadStatus::TooLarge;
    }
    if (file.error() != QFileDevice::NoError)
        return ReadStatus::CannotOpen;
    if (bytes.size() > maxBytes)
        return ReadStatus::TooLarge;
    out = std::move(bytes);
    return ReadStatus::Ok;
}

ReadStatus readInto(const QString &hostPath, qint64 maxBytes, Sink &sink)
{
    QByteArray bytes;
    // The whole file is read into one array first and then handed to the sink as a single piece,
    // so both copies are in memory at once.
    const ReadStatus status = readAll(hostPath, maxBytes, bytes);
    if (status == ReadStatus::Ok) {
        try {
            sink.begin(bytes.size());
            sink.append(bytes);
            if (sink.full())
                return ReadStatus::TooLarge;
        } catch (const std::bad_alloc &) {
            return ReadStatus::TooLarge;
        }
    }
    return status;
}

bool canOpenForReading(const QString &hostPath)
{
    QFile file(hostPath);
    return !hostPath.isEmpty() && QFileInfo(hostPath).isFile() && file.open(QIODevice::ReadOnly);
}

FileError writeFile(const QString &hostPath, Source &source)
{
    QSaveFile file(hostPath);
    // When open fails, the loop and commit are skipped and Qt's error string is reported.
    bool ok = file.open(QIODevice::WriteOnly);
    source.rewind();
    std::vector<char> buffer(1 << 20);
    for (qsizetype n; ok && (n = source.read(buffer.data(), qsizetype(buffer.size()))) > 0;)
        ok = file.write(buffer.data(), n) == n;
    if (!ok || !file.commit()) {
        FileError error = FileError::system(hostPath, 0);
        error.detail = file.errorString();
        return error;
    }
    return {};
}

QString resolvedPath(const QString &hostPath)
{
    const QFileInfo info(hostPath);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a name that does not exist; the absolute path is then
    // returned with no links followed.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

FileError createNew(const QString &hostPath)
{
    QFile file(hostPath);
    // NewOnly fails when the name already exists.
    if (!hostPath.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    FileError error = FileError::system(hostPath, 0);
    error.detail = file.errorString();
    return error;
}

QString leftoverCopy(const QString &)
{
    return {};
}

bool isOurKeptCopy(const QString &hostPath)
{
    const QFileInfo info(hostPath);
    // A kept copy is a regular file, not a link, that neither group nor others may read.
    return info.isFile() && !info.isSymLink()
        && (info.permissions() & (QFile::ReadGroup | QFile::ReadOther)) == 0;
}

} // namespace FileIO
