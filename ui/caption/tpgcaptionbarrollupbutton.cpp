// SPDX-License-Identifier: GPL-3.0-or-later
#include "tpgcaptionbarrollupbutton.h"

#include <QMouseEvent>
#include <QPainter>

TPGCaptionBarRollupButton::TPGCaptionBarRollupButton(QWidget *parent)
    : TPGCaptionBarButton(parent)
{
    connect(this, &TPGCaptionBarButton::clicked, this, [this] {
        m_down = !m_down;
        update();
        Q_EMIT toggled(m_down);
    });
}

void TPGCaptionBarRollupButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The double click's second press must not toggle again on its release.
    e->accept();
    cancelPress();
}

void TPGCaptionBarRollupButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFace(p, m_down || isPressedOver());
}
