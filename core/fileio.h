#pragma once

#include <QByteArray>
#include <QString>

// File operations on host paths, done so that a failure never damages a user's file.
namespace FileIO {

enum class ReadStatus { Ok, CannotOpen, TooLarge };

// Reads a whole regular file. A file larger than maxBytes is refused before it is read.
ReadStatus readAll(const QString &hostPath, qint64 maxBytes, QByteArray &out);

// Whether a regular file of that name can be opened for reading.
bool canOpenForReading(const QString &hostPath);

// Creates a new empty file; never replaces or truncates an existing one.
bool createNew(const QString &hostPath);

// Replaces the file's content with bytes so that the file is either the old one or the
// new one, never half-written: a temporary file beside it is synced and renamed over it,
// keeping its permissions and owner; a symbolic link is written through. Files with other
// hard links, or in a directory we may not write, are written in place. A file the user
// may not write is refused. On failure reason says why.
bool writeFile(const QString &hostPath, const QByteArray &bytes, QString *reason = nullptr);

// The largest file that can be held in memory on this machine, in bytes.
qint64 defaultMaxFileSize();

} // namespace FileIO
