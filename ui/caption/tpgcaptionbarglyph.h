// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "titaofficepopupmenu.h"
#include "tpgcaptionbarbutton.h"

#include <QPointer>

// The menu button of the caption band: its glyph alone on the band. Pressing it drops its
// menu at once, below the band at the button's left edge; it shows up again when the menu
// closes.
class TPGCaptionBarGlyph : public TPGCaptionBarButton {
    Q_OBJECT

public:
    explicit TPGCaptionBarGlyph(QWidget *parent = nullptr);

    void setPopupMenu(TitaOfficePopupMenu *menu);
    bool isDown() const { return m_menuOpen || isPressedOver(); }
    // Where the menu opens, in global coordinates.
    QPoint menuPosition() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void openMenu();
    void onMenuClosed();

    QPointer<TitaOfficePopupMenu> m_menu;
    bool m_menuOpen = false;
};
