#pragma once

#include <QPixmap>
#include <QString>

namespace Glyphs {

// One of the application's pictures, by its base name ("open", "save" …); a null
// pixmap for an unknown name.
QPixmap load(const QString &name);

} // namespace Glyphs
