#include "glyphs.h"

// The pictures are compiled into the ui library, which is static: its resources must be
// registered by hand before the first use.
static void registerResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(bootpad);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace Glyphs {

QPixmap load(const QString &name)
{
    registerResources();
    return QPixmap(QStringLiteral(":/glyphs/%1.xpm").arg(name));
}

} // namespace Glyphs
