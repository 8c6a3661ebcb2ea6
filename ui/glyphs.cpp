/*
 * Loads an XPM picture by base name from the Qt resources.
 */
#include "glyphs.h"

namespace Glyphs {

QPixmap load(const QString &name)
{
    return QPixmap(QStringLiteral(":/glyphs/%1.xpm").arg(name));
}

} // namespace Glyphs
