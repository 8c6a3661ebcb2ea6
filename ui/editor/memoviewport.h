// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

#include <functional>

class ByteFont;
class MemoLayout;
class QAbstractScrollArea;
class TextBuffer;

// Which part of the text the editor shows, and where: the lines in view, where an offset
// is drawn and which offset lies at a point, the repaint of lines, scrolling an offset
// into view, and the scroll bars' ranges for the text and its widest line. Points are in
// viewport pixels; the view scrolls down by whole lines and across by pixels.
class MemoViewport {
public:
    MemoViewport(QAbstractScrollArea &area, const TextBuffer &buffer, MemoLayout &layout);

    // Gives the area the classic scroll bars, always shown.
    void installScrollBars();
    void setFont(const ByteFont *font) { m_font = font; }
    // Told when an offset scrolled into view lies past the widest line known: a long
    // text's widest line may not be measured yet, and the range must reach the caret.
    void setReach(std::function<void(int x)> reach) { m_reach = std::move(reach); }

    int visibleLines() const;
    qsizetype firstLine() const;
    // How far the view is scrolled across.
    int left() const;

    // Where the character at offset starts, and the cell it takes (one pixel wide at the
    // end of a line).
    QPoint pointOf(qsizetype offset) const;
    QRect characterRect(qsizetype offset) const;
    // With nearest, the character boundary nearest the point; without, the character
    // whose cell holds it.
    qsizetype offsetAt(QPoint point, bool nearest) const;

    // Repaints lines first to last of the text where they are in view (last may lie past
    // the end), and the rows either side of them.
    void updateLines(qsizetype first, qsizetype last);
    // Repaints the lines of the offsets from and to, and every line between.
    void updateOffsets(qsizetype from, qsizetype to);
    void ensureVisible(qsizetype offset);
    // Scrolls by pixels across (x) and lines down (y).
    void scrollBy(QPoint steps);
    // Scrolls a step toward a point past an edge of the view (a line, or a step across);
    // gives the nearest point inside the view.
    QPoint scrollToward(QPoint point);

    // The widest line's width; the scroll bars follow when it changed.
    void setContentWidth(int width);
    void updateScrollBars();

private:
    QAbstractScrollArea &m_area;
    const TextBuffer &m_buffer;
    MemoLayout &m_layout;
    const ByteFont *m_font = nullptr;
    int m_contentWidth = 0;
    std::function<void(int x)> m_reach;
    // What the scroll bars were last given, so that an edit that changes none of it
    // leaves them alone.
    struct Bars {
        int vMax = -1, vPage = -1, hMax = -1, hPage = -1, hStep = -1;
        bool operator==(const Bars &) const = default;
    } m_bars;
};
