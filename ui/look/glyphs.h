#pragma once

#include <QPixmap>
#include <QString>

namespace Glyphs {

// A picture compiled into the program, by its base name ("open", "save" …); a null
// pixmap for a name it does not have.
QPixmap load(const QString &name);

} // namespace Glyphs
