// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The surface a print layout draws on: one page at a time, in the device units of the
// printer, with (0, 0) at the top-left corner of the printable area.
class PrintCanvas {
public:
    struct Extent {
        int width = 0;
        int height = 0;
    };

    virtual ~PrintCanvas() = default;

    // The width and height of run in the current font.
    virtual Extent measure(const QString &run) const = 0;
    // Draws run with the top-left corner of its first character at (x, y).
    virtual void draw(int x, int y, const QString &run) = 0;
    virtual int characterHeight() const = 0;
    virtual int averageCharacterWidth() const = 0;
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    // Ends the current page and begins the next one.
    virtual void newPage() = 0;
};
