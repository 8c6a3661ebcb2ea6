// SPDX-License-Identifier: GPL-3.0-or-later
#include "memomouse.h"

#include "memoviewport.h"
#include "tmemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimerEvent>

namespace {

// How often a drag held past an edge scrolls a step, in milliseconds.
constexpr int AutoScrollInterval = 50;

} // namespace

MemoMouse::MemoMouse(TMemo &memo, MemoViewport &view)
    : m_memo(memo)
    , m_view(view)
{
}

void MemoMouse::press(QMouseEvent *e)
{
    e->accept();
    const QPoint at = e->position().toPoint();
    const bool tripleClick = isTripleClick(at);
    m_doubleClicked.invalidate();
    if (e->button() == Qt::LeftButton && tripleClick) {
        // The third click of three selects the line with its break.
        const TextBuffer::Range line = m_memo.motion().lineAt(m_memo.offsetAt(at));
        m_memo.select(line.start, line.start + line.length);
        m_memo.offerSelection();
    } else if (e->button() == Qt::LeftButton) {
        const qsizetype offset = m_memo.offsetAt(at);
        m_memo.select(e->modifiers() & Qt::ShiftModifier ? m_memo.anchor() : offset, offset);
        m_memo.scrollCaret();
        m_dragging = true;
    } else if (e->button() == Qt::MiddleButton
        && QGuiApplication::clipboard()->supportsSelection()) {
        const qsizetype offset = m_memo.offsetAt(at);
        m_memo.select(offset, offset);
        m_memo.pasteSelection();
    }
}

void MemoMouse::move(QMouseEvent *e)
{
    e->accept();
    if (!m_dragging)
        return;
    m_dragPoint = e->position().toPoint();
    dragTo(m_dragPoint);
    // Past an edge the view keeps scrolling while the button is held.
    if (m_memo.viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(AutoScrollInterval, &m_memo);
}

bool MemoMouse::timer(const QTimerEvent *e)
{
    if (e->timerId() != m_autoScroll.timerId())
        return false;
    dragTo(m_dragPoint);
    return true;
}

void MemoMouse::dragTo(QPoint p)
{
    m_memo.select(m_memo.anchor(), m_memo.offsetAt(m_view.scrollToward(p)));
}

void MemoMouse::release(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::RightButton) {
        // The mouse is grabbed from the press: a release away from the editor opens nothing.
        if (m_memo.viewport()->rect().contains(e->position().toPoint()))
            Q_EMIT m_memo.contextMenuWanted(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_autoScroll.stop();
    m_memo.offerSelection();
}

bool MemoMouse::isTripleClick(QPoint at) const
{
    return m_doubleClicked.isValid()
        && m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
        && (at - m_doubleClickPoint).manhattanLength()
        < QGuiApplication::styleHints()->startDragDistance();
}

void MemoMouse::doubleClick(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        press(e);
        return;
    }
    e->accept();
    m_doubleClicked.start();
    m_doubleClickPoint = e->position().toPoint();
    // The run of the character under the mouse: a word, blanks, or other marks.
    const TextBuffer::Range run = m_memo.motion().runAt(m_memo.offsetAt(m_doubleClickPoint, false));
    m_memo.select(run.start, run.start + run.length);
    m_memo.offerSelection();
}
