#pragma once

// Pieces shared by the Unix file writing in fileio.cpp and fileioinplace.cpp.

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

} // namespace FileIO::Unix
