// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/imagefileplatform.h"

#include <QFileInfo>

namespace ImageFilePlatform {

void step(const char *)
{
}

bool syncHandle(int)
{
    return true;
}

void syncFile(const QString &)
{
}

bool canWrite(const QString &path)
{
    return QFileInfo(path).isWritable();
}

bool isOurs(const QString &)
{
    // Nothing is ever taken as this user's, since no owner is compared here.
    return false;
}

bool processAlive(qint64)
{
    // Every process id counts as running.
    return true;
}

} // namespace ImageFilePlatform
