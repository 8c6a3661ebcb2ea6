// SPDX-License-Identifier: GPL-3.0-or-later
#include "tpanelmanager.h"
#include "edge.h"

#include "syscolors.h"
#include "tfloatpanel.h"
#include "tmpanel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

TPanelManager::TPanelManager(QWidget *parent)
    : QWidget(parent)
    , m_tabColor(SysColors::clBlue)
    , m_tabHighColor(192, 192, 255)
{
    setAutoFillBackground(true);
    // Tracking sends moves with no button held, so mouseMoveEvent can light the tab under the
    // pointer.
    setMouseTracking(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SysColors::clBackground);
    setPalette(p);
}

TPanelManager::~TPanelManager()
{
    // A live drag holds the application override cursor, which endDrag restores.
    endDrag();
    // The rows and tool windows die with this widget's children, after this object is
    // gone: they must not call back into it.
    for (const Row &row : std::as_const(m_rows)) {
        disconnect(row.panel, nullptr, this, nullptr);
        if (row.floating)
            disconnect(row.floating, nullptr, this, nullptr);
    }
}

void TPanelManager::addRow(TMPanel *row)
{
    // A null row or one already held is ignored, so no row is listed twice.
    if (!row || indexOf(row) >= 0)
        return;
    row->setParent(this);
    // The height is read once here; layoutRows always gives the row this stored height.
    m_rows.append(Row{row, row->height(), RowState::Shown, nullptr});
    // A row deleted elsewhere is removed from the list, so no entry keeps a dangling pointer.
    connect(row, &QObject::destroyed, this, [this, row] { forget(row); });
    // The rows lie inside this widget, so the pointer going from a tab onto a row leaves
    // no trace here: the row's Enter is the sign that it left the tab.
    row->installEventFilter(this);
    relayout();
}

bool TPanelManager::eventFilter(QObject *watched, QEvent *event)
{
    // During a drag the lit tab is kept; otherwise the pointer entering a row unlights the tabs.
    if (event->type() == QEvent::Enter && !m_dragging)
        setHotRow(nullptr);
    return QWidget::eventFilter(watched, event);
}

QList<TMPanel *> TPanelManager::rows() const
{
    QList<TMPanel *> panels;
    for (const Row &row : m_rows)
        panels.append(row.panel);
    return panels;
}

int TPanelManager::indexOf(const TMPanel *row) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].panel == row)
            return i;
    }
    return -1;
}

TPanelManager::RowState TPanelManager::rowState(TMPanel *row) const
{
    const int i = indexOf(row);
    return i < 0 ? RowState::Floating : m_rows[i].state;
}

TFloatPanel *TPanelManager::floatPanel(TMPanel *row) const
{
    const int i = indexOf(row);
    // QPointer turns null once the tool window is deleted, so a freed window is never returned.
    return i < 0 ? nullptr : m_rows[i].floating.data();
}

void TPanelManager::collapseRow(TMPanel *row)
{
    const int i = indexOf(row);
    if (i < 0 || m_rows[i].state != RowState::Shown)
        return;
    m_rows[i].state = RowState::Collapsed;
    relayout();
}

void TPanelManager::showRow(TMPanel *row)
{
    const int i = indexOf(row);
    if (i < 0 || m_rows[i].state != RowState::Collapsed)
        return;
    m_rows[i].state = RowState::Shown;
    relayout();
}

void TPanelManager::moveRowAbove(TMPanel *row, TMPanel *target)
{
    const int from = indexOf(row);
    // A row can't be moved above itself, above a row not held, or while it floats.
    if (from < 0 || row == target || indexOf(target) < 0
        || m_rows[from].state == RowState::Floating)
        return;
    // The target is looked up again after takeAt shifts later entries: moving A above D in A, B,
    // C, D leaves B, C, D and inserts A at 2, giving B, C, A, D. A collapsed row moved like this
    // is shown again.
    Row moved = m_rows.takeAt(from);
    moved.state = RowState::Shown;
    m_rows.insert(indexOf(target), moved);
    relayout();
}

