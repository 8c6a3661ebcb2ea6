// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/document/dospath_p.h"

#include <windows.h>

namespace DosPath {

// No character here separates folders besides '\' and ':', so fileNamePart cuts a name only at
// those two.
bool isHostSeparator(QChar)
{
    return false;
}

QString toHost(const QString &path)
{
    return path;
}

QString driveCImage()
{
    return QString();
}

QString windowsDirectory()
{
    char buffer[226] = {};
    // A zero return is a failure; the empty result makes RegistryEditor::launch give up.
    if (GetWindowsDirectoryA(buffer, 225) == 0)
        return QString();
    return QString::fromLocal8Bit(buffer);
}

} // namespace DosPath
