#pragma once

#include <QString>

// DOS-style paths ("C:\config.sys") and where they live on this machine.
namespace DosPath {

// True for "X:\...", "X:/..." and other paths that start with a drive letter.
bool hasDriveLetter(const QString &path);
// The host path of a path as the user gave it. On Linux drive X: is
// $WINEPREFIX/dosdevices/x: ($HOME/.wine when WINEPREFIX is unset), backslashes become
// slashes, and a component missing in its exact case is matched case-insensitively.
// Paths without a drive letter, and every path on Windows, come back unchanged.
QString toHost(const QString &path);
// The Wine prefix that holds the drives.
QString winePrefix();
// The text after the last '\' or ':' (and, off Windows, '/').
QString fileNamePart(const QString &path);
// The Windows directory as the system reports it.
QString windowsDirectory();
// name in directory, joined plainly with one backslash: a directory that already ends
// with a backslash (the root of a drive, "C:\\") gives two in a row, as the system's own
// programs form these paths.
QString inDirectory(const QString &directory, const QString &name);
// The directory part of a host path, for starting a file dialog there.
QString hostDirectory(const QString &path);

} // namespace DosPath
