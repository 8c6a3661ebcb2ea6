// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;
class TFloatPanel;
class TMPanel;

// The tool area: rows stacked from the top, each with a grip tab in a strip on the left.
// A click on a grip tab collapses its row into a short tab on a strip along the bottom
// (a click there shows it again); dragging a tab onto another row's tab moves the row
// just above that row; letting a tab go outside the tool area floats the row off into a
// tool window of its own (TFloatPanel); closing that window, or dragging its grip tab back
// over the tool area, puts the row back.
// Drags are plain mouse grabs: whatever sends the mouse events drives them.
class TPanelManager : public QWidget {
    Q_OBJECT

public:
    static constexpr int TabWidth = 10;
    static constexpr int TabHeight = 10;
    // A press and release closer than this in both directions is a click, not a drag.
    static constexpr int ClickDistance = 5;

    enum class RowState { Shown, Collapsed, Floating };

    explicit TPanelManager(QWidget *parent = nullptr);
    ~TPanelManager() override;

    // Adds a row at the bottom of the stack; the manager takes it as a child and keeps the
    // row's present height as its height in the stack.
    void addRow(TMPanel *row);
    // Every row in stacking order, whatever its state.
    QList<TMPanel *> rows() const;
    // A row the manager does not hold is not in the area either: it counts as floating.
    RowState rowState(TMPanel *row) const;
    // The tool window holding a floating row, or null.
    TFloatPanel *floatPanel(TMPanel *row) const;

    // What the grip tabs do; each one lays the area out again.
    void collapseRow(TMPanel *row);
    void showRow(TMPanel *row);
    void moveRowAbove(TMPanel *row, TMPanel *target);
    void floatRow(TMPanel *row, const QPoint &globalPos);

    // A row's grip tab: in the left strip while it is shown, on the bottom strip while it
    // is collapsed, none (empty) while it floats.
    QRect tabRect(TMPanel *row) const;

    // Paints a grip tab into r: a raised bar of the button face (fill instead, when
    // valid) with a line of grip dots in dots along it.
    static void paintTab(
        QPainter &p, const QRect &r, bool vertical, const QColor &fill, const QColor &dots);

    // Lays the rows out and sets the manager's own height from them: the shown rows'
    // heights plus 1, plus the bottom strip while any row is collapsed.
    void relayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    struct Row {
        TMPanel *panel = nullptr;
        int height = 0;
        RowState state = RowState::Shown;
        QPointer<TFloatPanel> floating;
    };

    int indexOf(const TMPanel *row) const;
    TMPanel *tabAt(const QPoint &pos) const;
    void layoutRows();
    void finishDrag(TMPanel *row, const QPoint &pos);
    void endDrag();
    void setHotRow(TMPanel *row);
    void dock(TFloatPanel *panel);
    void dropFloating(TFloatPanel *panel, const QPoint &globalPos);
    void forget(TMPanel *row);

    QList<Row> m_rows;
    QColor m_tabColor;
    QColor m_tabHighColor;
    bool m_tabHighLight = true;
    TMPanel *m_hotRow = nullptr;
    TMPanel *m_dragRow = nullptr;
    QPoint m_pressPos;
    bool m_dragging = false;
};
