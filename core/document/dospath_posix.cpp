// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/document/dospath_p.h"
#include "core/document/drivec.h"
#include "core/file/fileio.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace DosPath {

namespace {

// The entry of dir whose name equals name ignoring case; the exact name wins.
QString matchComponent(const QString &dir, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || QFileInfo::exists(dir + QLatin1Char('/') + name)) {
        return name;
    }
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString joined(const QString &root, const QStringList &folders)
{
    return folders.isEmpty() ? root : root + QLatin1Char('/') + folders.join(QLatin1Char('/'));
}

// Whether host, with every link on the way followed, still lies inside the drive's
// folder: a link on the drive must not lead a save or a load anywhere else.
bool staysOnDrive(const QString &root, const QString &host)
{
    QString realRoot = FileIO::resolvedPath(root);
    const QString real = FileIO::resolvedPath(host);
    if (realRoot.isEmpty() || real.isEmpty())
        return false;
    if (!realRoot.endsWith(QLatin1Char('/')))
        realRoot += QLatin1Char('/');
    return real == realRoot.chopped(1) || real.startsWith(realRoot);
}

} // namespace

bool isHostSeparator(QChar c)
{
    return c == QLatin1Char('/');
}

QString toHost(const QString &path)
{
    if (!hasDriveLetter(path))
        return path;
    const QString root = driveRoot(path.at(0));
    QStringList folders;
    for (const QString &part : driveComponents(path))
        folders.append(matchComponent(joined(root, folders), part));
    const QString host = joined(root, folders);
    return staysOnDrive(root, host) ? host : QString();
}

QString driveCImage()
{
    const DriveC c = driveC();
    return c.kind == DriveC::Kind::Image ? c.path : QString();
}

QString windowsDirectory()
{
    return QStringLiteral("C:\\windows");
}

} // namespace DosPath
