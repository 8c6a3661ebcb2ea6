#pragma once

// Pieces shared by the Unix file code, and the calls that differ between Unix systems.

#include "core/file/fileio.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace FileIO::Unix {

// Sets reason to the system's text for err; returns false.
bool fail(QString *reason, int err);
// Reports a step of a save to the test hook, if any.
void step(const char *name);
// The directory part of a native path ("." for a bare name).
QByteArray directoryOf(const QByteArray &path);
// The last component of a native path.
QByteArray baseNameOf(const QByteArray &path);
// Syncs a directory, so that a name just made or changed in it survives a power cut.
void syncDirectory(const QByteArray &dir);
// Writes all of source at the current offset of fd; errno tells why it failed.
bool writeAllTo(int fd, Source &source);
// The number of bytes source gives.
qint64 sizeOf(Source &source);
// Writes the file in place, keeping a copy of its old content until the new one is safe.
bool writeInPlace(const QByteArray &path, Source &source, QString *reason);

// Claims the disk space for size bytes of fd without changing its size, so that a full
// disk stops a save before the old content is touched. True also where the file system
// cannot reserve space: the file is then written without.
bool reserveSpace(int fd, qint64 size);
// Gives back the space reserved past the end of a file that keeps its old size.
void releaseSpace(int fd, off_t oldSize, qint64 reserved);

} // namespace FileIO::Unix
