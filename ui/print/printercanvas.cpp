// SPDX-License-Identifier: GPL-3.0-or-later
#include "printercanvas.h"

#include "core/text/codepage.h"
#include "nulpicture.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPrinter>

namespace {

// Sets up the painter and hands back its font metrics, which then belong to the
// printer's resolution.
QFontMetrics preparePainter(QPainter &painter, const QFont &font, const QColor &color)
{
    painter.setFont(font);
    painter.setPen(color);
    return painter.fontMetrics();
}

constexpr QChar Nul(CodePage::NulSymbol);

// Calls piece(text) for each stretch of run between NULs and nul() for each NUL, in order.
template <typename Piece, typename NulFn>
void forEachPiece(const QString &run, Piece piece, NulFn nul)
{
    qsizetype start = 0;
    for (qsizetype at = run.indexOf(Nul); at >= 0; at = run.indexOf(Nul, start)) {
        if (at > start)
            piece(run.mid(start, at - start));
        nul();
        start = at + 1;
    }
    if (start < run.size())
        piece(start == 0 ? run : run.mid(start));
}

} // namespace

PrinterCanvas::PrinterCanvas(
    QPainter &painter, QPrinter &printer, const QFont &font, const QColor &color)
    : m_painter(painter)
    , m_printer(printer)
    , m_metrics(preparePainter(painter, font, color))
{
}

// Byte 0x00 has no glyph in any font: it takes the width of the NUL picture.
PrintCanvas::Extent PrinterCanvas::measure(const QString &run) const
{
    int width = 0;
    forEachPiece(
        run, [&](const QString &text) { width += m_metrics.horizontalAdvance(text); },
        [&] { width += nulWidth(); });
    return {width, m_metrics.height()};
}

void PrinterCanvas::draw(int x, int y, const QString &run)
{
    const QColor ink = m_painter.pen().color();
    forEachPiece(
        run,
        [&](const QString &text) {
            m_painter.drawText(QPoint(x, y + m_metrics.ascent()), text);
            x += m_metrics.horizontalAdvance(text);
        },
        [&] {
            const QRect cell(x, y, nulWidth(), m_metrics.height());
            NulPicture::draw(m_painter, cell, ink, Qt::white);
            x += cell.width();
        });
}

int PrinterCanvas::characterHeight() const
{
    return m_metrics.height();
}

int PrinterCanvas::nulWidth() const
{
    return NulPicture::width(m_metrics.height());
}

int PrinterCanvas::averageCharacterWidth() const
{
    return m_metrics.averageCharWidth();
}

int PrinterCanvas::pageWidth() const
{
    return m_printer.width();
}

int PrinterCanvas::pageHeight() const
{
    return m_printer.height();
}

void PrinterCanvas::newPage()
{
    m_printer.newPage();
}

QFont PrinterCanvas::inPoints(const QFont &font, int screenDpi)
{
    QFont sized = font;
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0 && screenDpi > 0)
        sized.setPointSizeF(font.pixelSize() * 72.0 / screenDpi);
    return sized;
}
