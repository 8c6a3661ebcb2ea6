// SPDX-License-Identifier: GPL-3.0-or-later
#include "tmpanel.h"
#include "edge.h"

#include "syscolors.h"

#include <QPainter>

TMPanel::TMPanel(Bevel bevel, QWidget *parent)
    : QWidget(parent)
    , m_bevel(bevel)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SysColors::clBtnFace);
    setPalette(p);
}

QSize TMPanel::contentSize() const
{
    const QRect r = childrenRect();
    if (r.isNull())
        return QSize(0, 0);
    return QSize(r.right() + 1, r.bottom() + 1);
}

void TMPanel::setBevelShown(bool shown)
{
    if (m_bevelShown != shown) {
        m_bevelShown = shown;
        update();
    }
}

void TMPanel::paintEvent(QPaintEvent *)
{
    if (!m_bevelShown)
        return;
    // A raised outer bevel and a raised inner bevel without an outer one both come out as
    // one light line at the top and left and one dark line at the bottom and right; the
    // dark lines own the top-right and bottom-left corners.
    QPainter p(this);
    Edge::draw(p, rect(), SysColors::clBtnHighlight, SysColors::clBtnShadow);
}
