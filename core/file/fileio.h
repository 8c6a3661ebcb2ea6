// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"
#include "core/file/filestamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// File operations on host paths, done so that a failure never damages a user's file.
namespace FileIO {

// Content to be written, handed out in pieces so that a large file need not be built in
// memory first. A write may start over, so a source can be rewound.
class Source {
public:
    virtual ~Source() = default;
    virtual void rewind() = 0;
    // Fills up to capacity (at least 2) bytes; 0 at the end.
    virtual qsizetype read(char *buffer, qsizetype capacity) = 0;
};

// The bytes of a byte array.
class BytesSource : public Source {
public:
    explicit BytesSource(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    void rewind() override { m_pos = 0; }
    qsizetype read(char *buffer, qsizetype capacity) override;

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Takes a file as it is read: its size first (as the system reports it: a file may give
// more, or report 0 and give some), then its bytes piece by piece, in order.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void begin(qint64 size) = 0;
    virtual void append(QByteArrayView piece) = 0;
    // True once what the sink holds would pass its limit: the read stops as TooLarge.
    virtual bool full() const { return false; }
};

enum class ReadStatus { Ok, CannotOpen, TooLarge };

// Host paths are names as HostPath carries them, so that any name the system gave works.

// Reads a whole regular file (through symbolic links), to its end even where that lies
// past the size the system reports (files in /proc report 0). A file larger than
// maxBytes, or one that memory cannot hold, is refused as TooLarge; a FIFO, device or
// socket is never opened for reading (it could block or never end) and gives CannotOpen.
ReadStatus readAll(const QString &hostPath, qint64 maxBytes, QByteArray &out);
// The same, handing the file to sink a piece at a time while each piece is in the cache.
ReadStatus readInto(const QString &hostPath, qint64 maxBytes, Sink &sink);

// Whether a regular file of that name can be opened for reading.
bool canOpenForReading(const QString &hostPath);
// Why a read of hostPath was refused, where that is ours to say: a link the rule for
// shared sticky folders does not follow (LinkRefused), or a file that is a FIFO, a
// socket or a device (NotRegularFile, detail naming it). No error otherwise.
FileError readRefusal(const QString &hostPath);

// What the file that reading or writing hostPath reaches is like now (through symbolic
// links, by the same rule a save follows them): Missing when there is none, Unknown when
// that cannot be told.
FileStamp stamp(const QString &hostPath);

// The absolute name that opening or creating hostPath reaches: every symbolic link
// followed, a dangling one too, and each ".." taken where the system takes it. Empty
// when that cannot be told (a loop of links, an unreadable link).
QString resolvedPath(const QString &hostPath);

// Creates a new empty file; never replaces or truncates an existing one.
FileError createNew(const QString &hostPath);

// Replaces the file's content with bytes so that the file is either the old one or the
// new one, never half-written: a temporary file beside it is synced and renamed over it,
// keeping its permissions, owner and extended attributes; a symbolic link, even a
// dangling one, is written through. Files with other hard links, files whose owner could
// not be given back, and files in a directory we may not write are written in place:
// their space is reserved first and a synced copy of the old content is kept until the
// new one is on disk. A file the user may not write, and anything but a regular file, is
// refused, as is a link another user put in a shared sticky folder (like /tmp).
// Temporary files abandoned by earlier, killed saves into the same directory are
// removed, and so is a copy a killed save left. The error says why it failed, and names
// the copy of the old content a failure left behind.
FileError writeFile(const QString &hostPath, Source &source);
FileError writeFile(const QString &hostPath, const QByteArray &bytes);

// The copy of the old content of hostPath that an in-place save killed before it
// finished left behind (beside the file or in the user's cache folder), as a host path;
// empty when there is none. Only one is ever kept, the newest complete one, and a later
// successful save of the file removes it.
QString leftoverCopy(const QString &hostPath);

// Whether hostPath is a kept copy of ours: a regular file of this user with one name and
// the mode every copy is made with. A file someone else put at such a name is not.
bool isOurKeptCopy(const QString &hostPath);

// The user's folder for kept copies of old content: $XDG_CACHE_HOME/bootpad, or
// ~/.cache/bootpad; empty when neither can be told.
QString cacheFolder();

// For tests: called with the name of each step a save reaches ("temporary-written",
// "copy-made", "in-place-written"), so that a test can stop the process there.
using StepHook = void (*)(const char *step);
void setStepHook(StepHook hook);

// The largest file that can be held in memory on this machine, in bytes.
qint64 defaultMaxFileSize();

} // namespace FileIO
