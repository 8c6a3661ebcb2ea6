#include "glyphs.h"

#include <QHash>

// The pictures are XPM, which is C: they are compiled in and read straight from memory,
// with no resource lookup and no search for image format plug-ins.
#include "capclose.xpm"
#include "capmenu.xpm"
#include "caprollup.xpm"
#include "copy.xpm"
#include "cut.xpm"
#include "find.xpm"
#include "font.xpm"
#include "icon.xpm"
#include "icon16.xpm"
#include "menuglyphs.xpm"
#include "open.xpm"
#include "paste.xpm"
#include "print.xpm"
#include "regedit.xpm"
#include "replace.xpm"
#include "save.xpm"
#include "saveas.xpm"
#include "undo.xpm"

namespace Glyphs {

QPixmap load(const QString &name)
{
    static const QHash<QString, const char *const *> pictures = {
        {"capclose", capclose_xpm},
        {"capmenu", capmenu_xpm},
        {"caprollup", caprollup_xpm},
        {"copy", copy_xpm},
        {"cut", cut_xpm},
        {"find", find_xpm},
        {"font", font_xpm},
        {"icon", icon_xpm},
        {"icon16", icon16_xpm},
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
    const char *const *picture = pictures.value(name);
    return picture ? QPixmap(picture) : QPixmap();
}

} // namespace Glyphs
