// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tpgcaptionbarbutton.h"

// The roll-up toggle of the caption band: the first click leaves it down, the next lets it
// up. It changes only when the mouse button is released over it, and a double click
// toggles it once.
class TPGCaptionBarRollupButton : public TPGCaptionBarButton {
    Q_OBJECT

public:
    explicit TPGCaptionBarRollupButton(QWidget *parent = nullptr);

    bool isDown() const { return m_down; }

Q_SIGNALS:
    void toggled(bool down);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_down = false;
};
