// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace Glyphs {

// An XPM picture held in memory, as QImage reads it; the common case (one character a
// pixel, "#RRGGBB" colours) is read here, faster, anything else by QImage.
QImage decode(const char *const *xpm);

// A picture compiled into the program, by its base name ("open", "save" …); a null
// pixmap for a name it does not have.
QPixmap load(const QString &name);

} // namespace Glyphs
