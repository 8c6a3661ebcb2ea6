// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pieces shared by the Unix file code, and the calls that differ between Unix systems.

#include "core/file/fileio.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace FileIO::Unix {

// The system's refusal err of path.
FileError fail(const QByteArray &path, int err);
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
FileError writeInPlace(const QByteArray &path, Source &source);
// Removes the copies of path's old content that killed saves left, now that a save of it
// succeeded.
void removeLeftoverCopies(const QByteArray &path);

// A new file that no name leads to until nameTemporary gives it one, where the system
// has such files (a save killed before then leaves nothing behind); elsewhere a file
// named from nameTemplate (which ends in XXXXXX) at once. Mode 0600; fd open for
// reading and writing.
struct Temporary {
    int fd = -1;
    QByteArray name;
    bool unnamed = false;
};
bool createTemporary(const QByteArray &dir, const QByteArray &nameTemplate, Temporary &temporary);
// Gives an unnamed temporary a name of its own from its template; errno says why not.
bool nameTemporary(Temporary &temporary);
// Closes the temporary and removes its name, if it has one.
void discardTemporary(Temporary &temporary);

// A file in dir with no name (O_TMPFILE), or -1 where the system or the file system
// has none.
int openUnnamed(const QByteArray &dir);
// Links the unnamed file fd at name; false, errno set, when it cannot.
bool linkUnnamed(int fd, const QByteArray &name);

// Claims the disk space for size bytes of fd without changing its size, so that a full
// disk stops a save before the old content is touched. True also where the file system
// cannot reserve space: the file is then written without.
bool reserveSpace(int fd, qint64 size);
// Gives back the space reserved past the end of a file that keeps its old size.
void releaseSpace(int fd, off_t oldSize, qint64 reserved);

// Asks the system to start writing length bytes of fd from offset to disk without
// waiting for them, so that the sync that ends a save finds little left to do. Only a
// hint: where the system has no such call, nothing happens.
void startWriteback(int fd, off_t offset, off_t length);

} // namespace FileIO::Unix
