// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/printcanvas.h"

#include <QFontMetrics>

class QColor;
class QFont;
class QPainter;
class QPrinter;

// Puts a print layout on a printer through a painter that is active on it. Positions are
// the printer's device units, from the top-left corner of its printable area. Byte 0x00
// (held as the NUL symbol) is measured and drawn as the editor's NUL picture.
class PrinterCanvas : public PrintCanvas {
public:
    // The font keeps its point size, so it prints as large as on the screen whatever the
    // printer's resolution.
    PrinterCanvas(QPainter &painter, QPrinter &printer, const QFont &font, const QColor &color);

    Extent measure(const QString &run) const override;
    void draw(int x, int y, const QString &run) override;
    int characterHeight() const override;
    int averageCharacterWidth() const override;
    int pageWidth() const override;
    int pageHeight() const override;
    void newPage() override;

    // A font sized in pixels for the screen, given the same size in points.
    static QFont inPoints(const QFont &font, int screenDpi);

private:
    int nulWidth() const;

    QPainter &m_painter;
    QPrinter &m_printer;
    QFontMetrics m_metrics;
};
