/*
 * Joins a directory and a file name with a single backslash.
 */
#include "startupfiles.h"

namespace StartupFiles {

QString inDirectory(const QString &directory, const QString &name)
{
    return directory + QLatin1Char('\\') + name;
}

} // namespace StartupFiles
