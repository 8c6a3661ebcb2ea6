// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/codepage.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <vector>

class QPainter;

// A font as the editor uses it for the bytes of one code page: a whole-pixel advance for
// each of the 256 byte values, no kerning, no ligatures, and glyphs drawn exactly where
// those advances put them, so that the caret, the selection, hit-testing and the glyphs
// agree to the pixel on any line length.
class ByteFont {
public:
    ByteFont(const QFont &font, const CodePage &page);

    int lineHeight() const { return m_lineHeight; }
    int ascent() const { return m_ascent; }
    int averageWidth() const { return m_average; }
    // Tab stops lie every this many pixels from the start of the line: eight average
    // characters, as the edit control puts them.
    int tabWidth() const { return m_tabWidth; }
    int advance(uchar byte) const
    {
        if (byte >= 0x80 && !m_upperMeasured)
            measureUpper();
        return m_advance[byte];
    }
    // Whether byte is drawn from the font's own glyph (in one run with its neighbours).
    bool hasGlyph(uchar byte) const { return m_kind[byte] == Kind::Glyph; }
    // Where the next character starts when byte starts at x (x from the line's start).
    int next(int x, uchar byte) const
    {
        return byte == '\t' ? (x / m_tabWidth + 1) * m_tabWidth : x + advance(byte);
    }
    // Where the character after count bytes starts when the first starts at x.
    int advanceOver(int x, const uchar *bytes, qsizetype count) const;
    // Whether other advances every byte, tabs included, as this font does: then every
    // line is as wide in one as in the other.
    bool advancesLike(const ByteFont &other) const
    {
        // The upper halves are measured only when the rest agrees.
        const auto lowerEnd = m_advance.begin() + 0x80;
        if (m_tabWidth != other.m_tabWidth
            || !std::equal(m_advance.begin(), lowerEnd, other.m_advance.begin()))
            return false;
        complete();
        other.complete();
        return m_advance == other.m_advance;
    }
    // The upper half of the bytes is measured when one of them is first measured, which
    // many texts never need: each glyph measured costs a glyph loaded. Measuring on
    // other threads needs it done first.
    void complete() const
    {
        if (!m_upperMeasured)
            measureUpper();
    }

    // Draws count bytes whose cells start at the given x positions (relative to origin's
    // x); origin's y is the top of the line.
    void draw(QPainter &painter, QPoint origin, const uchar *bytes, const int *xs, int count,
        const QColor &ink, const QColor &paper) const;

private:
    enum class Kind : uchar { Glyph, Fallback, Nul, Control, Blank };
    // The advances of the bytes in [from, to) that are drawn from a font.
    void measureGlyphs(int from, int to) const;
    void measureUpper() const;
    // Draws the bytes that have no glyph of the font: NUL, control characters and
    // characters the font lacks.
    void drawOthers(QPainter &painter, QPoint origin, const uchar *bytes, const int *xs, int count,
        const QColor &ink, const QColor &paper) const;

    QFont m_font;
    const CodePage *m_page;
    QRawFont m_raw;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_average = 0;
    int m_tabWidth = 8;
    mutable std::array<int, 256> m_advance{};
    mutable bool m_upperMeasured = false;
    std::array<quint32, 256> m_glyph{};
    std::array<Kind, 256> m_kind{};
    // The glyph run being built; kept so that a repaint allocates nothing.
    mutable std::vector<quint32> m_runGlyphs;
    mutable std::vector<QPointF> m_runPositions;
};
