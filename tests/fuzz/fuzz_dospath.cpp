// SPDX-License-Identifier: GPL-3.0-or-later
// Resolving DOS paths: a drive-letter path always stays inside its drive's folder, or is
// refused, and its host path has no "." or ".." left to lead elsewhere.

#include "core/document/dospath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A Wine prefix with drive C: and a few folders, made once for the whole run.
const QString &prefix()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("drive_c/WINDOWS/System"));
        root.mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"), dir.filePath(QStringLiteral("dosdevices/c:")));
        qputenv("WINEPREFIX", QFile::encodeName(dir.path()));
        return true;
    }();
    static const QString path = made ? dir.path() : QString();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    const QString &root = prefix();
    const QString path = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString host = DosPath::toHost(path);
    if (!DosPath::hasDriveLetter(path)) {
        check(host == path);
        return 0;
    }
    // Refused: a name no file can have, or one whose links lead off the drive.
    if (host.isEmpty())
        return 0;
    const QString drive = root + QStringLiteral("/dosdevices/") + path.at(0).toLower() + ':';
    check(host == drive || host.startsWith(drive + '/'));
    check(QDir::cleanPath(host) == host);
    DosPath::fileNamePart(path);
    return 0;
}
