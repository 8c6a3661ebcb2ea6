// SPDX-License-Identifier: GPL-3.0-or-later
#include "memopainter.h"

#include "bytefont.h"
#include "core/text/textbuffer.h"
#include "memolayout.h"

#include <QPainter>

MemoPainter::MemoPainter(const TextBuffer &buffer, MemoLayout &layout)
    : m_buffer(buffer)
    , m_layout(layout)
{
}

QRect MemoPainter::paint(QPainter &painter, const QRect &dirty, const Frame &frame)
{
    painter.fillRect(dirty, frame.paper);
    const int lineHeight = m_font->lineHeight();
    // The lines that cross the dirty rectangle, and one more either side: a glyph may
    // reach a little into the next line, and a whole repaint would draw that part too.
    const int skipped = std::max(0, (dirty.top() - TopMargin) / lineHeight - 1);
    const int bottom = std::min(frame.view.height(), dirty.bottom() + 1 + lineHeight);
    for (qsizetype line = frame.firstLine + skipped; line < m_buffer.lineCount(); ++line) {
        const int y = TopMargin + int(line - frame.firstLine) * lineHeight;
        if (y >= bottom)
            break;
        paintLine(painter, frame, line, y);
    }
    if (!frame.preedit.isEmpty()) {
        paintPreedit(painter, frame);
        return {};
    }
    if (!frame.caretShown)
        return {};
    const QRect caret(frame.caretAt, QSize(CaretWidth, m_font->lineHeight()));
    painter.fillRect(caret, frame.text);
    return caret;
}

int MemoPainter::preeditWidth(QByteArrayView preedit) const
{
    int width = 0;
    for (const char c : preedit)
        width += m_font->advance(uchar(c));
    return width;
}

void MemoPainter::paintLine(QPainter &painter, const Frame &frame, qsizetype line, int y)
{
    const qsizetype start = m_buffer.lineStart(line);
    const qsizetype length = m_buffer.lineLength(line);
    const qsizetype first = m_layout.columnAt(line, frame.left - LeftMargin, false);
    int x = m_layout.xAt(line, first);
    // Text an input method is composing stands at the caret and pushes the rest aside.
    const qsizetype pushFrom = frame.preedit.isEmpty() ? -1 : frame.caret - start;
    const int push = pushFrom < 0 ? 0 : preeditWidth(frame.preedit);
    // The visible stretch of the line, and where each of its characters starts.
    m_bytes.clear();
    m_xs.clear();
    const TextBuffer::Pieces pieces = m_buffer.range(start + first, length - first);
    const int limit = frame.left + frame.view.width() - LeftMargin;
    qsizetype column = first;
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        for (const char c : piece) {
            const int shift = column++ >= pushFrom && pushFrom >= 0 ? push : 0;
            if (x + shift > limit)
                break;
            m_bytes.push_back(uchar(c));
            m_xs.push_back(x + shift);
            x = m_font->next(x, uchar(c));
        }
    }
    const int count = int(m_bytes.size());
    const QPoint origin(LeftMargin - frame.left, y);
    m_font->draw(painter, origin, m_bytes.data(), m_xs.data(), count, frame.text, frame.paper);
    // The selected part of the visible stretch, [selFrom, selTo) in it.
    const qsizetype from = start + first;
    const qsizetype selFrom = std::clamp<qsizetype>(frame.selStart - from, 0, count);
    const qsizetype selTo = std::clamp<qsizetype>(frame.selEnd - from, 0, count);
    if (selFrom == selTo)
        return;
    const int selLeft = m_xs[size_t(selFrom)];
    const int selRight = selTo < count ? m_xs[size_t(selTo)] : x;
    // The whole stretch is drawn again in the highlight's colours, clipped to it, so a
    // glyph reaching over the selection's edge (an italic one) shows on either side.
    const QRect box(origin.x() + selLeft, y, selRight - selLeft, m_font->lineHeight());
    painter.save();
    painter.setClipRect(box);
    painter.fillRect(box, frame.highlight);
    m_font->draw(
        painter, origin, m_bytes.data(), m_xs.data(), count, frame.highlighted, frame.highlight);
    painter.restore();
}

void MemoPainter::paintPreedit(QPainter &painter, const Frame &frame)
{
    // Text an input method is still composing, underlined, in the room paintLine left at
    // the caret, as the bytes it will become.
    const QPoint at = frame.caretAt;
    const QRect box(at, QSize(preeditWidth(frame.preedit), m_font->lineHeight()));
    painter.fillRect(box, frame.paper);
    std::vector<int> xs;
    int x = 0;
    for (const char c : frame.preedit) {
        xs.push_back(x);
        x += m_font->advance(uchar(c));
    }
    m_font->draw(painter, at, reinterpret_cast<const uchar *>(frame.preedit.data()), xs.data(),
        int(xs.size()), frame.text, frame.paper);
    painter.setPen(frame.text);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
}
