// SPDX-License-Identifier: GPL-3.0-or-later
#include "tdivider.h"

#include "syscolors.h"

#include <QMouseEvent>
#include <QPainter>

TDivider::TDivider(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The dark line is at lineX and the light one at the next column; at width 8 that is columns 3
    // and 4, one pixel short of each end.
    const int x = lineX();
    const int top = 1;
    const int bottom = height() - 2;
    p.setPen(SysColors::clBtnShadow);
    p.drawLine(x, top, x, bottom);
    p.setPen(SysColors::clBtnHighlight);
    p.drawLine(x + 1, top, x + 1, bottom);
}

void TDivider::mousePressEvent(QMouseEvent *e)
{
    // Once accepted, the press goes no further up to the parent.
    e->accept();
}

void TDivider::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
}
