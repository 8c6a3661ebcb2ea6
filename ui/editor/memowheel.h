// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>

class QWheelEvent;

// Turns the wheel's turns into scrolling by whole lines down and whole pixels across.
// Touchpads and fine wheels send small steps: they add up until they make a line or a
// pixel, as in Qt's own scroll areas, and a turn the other way starts afresh. Shift
// turns the wheel sideways.
class MemoWheel {
public:
    // Pixels right (x) and lines down (y) for e, with lines and characters this big.
    QPoint steps(const QWheelEvent &e, int lineHeight, int averageWidth);

private:
    static int add(double &sum, double step);

    // What the wheel turned short of a whole pixel (x) or line (y).
    QPointF m_rest;
};
