#include "printercanvas.h"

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

} // namespace

PrinterCanvas::PrinterCanvas(
    QPainter &painter, QPrinter &printer, const QFont &font, const QColor &color)
    : m_painter(painter)
    , m_printer(printer)
    , m_metrics(preparePainter(painter, font, color))
{
}

PrintCanvas::Extent PrinterCanvas::measure(const QString &run) const
{
    return {m_metrics.horizontalAdvance(run), m_metrics.height()};
}

void PrinterCanvas::draw(int x, int y, const QString &run)
{
    m_painter.drawText(QPoint(x, y + m_metrics.ascent()), run);
}

int PrinterCanvas::characterHeight() const
{
    return m_metrics.height();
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
