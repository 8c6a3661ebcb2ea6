// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/drivefile.h"

#include <QString>

#include <memory>

// DOS-style paths ("C:\config.sys") and where they live on this machine.
namespace DosPath {

// True for "X:\...", "X:/..." and other paths that start with a drive letter.
bool hasDriveLetter(const QString &path);
// The host path of a path as the user gave it. On Linux drive X: is the folder that
// driveRoot() names, backslashes become slashes, and a component missing in its exact
// case is matched case-insensitively. Empty when the path, its links followed, leads
// out of the drive's folder. Paths without a drive letter, and every path on Windows,
// come back unchanged.
QString toHost(const QString &path);
// The Wine prefix that holds the drives: $WINEPREFIX, else $HOME/.wine.
QString winePrefix();
// The host folder of a drive (Linux). Drive C: is the folder named by BOOTPAD_DRIVE_C
// when that is set (a DOSBox drive, a mounted disk image); every other drive, and drive
// C: without it, is the Wine prefix's dosdevices/x:.
QString driveRoot(QChar letter);
// The disk image file that BOOTPAD_DRIVE_C names when it names a file rather than a
// folder (Linux); empty otherwise.
QString driveCImage();
// Whether path names a file inside drive C:'s disk image.
bool isInDriveImage(const QString &path);
// The file a path names, where it lives: inside drive C:'s disk image for a C: path when
// drive C: is an image, else the host file toHost() names.
std::unique_ptr<DriveFile> locate(const QString &path);
// The Wine prefix whose drive C: is in use, for running Windows programs on it (Linux).
// Empty when BOOTPAD_DRIVE_C names a disk image, or a folder that is not the drive C:
// of a prefix.
QString driveCPrefix();
// The text after the last '\' or ':' (and, off Windows, '/').
QString fileNamePart(const QString &path);
// The Windows directory as the system reports it; on Linux C:\windows, the WINDOWS
// folder of drive C: in whatever case it has there.
QString windowsDirectory();
// name in directory, joined plainly with one backslash: a directory that already ends
// with a backslash (the root of a drive, "C:\\") gives two in a row, as the system's own
// programs form these paths.
QString inDirectory(const QString &directory, const QString &name);
// The host folder a file dialog starts in for path: the folder of the file it names, or
// of the disk image that holds it.
QString hostDirectory(const QString &path);

} // namespace DosPath
