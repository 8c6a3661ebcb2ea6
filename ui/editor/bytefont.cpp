// SPDX-License-Identifier: GPL-3.0-or-later
#include "bytefont.h"

#include "nulpicture.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr char16_t SoftHyphen = 0x00AD;

} // namespace

ByteFont::ByteFont(const QFont &font, const CodePage &page)
    : m_font(font)
    , m_page(&page)
{
    m_font.setKerning(false);
    m_font.setStyleStrategy(QFont::StyleStrategy(m_font.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetrics metrics(m_font);
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    m_average = std::max(1, metrics.averageCharWidth());
    m_tabWidth = 8 * m_average;
    m_raw = QRawFont::fromFont(m_font);
    std::array<QChar, 256> chars;
    for (int b = 0; b < 256; ++b) {
        chars[b] = page.toUnicode(uchar(b));
        // A soft hyphen stands in the text as a hyphen, as the edit control shows it.
        if (chars[b] == QChar(SoftHyphen))
            chars[b] = QLatin1Char('-');
    }
    // All 256 glyphs in one go: a font's first use costs a good part of start-up.
    QList<quint32> glyphs(256, 0);
    // In: room for 256 glyphs; out: how many were written.
    int count = 256;
    if (!m_raw.isValid() || !m_raw.glyphIndexesForChars(chars.data(), 256, glyphs.data(), &count)
        || count != 256)
        glyphs.fill(0);
    for (int b = 0; b < 256; ++b) {
        const QChar ch = chars[b];
        const quint32 glyph = glyphs[b];
        m_glyph[b] = glyph;
        if (b == 0) {
            m_kind[b] = Kind::Nul;
            m_advance[b] = NulPicture::width(m_lineHeight);
        } else if (b == '\t' || b == '\n') {
            m_kind[b] = Kind::Blank;
            m_advance[b] = 0;
        } else if (ch.category() == QChar::Other_Control
            || ch.category() == QChar::Other_PrivateUse) {
            // Control characters have no glyph, nor have the few bytes a page leaves
            // without a character: a hollow box shows where they are.
            m_kind[b] = Kind::Control;
            m_advance[b] = std::max(4, m_average);
        } else {
            m_kind[b] = glyph != 0 ? Kind::Glyph : Kind::Fallback;
        }
    }
    measureGlyphs(0, 0x80);
}

void ByteFont::measureUpper() const
{
    m_upperMeasured = true;
    measureGlyphs(0x80, 0x100);
}

void ByteFont::measureGlyphs(int from, int to) const
{
    // The font's glyphs in one go.
    QList<quint32> glyphs;
    for (int b = from; b < to; ++b) {
        if (m_kind[b] == Kind::Glyph)
            glyphs.append(m_glyph[b]);
    }
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    std::optional<QFontMetrics> metrics;
    qsizetype next = 0;
    for (int b = from; b < to; ++b) {
        if (m_kind[b] == Kind::Glyph) {
            m_advance[b] = std::max(0, qRound(advances.value(next++).x()));
        } else if (m_kind[b] == Kind::Fallback) {
            // A character the font lacks is drawn from another font: as wide as it is there.
            if (!metrics)
                metrics.emplace(m_font);
            const QChar ch = m_page->toUnicode(uchar(b));
            m_advance[b] = std::max(
                0, metrics->horizontalAdvance(ch == QChar(SoftHyphen) ? QChar('-') : ch));
        }
    }
}

void ByteFont::draw(QPainter &painter, QPoint origin, const uchar *bytes, const int *xs, int count,
    const QColor &ink, const QColor &paper) const
{
    if (count <= 0)
        return;
    m_runGlyphs.clear();
    m_runPositions.clear();
    bool others = false;
    for (int i = 0; i < count; ++i) {
        const uchar b = bytes[i];
        if (m_kind[b] == Kind::Glyph) {
            m_runGlyphs.push_back(m_glyph[b]);
            m_runPositions.emplace_back(xs[i], m_ascent);
        } else {
            others = others || m_kind[b] != Kind::Blank;
        }
    }
    painter.setPen(ink);
    if (!m_runGlyphs.empty()) {
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setRawData(m_runGlyphs.data(), m_runPositions.data(), int(m_runGlyphs.size()));
        run.setUnderline(m_font.underline());
        run.setStrikeOut(m_font.strikeOut());
        painter.drawGlyphRun(QPointF(origin), run);
    }
    if (others)
        drawOthers(painter, origin, bytes, xs, count, ink, paper);
}

void ByteFont::drawOthers(QPainter &painter, QPoint origin, const uchar *bytes, const int *xs,
    int count, const QColor &ink, const QColor &paper) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setPen(ink);
    for (int i = 0; i < count; ++i) {
        const uchar b = bytes[i];
        const int x = origin.x() + xs[i];
        switch (m_kind[b]) {
        case Kind::Nul:
            NulPicture::draw(painter, QRect(x, origin.y(), m_advance[b], m_lineHeight), ink, paper);
            break;
        case Kind::Control:
            painter.drawRect(
                QRect(x + 1, origin.y() + m_lineHeight / 4, m_advance[b] - 3, m_lineHeight / 2));
            break;
        case Kind::Fallback:
            // A character the font lacks comes from another font, still in its own cell.
            painter.drawText(QPoint(x, origin.y() + m_ascent), QString(m_page->toUnicode(b)));
            break;
        case Kind::Glyph:
        case Kind::Blank:
            break;
        }
    }
    painter.restore();
}

int ByteFont::advanceOver(int x, const uchar *bytes, qsizetype count) const
{
    // Between tabs the widths simply add up, so a long line is summed in four running
    // sums instead of one after the other.
    const uchar *end = bytes + count;
    while (bytes != end) {
        const auto *tab = static_cast<const uchar *>(std::memchr(bytes, '\t', size_t(end - bytes)));
        const uchar *runEnd = tab ? tab : end;
        // Eight bytes are read as one word, so each byte costs one table read only.
        int sums[4] = {0, 0, 0, 0};
        for (; runEnd - bytes >= 8; bytes += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, sizeof word);
            if ((word & 0x8080808080808080U) != 0 && !m_upperMeasured)
                measureUpper();
            for (int k = 0; k < 8; ++k)
                sums[k % 4] += m_advance[(word >> (8 * k)) & 0xff];
        }
        for (; bytes != runEnd; ++bytes)
            sums[0] += advance(*bytes);
        x += sums[0] + sums[1] + sums[2] + sums[3];
        if (tab) {
            x = next(x, '\t');
            ++bytes;
        }
    }
    return x;
}
