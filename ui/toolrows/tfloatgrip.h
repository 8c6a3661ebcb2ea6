// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// The grip tab of a floating tool row, down its left edge like the tool area's tabs. It
// is lit while the pointer is over it. Dragging it moves its tool window along with the
// pointer (a plain mouse grab, so it works with or without a window manager and with any
// source of mouse events); letting go after a real drag reports where (dropped).
class TFloatGrip : public QWidget {
    Q_OBJECT

public:
    TFloatGrip(const QColor &tabColor, const QColor &highColor, QWidget *parent);

    bool isHot() const { return m_hot; }

Q_SIGNALS:
    void dropped(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void hideEvent(QHideEvent *) override;

private:
    void setHot(bool hot);
    void endDrag();

    QColor m_tabColor;
    QColor m_highColor;
    bool m_hot = false;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};
