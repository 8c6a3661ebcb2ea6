// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfloatgrip.h"

#include "tpanelmanager.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

TFloatGrip::TFloatGrip(const QColor &tabColor, const QColor &highColor, QWidget *parent)
    : QWidget(parent)
    , m_tabColor(tabColor)
    , m_highColor(highColor)
{
}

void TFloatGrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TPanelManager::paintTab(p, rect(), true, m_hot ? m_highColor : QColor(), m_tabColor);
}

void TFloatGrip::setHot(bool hot)
{
    if (m_hot != hot) {
        m_hot = hot;
        update();
    }
}

void TFloatGrip::enterEvent(QEnterEvent *)
{
    setHot(true);
}

void TFloatGrip::leaveEvent(QEvent *)
{
    // While the tab is held the window moves with the pointer, which stays on the tab.
    if (!m_dragging)
        setHot(false);
}

void TFloatGrip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || m_dragging)
        return;
    m_dragging = true;
    m_pressGlobal = e->globalPosition().toPoint();
    m_windowStart = window()->pos();
    QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
}

void TFloatGrip::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragging)
        window()->move(m_windowStart + e->globalPosition().toPoint() - m_pressGlobal);
}

void TFloatGrip::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    endDrag();
    setHot(rect().contains(e->position().toPoint()));
    const QPoint globalPos = e->globalPosition().toPoint();
    const QPoint moved = globalPos - m_pressGlobal;
    // As on the tool area's tabs, a press and release this close together is no drag.
    if (qAbs(moved.x()) >= TPanelManager::ClickDistance
        || qAbs(moved.y()) >= TPanelManager::ClickDistance)
        Q_EMIT dropped(globalPos); // may dock the row and close this window: last here
}

void TFloatGrip::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    QGuiApplication::restoreOverrideCursor();
}

void TFloatGrip::hideEvent(QHideEvent *)
{
    endDrag();
    setHot(false);
}
