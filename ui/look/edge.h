// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace Edge {

// A one-pixel edge on the border of r: topLeft along the top and left, bottomRight along
// the bottom and right. The bottom-right colour owns the top-right and bottom-left corners,
// as the raised and sunken edges of buttons and panels draw them.
void draw(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight);

} // namespace Edge
