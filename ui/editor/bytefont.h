#pragma once

#include "core/text/codepage.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRawFont>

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
    int advance(uchar byte) const { return m_advance[byte]; }
    // Whether byte is drawn from the font's own glyph (in one run with its neighbours).
    bool hasGlyph(uchar byte) const { return m_kind[byte] == Kind::Glyph; }
    // Where the next character starts when byte starts at x (x from the line's start).
    int next(int x, uchar byte) const
    {
        return byte == '\t' ? (x / m_tabWidth + 1) * m_tabWidth : x + m_advance[byte];
    }
    // Where the character after count bytes starts when the first starts at x.
    int advanceOver(int x, const uchar *bytes, qsizetype count) const;
    // Whether other advances every byte, tabs included, as this font does: then every
    // line is as wide in one as in the other.
    bool advancesLike(const ByteFont &other) const
    {
        return m_tabWidth == other.m_tabWidth && m_advance == other.m_advance;
    }

    // Draws count bytes whose cells start at the given x positions (relative to origin's
    // x); origin's y is the top of the line.
    void draw(QPainter &painter, QPoint origin, const uchar *bytes, const int *xs, int count,
        const QColor &ink, const QColor &paper) const;

private:
    enum class Kind : uchar { Glyph, Fallback, Nul, Control, Blank };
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
    std::array<int, 256> m_advance{};
    std::array<quint32, 256> m_glyph{};
    std::array<Kind, 256> m_kind{};
    // The glyph run being built; kept so that a repaint allocates nothing.
    mutable std::vector<quint32> m_runGlyphs;
    mutable std::vector<QPointF> m_runPositions;
};
