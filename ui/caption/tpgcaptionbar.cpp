// SPDX-License-Identifier: GPL-3.0-or-later
#include "tpgcaptionbar.h"

#include "tpgcaptionbarbutton.h"
#include "tpgcaptionbarrollupbutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TPGCaptionBar::TPGCaptionBar(QWidget *window, int border)
    : QWidget(window)
    , m_border(border)
{
    // The band is inset by the border on the left, right and top: a 400-wide window with border 4
    // gives x 4, y 4, width 392, height 20.
    setGeometry(border, border, window->width() - 2 * border, BandHeight);
}

void TPGCaptionBar::addButton(TPGCaptionBarButton *button)
{
    button->setParent(this);
    m_buttons.append(button);
    layoutButtons();
    button->show();
}

void TPGCaptionBar::layoutButtons()
{
    // Right-aligned buttons: an edge starting at the band's right end moves left by each
    // button's width and then by its gap; the button's left edge is where it stops.
    int edge = width();
    // With width 392, a first button 16 wide with gap 2 lands at 374, and a second of the same
    // size at 356, so the first added is rightmost.
    for (TPGCaptionBarButton *button : m_buttons) {
        edge -= button->width();
        edge -= button->horzGap();
        // A 16-high button gets (20 - 16) / 2 + 1 = 3 from the band's top.
        const int vertGap = (BandHeight - button->height()) / 2 + 1;
        button->move(edge, vertGap);
    }
}

void TPGCaptionBar::connectRollup(TPGCaptionBarRollupButton *button)
{
    connect(button, &TPGCaptionBarRollupButton::toggled, this, &TPGCaptionBar::setRolledUp);
}

void TPGCaptionBar::setRolledUp(bool up)
{
    QWidget *w = window();
    // Without this guard, a second roll-up would store the rolled-up height as the height to
    // restore.
    if (up == m_rolledUp)
        return;
    m_rolledUp = up;
    if (up) {
        m_unrolledHeight = w->height();
        // Client height 0: only the band and the border are left.
        w->setFixedHeight(m_border + BandHeight + m_border);
    } else {
        w->setFixedHeight(m_unrolledHeight);
    }
}

void TPGCaptionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), window()->isActiveWindow() ? ActiveColor : InactiveColor);
}

void TPGCaptionBar::changeEvent(QEvent *e)
{
    // Repaints so the colour follows whether the window is active.
    if (e->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(e);
}

void TPGCaptionBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Buttons are placed from the right edge, so they move whenever the width changes.
    layoutButtons();
}

void TPGCaptionBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    e->accept();
    window()->activateWindow();
    QWindow *handle = window()->windowHandle();
    // Where the window manager can move the window itself, it does; otherwise the drag is tracked
    // here.
    if (handle && handle->startSystemMove())
        return;
    m_moving = true;
    m_pressGlobal = e->globalPosition().toPoint();
    m_windowAtPress = window()->pos();
}

void TPGCaptionBar::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_moving)
        return;
    // If the release was missed, any move without the left button ends the drag.
    if (!(e->buttons() & Qt::LeftButton)) {
        m_moving = false;
        return;
    }
    // The window's position at the press plus the pointer's travel since then.
    window()->move(m_windowAtPress + e->globalPosition().toPoint() - m_pressGlobal);
}

void TPGCaptionBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_moving = false;
}
