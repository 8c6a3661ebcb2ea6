// SPDX-License-Identifier: GPL-3.0-or-later
#include "tpgcaptionbarsystembutton.h"

#include <QPainter>

TPGCaptionBarSystemButton::TPGCaptionBarSystemButton(QWidget *parent)
    : TPGCaptionBarButton(parent)
{
    // close() sends a close event, so the window's own close handling can still refuse it.
    connect(this, &TPGCaptionBarButton::clicked, this, [this] { window()->close(); });
}

void TPGCaptionBarSystemButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFace(p, isPressedOver());
}
