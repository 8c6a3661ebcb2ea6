// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QString>

// Box-drawing characters as a font without them shows them: through Qt's font fallback.
namespace BoxDrawing {

// "═" in the DOS pages 437 and 866.
constexpr char DoubleHorizontal = '\xCD';

// An installed face that writes Latin letters but has no box drawing, so that "═" can
// only come from another font; empty when there is none.
inline QString faceWithout()
{
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        // Symbol and dingbat faces put their pictures where letters would be.
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            continue;
        QFont font(family);
        font.setPointSize(20);
        if (QFontInfo(font).family() != family)
            continue;
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid() && raw.supportsCharacter(u'A') && raw.supportsCharacter(u'\u00E9')
            && !raw.supportsCharacter(u'\u2550'))
            return family;
    }
    return {};
}

// The smallest rectangle holding every pixel darker than dark.
inline QRect inkBounds(const QImage &picture, int dark)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < dark)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Whether the dark ink of a picture of dark text on a light ground is a run of "═" drawn
// as lines: one band much lower than the line (a row of missing-glyph boxes is as high
// as a letter) with a row inked from one end to the other, since the lines of
// neighbouring cells meet. why says what was seen otherwise.
inline bool isHorizontalLines(const QImage &picture, int lineHeight, QString *why)
{
    constexpr int Dark = 160;
    const QRect ink = inkBounds(picture, Dark);
    if (ink.isEmpty()) {
        *why = QStringLiteral("nothing drawn");
        return false;
    }
    if (ink.height() * 2 > lineHeight) {
        *why = QStringLiteral("ink %1 px high in a %2 px line").arg(ink.height()).arg(lineHeight);
        return false;
    }
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        int x = ink.left();
        while (x <= ink.right() && qGray(picture.pixel(x, y)) < Dark)
            ++x;
        if (x > ink.right())
            return true;
    }
    *why = QStringLiteral("no row inked across the %1 px of the run").arg(ink.width());
    return false;
}

} // namespace BoxDrawing
