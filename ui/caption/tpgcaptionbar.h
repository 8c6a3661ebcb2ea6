// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QWidget>

class TPGCaptionBarButton;
class TPGCaptionBarRollupButton;

// The black band that takes the place of the window's title bar. It lies along the top of
// a frameless window, inside its border; dragging it moves the window. Its buttons are
// placed from the right in the order they were added, each centred vertically.
class TPGCaptionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int BandHeight = 20;

    // window is the frameless top-level window; border is the width of its frame.
    TPGCaptionBar(QWidget *window, int border);

    QColor ActiveColor = Qt::black;
    QColor InactiveColor = Qt::black;

    void addButton(TPGCaptionBarButton *button);
    // Rolls the window up to the band (the button down) or back to its former height.
    void connectRollup(TPGCaptionBarRollupButton *button);

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void layoutButtons();
    void setRolledUp(bool up);

    int m_border;
    QList<TPGCaptionBarButton *> m_buttons;
    bool m_rolledUp = false;
    int m_unrolledHeight = 0;
    // A move of our own, where the window manager offers none.
    bool m_moving = false;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
};
