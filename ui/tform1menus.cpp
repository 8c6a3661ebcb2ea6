// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's pop-up menus, their shortcuts and the caption band: the menu rows of the
// window's command table.

#include "tform1.h"

#include "glyphs.h"
#include "titaglyphs.h"
#include "titaofficepopupmenu.h"
#include "tmemo.h"
#include "tmenuitem.h"
#include "tpgcaptionbar.h"
#include "tpgcaptionbarglyph.h"
#include "tpgcaptionbarrollupbutton.h"
#include "tpgcaptionbarsystembutton.h"

namespace {

using Handler = void (TForm1::*)(QObject *);

// Name, UTF-8 caption, tag and shortcut go to addItem as they are. A null handler, as on the "-"
// entries, gives an item with no handler name and no connection.
struct MenuEntry {
    const char *name;
    const char *caption; // UTF-8
    int tag;
    quint16 shortCut;
    Handler handler;
    const char *handlerName;
};

// Keeps a handler and its name in step: HANDLER(N1Click) gives &TForm1::N1Click, "N1Click".
#define HANDLER(name) &TForm1::name, #name

// ORed with a letter to make a shortcut value: kCtrl | 'Z' is 0x4000 + 0x5A = 0x405A.
constexpr quint16 kCtrl = 0x4000;

// The colours left out of the caption buttons' glyphs.
const QColor kSilver(192, 192, 192);
// Each colour goes to one caption-band glyph: silver to the system button, white to the roll-up
// button, fuchsia to the menu glyph.
const QColor kWhite(255, 255, 255);
const QColor kFuchsia(255, 0, 255);

// Shown from the caption band's menu glyph. Most entries call the tool buttons' handlers, as N2
// calls Save1Click.
const MenuEntry kCaptionMenu[] = {
    {"N1", "Открыть", 52, 0, HANDLER(N1Click)},
    {"N2", "Сохранить", 54, 0, HANDLER(Save1Click)},
    // The entry has always read "охранить как...", its first letter missing; it is kept
    // so, on purpose, as users know it. Not a typo to fix.
    {"N3", "охранить как...", 56, 0, HANDLER(SaveAs1Click)},
    {"N4", "-", 34, 0, nullptr, nullptr},
    {"N5", "Найти...", 214, 0, HANDLER(btnFindClick)},
    {"N6", "Найти еще...", 69, 0, HANDLER(N6Click)},
    {"N7", "Заменить...", 205, 0, HANDLER(btnReplaseClick)},
    {"N9", "-", 0, 0, nullptr, nullptr},
    {"N17", "О программе...", 271, 0, HANDLER(mu7Click)},
    {"N21", "Выход", 246, 0, HANDLER(mu8Click)},
};

// The editor's context menu; bindMenuShortcuts gathers its Ctrl shortcuts.
const MenuEntry kContextMenu[] = {
    {"N10", "Отменить...", 59, kCtrl | 'Z', HANDLER(N10Click)},
    {"N11", "Сохранить...", 53, kCtrl | 'S', HANDLER(N11Click)},
    {"N8", "-", 3, 0, nullptr, nullptr},
    {"CutClip", "Вырезать...", 62, kCtrl | 'X', HANDLER(CutClipClick)},
    {"CopyClip", "Копировать...", 63, kCtrl | 'C', HANDLER(CopyClipClick)},
    {"PasteClip", "Вставить...", 64, kCtrl | 'V', HANDLER(PasteClipClick)},
    {"N12", "-", 0, 0, nullptr, nullptr},
    {"N13", "Выход", 246, 0, HANDLER(N13Click)},
};

#undef HANDLER

// Adds every entry in table order, separators included. N is the array's length, so the tables
// need no count.
template <std::size_t N>
void addEntries(TForm1 *form, TitaOfficePopupMenu *menu, const MenuEntry (&entries)[N])
{
    for (const MenuEntry &e : entries) {
        TMenuItem *item = menu->addItem(
            QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.tag, e.shortCut);
        if (!e.handler)
            continue;
        item->setHandlerName(QString::fromLatin1(e.handlerName));
        const Handler handler = e.handler;
        // The handler gets the sender that Click carries.
        QObject::connect(item, &TMenuItem::Click, form,
            [form, handler](QObject *sender) { (form->*handler)(sender); });
    }
}

} // namespace

