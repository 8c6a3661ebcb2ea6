// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QScrollBar>

// The editor's scroll bar. When only its thumb moves or changes size, as on every page or
// jump through the text and on typing that widens the widest line, it repaints where the
// thumb was and where it is now rather than the whole bar: the classic bar costs about as
// much to paint as the text itself, and nothing else in it changes.
class MemoScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit MemoScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QRect thumbRect() const;

    // Where the thumb was last painted; empty while a whole repaint is due.
    QRect m_thumbShown;
    // Whether the bar could scroll when it was last painted.
    bool m_scrollableShown = false;
    // A button is held down on the bar.
    bool m_pressed = false;
};
