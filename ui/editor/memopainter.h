// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class ByteFont;
class MemoLayout;
class QPainter;
class TextBuffer;

// Draws what the editor shows in its viewport: the visible stretch of each line in view
// (NUL as its picture), the selection over it, the caret, and text an input method is
// composing. Points are in viewport pixels: the text starts LeftMargin and TopMargin in
// from the corner, scrolled down by whole lines and across by pixels.
class MemoPainter {
public:
    static constexpr int LeftMargin = 4;
    static constexpr int TopMargin = 2;
    static constexpr int CaretWidth = 1;

    // What one repaint shows.
    struct Frame {
        qsizetype firstLine = 0;
        // How far the view is scrolled across, and its size.
        int left = 0;
        QSize view;
        // The selection shown, [selStart, selEnd); equal when none is.
        qsizetype selStart = 0;
        qsizetype selEnd = 0;
        qsizetype caret = 0;
        // Where the caret stands in the view.
        QPoint caretAt;
        bool caretShown = false;
        // Bytes an input method is composing, shown at the caret.
        QByteArrayView preedit;
        QColor text;
        QColor paper;
        QColor highlight;
        QColor highlighted;
    };

    MemoPainter(const TextBuffer &buffer, MemoLayout &layout);

    void setFont(const ByteFont *font) { m_font = font; }

    // Paints the dirty part of the view; gives where the caret was drawn, empty when it
    // was not.
    QRect paint(QPainter &painter, const QRect &dirty, const Frame &frame);

private:
    void paintLine(QPainter &painter, const Frame &frame, qsizetype line, int y);
    void paintPreedit(QPainter &painter, const Frame &frame);
    int preeditWidth(QByteArrayView preedit) const;

    const TextBuffer &m_buffer;
    MemoLayout &m_layout;
    const ByteFont *m_font = nullptr;
    // The visible stretch of a line being painted; kept so a repaint allocates nothing.
    std::vector<uchar> m_bytes;
    std::vector<int> m_xs;
};
