// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

namespace InterfaceFont {

// The interface font ("MS Sans Serif" or the closest face the system has) at the given
// point size; 8.25 points is 11 pixels at 96 dpi.
QFont make(qreal points = 8.25, bool bold = false);

} // namespace InterfaceFont
