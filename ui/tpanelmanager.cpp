/*
 * Stacks TMPanel rows vertically inside the widget, leaving a TabWidth-wide strip on the left
 * where a grip tab is painted beside each visible row. addRow reparents and appends a row, then
 * relayout places the rows top-down and resizes the manager to their total height, signalling only
 * when that height changes.
 */
#include "tpanelmanager.h"

#include "syscolors.h"
#include "tmpanel.h"

#include <QPainter>

TPanelManager::TPanelManager(QWidget *parent)
    : QWidget(parent)
    , m_tabColor(SysColors::clBlue)
    , m_tabHighColor(192, 192, 255)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SysColors::clBackground);
    setPalette(p);
}

void TPanelManager::addRow(TMPanel *row)
{
    row->setParent(this);
    m_rows.append(row);
    relayout();
}

void TPanelManager::relayout()
{
    int y = 0;
    for (TMPanel *row : m_rows) {
        // Each row starts at x = TabWidth, fills the remaining width and keeps its own height.
        row->setGeometry(TabWidth, y, width() - TabWidth, row->height());
        row->show();
        y += row->height();
    }
    // One extra pixel: rows of 20 and 30 give 51; with no rows the height is 1.
    const int h = y + 1;
    if (height() != h) {
        resize(width(), h);
        Q_EMIT heightChanged(h);
    }
    update();
}

void TPanelManager::drawTab(QPainter &p, const QRect &r, bool highlighted)
{
    p.fillRect(r, highlighted ? m_tabHighColor : SysColors::clBtnFace);
    p.setPen(SysColors::clBtnHighlight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(SysColors::clBtnShadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // A column of grip dots: tab colour with a highlight beside each.
    for (int y = r.top() + 3; y + 1 < r.bottom() - 1; y += 3) {
        p.setPen(m_tabColor);
        p.drawPoint(r.left() + 4, y);
        p.setPen(SysColors::clBtnHighlight);
        p.drawPoint(r.left() + 5, y + 1);
    }
}

void TPanelManager::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (TMPanel *row : m_rows) {
        if (row->isVisible())
            drawTab(p, QRect(0, row->y(), TabWidth, row->height()), false);
    }
}
