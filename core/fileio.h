#pragma once

#include <QByteArray>
#include <QString>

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
bool writeFile(const QString &hostPath, Source &source, QString *reason = nullptr);
bool writeFile(const QString &hostPath, const QByteArray &bytes, QString *reason = nullptr);

// The largest file that can be held in memory on this machine, in bytes.
qint64 defaultMaxFileSize();

} // namespace FileIO
