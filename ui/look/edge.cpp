// SPDX-License-Identifier: GPL-3.0-or-later
#include "edge.h"

#include <QPainter>

namespace Edge {

void draw(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    p.setPen(topLeft);
    // The top and left lines stop one pixel short, at right()-1 and bottom()-1, so the later
    // bottomRight lines paint the top-right and bottom-left corners.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace Edge
