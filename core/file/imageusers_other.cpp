// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/imageusers.h"

namespace ImageUsers {

// Only Linux shows other processes' open files to us; elsewhere nobody is seen.
QString writer(const QString &)
{
    return QString();
}

} // namespace ImageUsers
