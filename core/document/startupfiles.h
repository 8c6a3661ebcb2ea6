// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The start-up files of a DOS-based Windows machine and where they are found.
namespace StartupFiles {

inline const QString AutoexecBat = QStringLiteral("C:\\autoexec.bat");
inline const QString ConfigSys = QStringLiteral("C:\\config.sys");
inline const QString SystemIni = QStringLiteral("system.ini");
inline const QString WinIni = QStringLiteral("win.ini");

} // namespace StartupFiles
