// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>

class MemoViewport;
class QMouseEvent;
class QTimerEvent;
class TMemo;

// What the mouse does in the editor, as the edit control has it: a click places the
// caret (with Shift it extends the selection), a drag selects and, held past an edge,
// keeps the view scrolling, a double click selects the run under the mouse and a third
// click its line, a middle click pastes the primary selection where it lands, and the
// right button's release over the editor asks for the context menu.
class MemoMouse {
public:
    MemoMouse(TMemo &memo, MemoViewport &view);

    void press(QMouseEvent *e);
    void move(QMouseEvent *e);
    void release(QMouseEvent *e);
    void doubleClick(QMouseEvent *e);
    // Takes the editor's timer event when it is the drag's scrolling; false for others.
    bool timer(const QTimerEvent *e);

private:
    bool isTripleClick(QPoint at) const;
    void dragTo(QPoint viewportPoint);

    TMemo &m_memo;
    MemoViewport &m_view;
    // Runs on the editor while a drag is held past an edge of the view.
    QBasicTimer m_autoScroll;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QElapsedTimer m_doubleClicked;
    QPoint m_doubleClickPoint;
};