void TPanelManager::floatRow(TMPanel *row, const QPoint &globalPos)
{
    const int i = indexOf(row);
    if (i < 0 || m_rows[i].state == RowState::Floating)
        return;
    if (m_hotRow == row)
        m_hotRow = nullptr;
    auto *panel
        = new TFloatPanel(row, this, m_tabColor, m_tabHighLight ? m_tabHighColor : QColor());
    m_rows[i].state = RowState::Floating;
    m_rows[i].floating = panel;
    connect(panel, &TFloatPanel::closed, this, &TPanelManager::dock);
    connect(panel, &TFloatPanel::dropped, this, &TPanelManager::dropFloating);
    // Shown before it is placed, so that placeAt knows the window's border when keeping it on
    // screen.
    panel->show();
    panel->placeAt(globalPos);
    relayout();
}

void TPanelManager::dock(TFloatPanel *panel)
{
    for (Row &row : m_rows) {
        if (row.floating != panel)
            continue;
        // The row becomes this widget's child again before the window, deleted on close, frees its
        // children; the window no longer lists it.
        panel->takeRow();
        row.floating = nullptr;
        row.state = RowState::Shown;
        row.panel->setParent(this);
        row.panel->setBevelShown(true);
        // Reparenting leaves the row hidden; relayout places and shows it.
        relayout();
        return;
    }
}

// A floating row's tab let go over the tool area docks the row, as closing its window
// does; let go on a row's tab, the row goes just above that row, as in the area.
void TPanelManager::dropFloating(TFloatPanel *panel, const QPoint &globalPos)
{
    const QPoint pos = mapFromGlobal(globalPos);
    // Only the part of the area that shows in its window counts: none while the window is
    // rolled up.
    const QPoint inWindow = mapTo(window(), pos);
    // The drop counts only where this widget or one of its children is what the window shows at
    // that point; a point outside the window or on other content leaves the row floating.
    QWidget *under = window()->rect().contains(inWindow) ? window()->childAt(inWindow) : nullptr;
    if (!isVisible() || !under || (under != this && !isAncestorOf(under)))
        return;
    TMPanel *row = panel->row();
    TMPanel *target = tabAt(pos);
    // Closing emits closed, which docks the row, shown, at its old place; the tab found before
    // closing then says where it moves.
    panel->close();
    if (row && target && rowState(row) == RowState::Shown)
        moveRowAbove(row, target);
}

void TPanelManager::forget(TMPanel *row)
{
    const int i = indexOf(row);
    if (i < 0)
        return;
    m_rows.removeAt(i);
    if (m_hotRow == row)
        m_hotRow = nullptr;
    // Deleting the dragged row ends the drag, which restores the override cursor.
    if (m_dragRow == row) {
        m_dragRow = nullptr;
        endDrag();
    }
    relayout();
}

void TPanelManager::layoutRows()
{
    int y = 0;
    // Shown rows stack from y 0, right of the tab strip, at their stored heights; floating rows
    // are left in their windows.
    for (const Row &row : std::as_const(m_rows)) {
        if (row.state == RowState::Shown) {
            row.panel->setGeometry(TabWidth, y, width() - TabWidth, row.height);
            row.panel->show();
            y += row.height;
        } else if (row.state == RowState::Collapsed) {
            row.panel->hide();
        }
    }
}

void TPanelManager::relayout()
{
    layoutRows();
    // Starting at 1 leaves one pixel below the last row. Example: shown rows of 24 and 30 plus a
    // collapsed one give 1 + 24 + 30 + 10 = 65.
    int h = 1;
    bool anyCollapsed = false;
    for (const Row &row : std::as_const(m_rows)) {
        if (row.state == RowState::Shown)
            h += row.height;
        anyCollapsed = anyCollapsed || row.state == RowState::Collapsed;
    }
    if (anyCollapsed)
        h += TabHeight;
    if (height() != h)
        resize(width(), h);
    update();
}

void TPanelManager::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutRows();
}

QRect TPanelManager::tabRect(TMPanel *row) const
{
    const int i = indexOf(row);
    if (i < 0)
        return QRect();
    const Row &entry = m_rows[i];
    if (entry.state == RowState::Shown)
        return QRect(0, entry.panel->y(), TabWidth, entry.height);
    if (entry.state == RowState::Floating)
        return QRect();
    // Collapsed rows lie side by side on the bottom strip, in stacking order, each as
    // long as the row is high, with one pixel of the area's colour between them.
    int x = 0;
    for (int j = 0; j < i; ++j) {
        if (m_rows[j].state == RowState::Collapsed)
            x += m_rows[j].height + 1;
    }
    return QRect(x, height() - TabHeight, entry.height, TabHeight);
}

