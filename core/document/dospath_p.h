// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// What the shared part of DosPath and its platform files give each other.
namespace DosPath {

// Names the folder, or the disk image, that stands for drive C: instead of the Wine
// prefix's.
inline constexpr char DriveCVariable[] = "BOOTPAD_DRIVE_C";

// The components of a drive-letter path after the drive. As on DOS, ".." goes up one
// folder and stays at the root of the drive there, so that nothing outside the drive is
// reached through its letter.
QStringList driveComponents(const QString &path);

// True for a character other than '\' and ':' that separates folders in a host path:
// '/' everywhere but Windows, where a '/' in a DOS path is taken as part of a name.
bool isHostSeparator(QChar c);

} // namespace DosPath
