// SPDX-License-Identifier: GPL-3.0-or-later
#include "tpgcaptionbarglyph.h"

#include "titaofficepopupmenu.h"

#include <QPainter>

TPGCaptionBarGlyph::TPGCaptionBarGlyph(QWidget *parent)
    : TPGCaptionBarButton(parent)
{
    connect(this, &TPGCaptionBarButton::pressed, this, &TPGCaptionBarGlyph::openMenu);
}

void TPGCaptionBarGlyph::setPopupMenu(TitaOfficePopupMenu *menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (m_menu)
        connect(m_menu, &TitaOfficePopupMenu::closed, this, &TPGCaptionBarGlyph::onMenuClosed);
}

QPoint TPGCaptionBarGlyph::menuPosition() const
{
    // The button's left edge and the band's bottom edge.
    const QWidget *band = parentWidget();
    const int x = mapTo(window(), QPoint(0, 0)).x();
    const int y = band->mapTo(window(), QPoint(0, band->height())).y();
    return window()->mapToGlobal(QPoint(x, y));
}

void TPGCaptionBarGlyph::openMenu()
{
    if (!m_menu)
        return;
    m_menuOpen = true;
    update();
    m_menu->setOwnerRect(QRect(mapToGlobal(QPoint(0, 0)), size()));
    m_menu->popup(menuPosition());
}

void TPGCaptionBarGlyph::onMenuClosed()
{
    m_menuOpen = false;
    // The menu took the mouse, so this button never sees the release of its press.
    cancelPress();
}

void TPGCaptionBarGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int shift = isDown() ? 1 : 0;
    // Margin 1 around the glyph.
    drawGlyph(p, QPoint(1 + shift, 1 + shift));
}
