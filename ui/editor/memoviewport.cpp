// SPDX-License-Identifier: GPL-3.0-or-later
#include "memoviewport.h"

#include "bytefont.h"
#include "core/text/textbuffer.h"
#include "memolayout.h"
#include "memopainter.h"
#include "memoscrollbar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// Taken from the painter, so that hit tests, repaint rectangles and scroll ranges put the text
// where it is drawn.
constexpr int LeftMargin = MemoPainter::LeftMargin;
constexpr int TopMargin = MemoPainter::TopMargin;
constexpr int CaretWidth = MemoPainter::CaretWidth;

} // namespace

MemoViewport::MemoViewport(QAbstractScrollArea &area, const TextBuffer &buffer, MemoLayout &layout)
    : m_area(area)
    , m_buffer(buffer)
    , m_layout(layout)
{
}

void MemoViewport::installScrollBars()
{
    m_area.setHorizontalScrollBar(new MemoScrollBar(Qt::Horizontal));
    m_area.setVerticalScrollBar(new MemoScrollBar(Qt::Vertical));
    m_area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar *bar : {m_area.horizontalScrollBar(), m_area.verticalScrollBar()}) {
        // Both bars are always shown: the scroll area's check whether to show or hide
        // them, queued after every change of their range, would be an event-loop pass
        // for nothing.
        QObject::disconnect(
            bar, SIGNAL(rangeChanged(int, int)), &m_area, SLOT(_q_showOrHideScrollBars()));
        // The classic scroll bars cover their whole rectangle.
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

int MemoViewport::visibleLines() const
{
    return std::max(1, (m_area.viewport()->height() - TopMargin) / m_font->lineHeight());
}

qsizetype MemoViewport::firstLine() const
{
    return m_area.verticalScrollBar()->value();
}

int MemoViewport::left() const
{
    return m_area.horizontalScrollBar()->value();
}

QPoint MemoViewport::pointOf(qsizetype offset) const
{
    const qsizetype line = m_buffer.lineOf(offset);
    const int x = m_layout.xAt(line, offset - m_buffer.lineStart(line));
    // Lines above the view give a negative y.
    return {x + LeftMargin - left(), TopMargin + int(line - firstLine()) * m_font->lineHeight()};
}

QRect MemoViewport::characterRect(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_buffer.length());
    const qsizetype line = m_buffer.lineOf(offset);
    const qsizetype column = offset - m_buffer.lineStart(line);
    const int x = m_layout.xAt(line, column);
    // At the end of a line there is no next character, so the cell falls back to one pixel wide.
    const int next = column < m_buffer.lineLength(line) ? m_layout.xAt(line, column + 1) : x;
    return {x + LeftMargin - left(), TopMargin + int(line - firstLine()) * m_font->lineHeight(),
        std::max(1, next - x), m_font->lineHeight()};
}

qsizetype MemoViewport::offsetAt(QPoint p, bool nearest) const
{
    const qsizetype line = std::clamp<qsizetype>(
        firstLine() + std::floor(double(p.y() - TopMargin) / m_font->lineHeight()), 0,
        m_buffer.lineCount() - 1);
    const int x = p.x() - LeftMargin + left();
    return m_buffer.lineStart(line) + m_layout.columnAt(line, x, nearest);
}

void MemoViewport::updateLines(qsizetype first, qsizetype last)
{
    // In rows from the top of the view, kept to the view and a row either side.
    const qsizetype top = firstLine();
    const qsizetype rows = visibleLines() + 2;
    const auto row
        = [&](qsizetype line) { return int(std::clamp<qsizetype>(line - top, -1, rows)); };
    // The rows either side too: the old glyphs of these lines may reach into them.
    const int lineHeight = m_font->lineHeight();
    // The rectangle runs from one row above first down to the end of the row after last.
    const int y = TopMargin + (row(first) - 1) * lineHeight;
    const int bottom = TopMargin + (row(last) + 2) * lineHeight;
    m_area.viewport()->update(QRect(0, y, m_area.viewport()->width(), bottom - y));
}

void MemoViewport::updateOffsets(qsizetype from, qsizetype to)
{
    const qsizetype length = m_buffer.length();
    // Offsets past either end are clamped first.
    updateLines(m_buffer.lineOf(std::clamp<qsizetype>(from, 0, length)),
        m_buffer.lineOf(std::clamp<qsizetype>(to, 0, length)));
}

void MemoViewport::ensureVisible(qsizetype offset)
{
    const qsizetype line = m_buffer.lineOf(offset);
    const int lines = visibleLines();
    QScrollBar *v = m_area.verticalScrollBar();
    if (line < firstLine())
        v->setValue(int(line));
    else if (line >= firstLine() + lines)
        v->setValue(int(line - lines + 1));
    const int x = m_layout.xAt(line, offset - m_buffer.lineStart(line));
    // Told before the horizontal bar is set, since the bar clamps any value to its current range.
    if (x > m_contentWidth && m_reach)
        m_reach(x);
    QScrollBar *h = m_area.horizontalScrollBar();
    const int width = m_area.viewport()->width() - 2 * LeftMargin - CaretWidth;
    // Like the edit control, a jump sideways brings a quarter of the view along.
    if (x < h->value())
        h->setValue(std::max(0, x - width / 4));
    else if (x > h->value() + width)
        h->setValue(x - width + width / 4);
}

void MemoViewport::scrollBy(QPoint steps)
{
    QScrollBar *v = m_area.verticalScrollBar();
    QScrollBar *h = m_area.horizontalScrollBar();
    v->setValue(v->value() + steps.y());
    h->setValue(h->value() + steps.x());
}

QPoint MemoViewport::scrollToward(QPoint p)
{
    const QRect view = m_area.viewport()->rect();
    const int step = m_area.horizontalScrollBar()->singleStep();
    // One step per call toward the edge passed: a line up or down, or across by the horizontal
    // bar's single step.
    scrollBy({p.x() < 0             ? -step
            : p.x() >= view.width() ? step
                                    : 0,
        p.y() < 0                    ? -1
            : p.y() >= view.height() ? 1
                                     : 0});
    // y stops at the last pixel row, so the point lies on a line in view.
    return {std::clamp(p.x(), 0, view.width()), std::clamp(p.y(), 0, view.height() - 1)};
}

void MemoViewport::setContentWidth(int width)
{
    if (width == m_contentWidth)
        return;
    m_contentWidth = width;
    updateScrollBars();
}

void MemoViewport::updateScrollBars()
{
    if (!m_font)
        return;
    const int lines = visibleLines();
    const int width = m_area.viewport()->width();
    // The vertical maximum lets the last line sit at the bottom. The horizontal one leaves room
    // for the margins and the caret past the widest line, so 1000 pixels of text in a 400-pixel
    // view give 1000 + 8 + 1 - 400 = 609.
    const Bars bars{int(std::max<qsizetype>(0, m_buffer.lineCount() - lines)), lines,
        std::max(0, m_contentWidth + 2 * LeftMargin + CaretWidth - width), width,
        m_font->averageWidth() * 2};
    // Most keys change none of this; setting it anyway costs a good part of a key.
    if (bars == m_bars)
        return;
    m_bars = bars;
    QScrollBar *v = m_area.verticalScrollBar();
    v->setRange(0, bars.vMax);
    v->setPageStep(bars.vPage);
    v->setSingleStep(1);
    QScrollBar *h = m_area.horizontalScrollBar();
    h->setRange(0, bars.hMax);
    h->setPageStep(bars.hPage);
    h->setSingleStep(bars.hStep);
}
