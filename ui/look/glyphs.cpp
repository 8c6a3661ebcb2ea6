#include "glyphs.h"

// The pictures are XPM files, which are C source: compiled in, they are read straight from
// memory, without the image reader's search for a format plugin that a file would need,
// which costs more than all of them together at start-up.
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

#include <iterator>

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

} // namespace

namespace Glyphs {

QPixmap load(const QString &name)
{
    for (const Glyph &glyph : kGlyphs) {
        if (name == QLatin1StringView(glyph.name))
            return QPixmap(glyph.xpm);
    }
    return {};
}

} // namespace Glyphs
