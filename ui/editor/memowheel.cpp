// SPDX-License-Identifier: GPL-3.0-or-later
#include "memowheel.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>

QPoint MemoWheel::steps(const QWheelEvent &e, int lineHeight, int averageWidth)
{
    const bool sideways = e.modifiers() & Qt::ShiftModifier;
    const auto turned = [sideways](QPoint p) { return sideways ? p.transposed() : p; };
    const QPoint pixels = turned(e.pixelDelta());
    const QPoint angle = turned(e.angleDelta());
    QPointF step; // in pixels right and lines down
    // A pixel delta, as touchpads send, is used when present. Otherwise the angle, at 120 per
    // notch, scrolls the style's lines per notch down, and that many average widths across. The
    // signs flip because a positive delta scrolls back.
    if (!pixels.isNull()) {
        step = QPointF(-pixels.x(), -double(pixels.y()) / lineHeight);
    } else {
        const double notches = QGuiApplication::styleHints()->wheelScrollLines() / 120.0;
        step = QPointF(-angle.x() * notches * averageWidth, -angle.y() * notches);
    }
    return {add(m_rest.rx(), step.x()), add(m_rest.ry(), step.y())};
}

int MemoWheel::add(double &sum, double step)
{
    // trunc keeps the remainder's sign: 0.4 plus 0.8 gives 1 and keeps 0.2.
    if ((sum < 0 && step > 0) || (sum > 0 && step < 0))
        sum = 0;
    sum += step;
    const double whole = std::trunc(sum);
    sum -= whole;
    return int(whole);
}