TMPanel *TPanelManager::tabAt(const QPoint &pos) const
{
    for (const Row &row : m_rows) {
        if (tabRect(row.panel).contains(pos))
            return row.panel;
    }
    return nullptr;
}

void TPanelManager::paintTab(
    QPainter &p, const QRect &r, bool vertical, const QColor &fill, const QColor &dots)
{
    p.fillRect(r, fill.isValid() ? fill : SysColors::clBtnFace);
    Edge::draw(p, r, SysColors::clBtnHighlight, SysColors::clBtnShadow);
    // Grip dots along the tab: each a dot of the tab colour with a light one below right.
    if (vertical) {
        // Dots every third pixel from 3 in, while the light pixel stays two inside the far edge: a
        // tab from y 0 to 23 gets dots at 3, 6, 9, 12, 15 and 18.
        for (int y = r.top() + 3; y + 1 <= r.bottom() - 2; y += 3) {
            p.setPen(dots);
            p.drawPoint(r.left() + 4, y);
            p.setPen(SysColors::clBtnHighlight);
            p.drawPoint(r.left() + 5, y + 1);
        }
    } else {
        for (int x = r.left() + 3; x + 1 <= r.right() - 2; x += 3) {
            p.setPen(dots);
            p.drawPoint(x, r.top() + 4);
            p.setPen(SysColors::clBtnHighlight);
            p.drawPoint(x + 1, r.top() + 5);
        }
    }
}

void TPanelManager::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (const Row &row : std::as_const(m_rows)) {
        const QRect r = tabRect(row.panel);
        // Floating rows have an empty rect and get no tab; only a shown row's tab is drawn
        // vertical.
        if (!r.isEmpty()) {
            const bool lit = m_tabHighLight && row.panel == m_hotRow;
            paintTab(
                p, r, row.state == RowState::Shown, lit ? m_tabHighColor : QColor(), m_tabColor);
        }
    }
}

void TPanelManager::setHotRow(TMPanel *row)
{
    if (m_hotRow != row) {
        m_hotRow = row;
        update();
    }
}

void TPanelManager::mousePressEvent(QMouseEvent *e)
{
    // A second press during a drag is ignored, and a press off every tab starts nothing.
    if (e->button() != Qt::LeftButton || m_dragging)
        return;
    TMPanel *row = tabAt(e->position().toPoint());
    if (!row)
        return;
    m_dragRow = row;
    m_pressPos = e->position().toPoint();
    m_dragging = true;
    QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
}

void TPanelManager::mouseMoveEvent(QMouseEvent *e)
{
    setHotRow(tabAt(e->position().toPoint()));
}

void TPanelManager::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    // The row is saved first because endDrag clears m_dragRow.
    TMPanel *row = m_dragRow;
    endDrag();
    if (row)
        finishDrag(row, e->position().toPoint());
    // The row may have moved, collapsed or floated, so the tab under the pointer is found again.
    setHotRow(tabAt(e->position().toPoint()));
}

void TPanelManager::finishDrag(TMPanel *row, const QPoint &pos)
{
    const QPoint moved = pos - m_pressPos;
    // Example: pressed at (4, 10) and released at (6, 13) moves 2 and 3, both under 5, so it is a
    // click that toggles the row between shown and collapsed.
    if (qAbs(moved.x()) < ClickDistance && qAbs(moved.y()) < ClickDistance) {
        if (rowState(row) == RowState::Shown)
            collapseRow(row);
        else
            showRow(row);
        return;
    }
    // Released outside the area, the row floats with its window's top-left corner at the release
    // point.
    if (!rect().contains(pos)) {
        floatRow(row, mapToGlobal(pos));
        return;
    }
    if (TMPanel *target = tabAt(pos))
        moveRowAbove(row, target);
}

void TPanelManager::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_dragRow = nullptr;
    QGuiApplication::restoreOverrideCursor();
}

void TPanelManager::leaveEvent(QEvent *)
{
    setHotRow(nullptr);
}

void TPanelManager::hideEvent(QHideEvent *)
{
    // Hidden in mid-drag, the drag ends so the override cursor is restored.
    endDrag();
    setHotRow(nullptr);
}
