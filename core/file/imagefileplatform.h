// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system calls the disk-image code needs, one file per kind of system (chosen by
// the build): syncing what was written, the test hook's steps, and whether the user may
// write the image.
namespace ImageFilePlatform {

// Reports a step of a save to the test hook, if any.
void step(const char *name);
// Syncs an open file's content to the disk.
bool syncHandle(int handle);
// Syncs the file at path (the image after mtools wrote it).
void syncFile(const QString &path);
// Whether this user may write the file.
bool canWrite(const QString &path);
// Whether this user owns the file or folder.
bool isOurs(const QString &path);
// Whether a process with that id is running.
bool processAlive(qint64 pid);

} // namespace ImageFilePlatform
