#include "tmpanel.h"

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

void TMPanel::paintEvent(QPaintEvent *)
{
    // A raised outer bevel and a raised inner bevel without an outer one both come out
    // as one light line at the top and left and one dark line at the bottom and right.
    QPainter p(this);
    const int r = width() - 1;
    const int b = height() - 1;
    p.setPen(SysColors::clBtnHighlight);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(SysColors::clBtnShadow);
    p.drawLine(1, b, r, b);
    p.drawLine(r, 1, r, b);
}
