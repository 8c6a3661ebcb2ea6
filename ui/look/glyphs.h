#pragma once

#include <QPixmap>
#include <QString>

namespace Glyphs {

// A picture from the application's resources, by its base name ("open", "save" …).
QPixmap load(const QString &name);

} // namespace Glyphs
