// SPDX-License-Identifier: GPL-3.0-or-later
#include "memoscrollbar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

MemoScrollBar::MemoScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

QRect MemoScrollBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void MemoScrollBar::sliderChange(SliderChange change)
{
    // The track beside the thumb is one pattern from end to end, so a thumb that moves or
    // grows (a new value, range or page) changes only the pixels of its old and new
    // places. A bar that starts or stops scrolling draws its arrows otherwise, and while
    // the user holds a part of the bar down that part is drawn pressed: the whole bar then.
    if (change != SliderOrientationChange && !m_thumbShown.isEmpty() && !m_pressed
        && (minimum() < maximum()) == m_scrollableShown) {
        update(m_thumbShown.united(thumbRect()));
        return;
    }
    m_thumbShown = QRect();
    QScrollBar::sliderChange(change);
}

void MemoScrollBar::paintEvent(QPaintEvent *e)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect track
        = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    // A repaint inside the track, as a moved thumb asks for, draws the thumb and the
    // track's two parts alone: the arrow buttons cost as much as all the rest. Pressed
    // parts are drawn by the bar itself, which knows which one is down.
    if (m_pressed || !track.contains(e->rect())) {
        QScrollBar::paintEvent(e);
    } else {
        option.subControls = QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarAddPage
            | QStyle::SC_ScrollBarSubPage;
        option.activeSubControls = QStyle::SC_None;
        QPainter painter(this);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
    m_thumbShown
        = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    m_scrollableShown = minimum() < maximum();
}

void MemoScrollBar::resizeEvent(QResizeEvent *e)
{
    m_thumbShown = QRect();
    QScrollBar::resizeEvent(e);
}

void MemoScrollBar::mousePressEvent(QMouseEvent *e)
{
    m_pressed = true;
    QScrollBar::mousePressEvent(e);
}

void MemoScrollBar::mouseReleaseEvent(QMouseEvent *e)
{
    QScrollBar::mouseReleaseEvent(e);
    m_pressed = false;
}