void TForm1::buildMenus()
{
    // The glyph grid, 10 columns by 32 rows, must exist before either menu takes it, and shortcuts
    // are bound only after the context menu's items exist.
    MenuGlyphs = new TitaGlyphs(this);
    MenuGlyphs->setObjectName(QStringLiteral("MenuGlyphs"));
    MenuGlyphs->setCols(10);
    MenuGlyphs->setRows(32);
    // The picture is given as a function for TitaGlyphs to call, not loaded here.
    MenuGlyphs->setPictureSource([] { return Glyphs::load(QStringLiteral("menuglyphs")); });
    buildCaptionMenu();
    buildContextMenu();
    bindMenuShortcuts();
}

void TForm1::buildCaptionMenu()
{
    itaOfficePopupMenu1 = new TitaOfficePopupMenu(this);
    itaOfficePopupMenu1->setObjectName(QStringLiteral("itaOfficePopupMenu1"));
    itaOfficePopupMenu1->setGlyphs(MenuGlyphs);
    addEntries(this, itaOfficePopupMenu1, kCaptionMenu);
}

void TForm1::buildContextMenu()
{
    itaOfficePopupMenu2 = new TitaOfficePopupMenu(this);
    itaOfficePopupMenu2->setObjectName(QStringLiteral("itaOfficePopupMenu2"));
    itaOfficePopupMenu2->setGlyphs(MenuGlyphs);
    addEntries(this, itaOfficePopupMenu2, kContextMenu);
    connect(Memo1, &TMemo::contextMenuWanted, itaOfficePopupMenu2, &TitaOfficePopupMenu::popup);
}

void TForm1::bindMenuShortcuts()
{
    // The context menu's shortcuts act while the editor has the focus; the editor hands
    // them over instead of acting on them itself.
    QList<QKeySequence> keys;
    for (TMenuItem *item : itaOfficePopupMenu2->items()) {
        // Only items whose key sequence is not empty are handed to the editor.
        if (!item->keySequence().isEmpty())
            keys.append(item->keySequence());
    }
    Memo1->setCommandKeys(keys);
    // A key goes to the first item whose sequence matches. Ctrl+S finds N11, whose click runs
    // N11Click and so Save1Click; a key no item has does nothing.
    connect(Memo1, &TMemo::commandKey, this, [this](const QKeySequence &key) {
        for (TMenuItem *item : itaOfficePopupMenu2->items()) {
            if (item->keySequence() == key) {
                item->click();
                return;
            }
        }
    });
}

void TForm1::buildCaptionBar()
{
    // Runs after buildMenus, since the menu glyph opens itaOfficePopupMenu1. The buttons are added
    // in the order system, roll-up, menu glyph.
    PGCaptionBar1 = new TPGCaptionBar(this, BorderWidth);
    PGCaptionBar1->setObjectName(QStringLiteral("PGCaptionBar1"));

    PGCaptionBarSystemButton2 = new TPGCaptionBarSystemButton;
    PGCaptionBarSystemButton2->setObjectName(QStringLiteral("PGCaptionBarSystemButton2"));
    PGCaptionBarSystemButton2->resize(17, 16);
    PGCaptionBarSystemButton2->setHorzGap(2);
    PGCaptionBarSystemButton2->setGlyph(Glyphs::load(QStringLiteral("capclose")), kSilver);

    PGCaptionBarRollupButton1 = new TPGCaptionBarRollupButton;
    PGCaptionBarRollupButton1->setObjectName(QStringLiteral("PGCaptionBarRollupButton1"));
    PGCaptionBarRollupButton1->resize(17, 16);
    PGCaptionBarRollupButton1->setHorzGap(2);
    PGCaptionBarRollupButton1->setGlyph(Glyphs::load(QStringLiteral("caprollup")), kWhite);

    PGCaptionBarGlyph1 = new TPGCaptionBarGlyph;
    PGCaptionBarGlyph1->setObjectName(QStringLiteral("PGCaptionBarGlyph1"));
    PGCaptionBarGlyph1->resize(20, 19);
    PGCaptionBarGlyph1->setHorzGap(0);
    PGCaptionBarGlyph1->setGlyph(Glyphs::load(QStringLiteral("capmenu")), kFuchsia);
    PGCaptionBarGlyph1->setPopupMenu(itaOfficePopupMenu1);

    PGCaptionBar1->addButton(PGCaptionBarSystemButton2);
    PGCaptionBar1->addButton(PGCaptionBarRollupButton1);
    PGCaptionBar1->addButton(PGCaptionBarGlyph1);
    // The roll-up button is wired into the bar as well as to the client's resize below.
    PGCaptionBar1->connectRollup(PGCaptionBarRollupButton1);
    // Rolled up, the client area has no height, so the bottom border shows under the band.
    connect(PGCaptionBarRollupButton1, &TPGCaptionBarRollupButton::toggled, this,
        [this](bool up) { m_client->resize(ClientWidth, up ? 0 : ClientHeight); });
}
