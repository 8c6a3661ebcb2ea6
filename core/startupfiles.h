#pragma once

#include <QString>

// The start-up files of a DOS-based Windows machine and where they are found.
namespace StartupFiles {

inline const QString AutoexecBat = QStringLiteral("C:\\autoexec.bat");
inline const QString ConfigSys = QStringLiteral("C:\\config.sys");
inline const QString SystemIni = QStringLiteral("system.ini");
inline const QString WinIni = QStringLiteral("win.ini");

// name in directory, joined plainly with one backslash: a directory that already ends
// with a backslash (the root of a drive, "C:\") gives two in a row, as the system's own
// programs form these paths.
QString inDirectory(const QString &directory, const QString &name);

} // namespace StartupFiles
