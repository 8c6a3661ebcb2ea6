// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphs.h"

// The pictures are XPM files, which are C source: compiled in, they are read straight from
// memory, without the image reader's search for a format plugin that a file would need,
// which costs more than all of them together at start-up. They use one character a pixel
// and plain colours, which decode() reads with one table look-up a pixel: the general
// reader's hashing of each pixel costs most of the start-up's picture reading.
#include "../../resources/glyphs/capclose.xpm"
#include "../../resources/glyphs/capmenu.xpm"
#include "../../resources/glyphs/caprollup.xpm"
#include "../../resources/glyphs/copy.xpm"
#include "../../resources/glyphs/cut.xpm"
#include "../../resources/glyphs/find.xpm"
#include "../../resources/glyphs/font.xpm"
#include "../../resources/glyphs/icon.xpm"
#include "../../resources/glyphs/menuglyphs.xpm"
#include "../../resources/glyphs/open.xpm"
#include "../../resources/glyphs/paste.xpm"
#include "../../resources/glyphs/print.xpm"
#include "../../resources/glyphs/regedit.xpm"
#include "../../resources/glyphs/replace.xpm"
#include "../../resources/glyphs/save.xpm"
#include "../../resources/glyphs/saveas.xpm"
#include "../../resources/glyphs/undo.xpm"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

struct Glyph {
    const char *name;
    const char *const *xpm;
};

const Glyph kGlyphs[] = {
    {"capclose", capclose_xpm},
    {"capmenu", capmenu_xpm},
    {"caprollup", caprollup_xpm},
    {"copy", copy_xpm},
    {"cut", cut_xpm},
    {"find", find_xpm},
    {"font", font_xpm},
    {"icon", icon_xpm},
    {"menuglyphs", menuglyphs_xpm},
    {"open", open_xpm},
    {"paste", paste_xpm},
    {"print", print_xpm},
    {"regedit", regedit_xpm},
    {"replace", replace_xpm},
    {"save", save_xpm},
    {"saveas", saveas_xpm},
    {"undo", undo_xpm},
};

// A colour line of one character a pixel: "<character> c #RRGGBB".
bool readColour(const char *line, uchar &character, QRgb &colour)
{
    unsigned rgb = 0;
    int used = 0;
    if (std::strlen(line) != 11 || std::strncmp(line + 1, " c #", 4) != 0
        || std::sscanf(line + 5, "%6x%n", &rgb, &used) != 1 || used != 6)
        return false;
    character = uchar(line[0]);
    colour = 0xff000000U | rgb;
    return true;
}

} // namespace

namespace Glyphs {

QImage decode(const char *const *xpm)
{
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4
        || perPixel != 1 || colours < 1 || colours > 256 || width < 1 || height < 1)
        return QImage(xpm);
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorCount(colours);
    std::array<int, 256> index;
    index.fill(-1);
    for (int c = 0; c < colours; ++c) {
        uchar character = 0;
        QRgb colour = 0;
        if (!readColour(xpm[1 + c], character, colour))
            return QImage(xpm);
        index[character] = c;
        image.setColor(c, colour);
    }
    for (int y = 0; y < height; ++y) {
        const char *row = xpm[1 + colours + y];
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // A short row ends in its NUL, which names no colour.
            const int i = index[uchar(row[x])];
            if (i < 0)
                return QImage(xpm);
            out[x] = uchar(i);
        }
    }
    return image;
}

QPixmap load(const QString &name)
{
    for (const Glyph &glyph : kGlyphs) {
        if (name == QLatin1StringView(glyph.name))
            return QPixmap::fromImage(decode(glyph.xpm));
    }
    return {};
}

} // namespace Glyphs
