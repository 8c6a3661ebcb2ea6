// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "syscolors.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdlib>

// Reading what a widget drew, pixel by pixel.
namespace Pixels {

// What the widget draws, as an image of its own size.
inline QImage shot(QWidget *w)
{
    return w->grab().toImage();
}

inline QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Every pixel of the rectangle has the colour.
inline bool filled(const QImage &image, const QRect &r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y) != colour)
                return false;
        }
    }
    return true;
}

// Some pixel of the rectangle has the colour.
inline bool contains(const QImage &image, const QRect &r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

// Text is smoothed: its strongest pixels come near the colour it is drawn in.
inline bool containsInk(const QImage &image, const QRect &r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 64 && std::abs(c.green() - colour.green()) < 64
                && std::abs(c.blue() - colour.blue()) < 64)
                return true;
        }
    }
    return false;
}

// The smallest rectangle holding every pixel of r that is not the background.
inline QRect inkBounds(
    const QImage &image, const QRect &r, const QColor &background = SysColors::clBtnFace)
{
    QRect ink;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace Pixels
