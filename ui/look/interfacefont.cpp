// SPDX-License-Identifier: GPL-3.0-or-later
#include "interfacefont.h"

namespace InterfaceFont {

QFont make(qreal points, bool bold)
{
    QFont font;
    // Qt uses the first of these families that the system has, so the face falls back in this
    // order when the earlier ones are missing.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace InterfaceFont
