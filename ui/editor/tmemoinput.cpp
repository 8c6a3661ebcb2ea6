// SPDX-License-Identifier: GPL-3.0-or-later
// TMemo's keyboard, mouse and input-method handling.
#include "tmemo.h"

#include "memoclipboard.h"
#include "memoinputmethod.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

bool TMemo::event(QEvent *e)
{
    // The window's commands win over the editor's own handling of these keys; text typed
    // into the editor is its own.
    if (e->type() == QEvent::ShortcutOverride
        && m_keys.takesBeforeShortcuts(static_cast<QKeyEvent *>(e))) {
        e->accept();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void TMemo::keyPressEvent(QKeyEvent *e)
{
    using A = MemoKeys::Action;
    e->accept();
    const MemoKeys::Key key = m_keys.read(e);
    switch (key.action) {
    case A::None:
        e->ignore();
        break;
    case A::Ignore:
        break;
    case A::Command:
        Q_EMIT commandKey(QKeySequence(e->keyCombination()));
        break;
    case A::ContextMenu:
        Q_EMIT contextMenuWanted(viewport()->mapToGlobal(QPoint(0, 0)));
        break;
    case A::Undo:
        undoLast();
        break;
    case A::Type:
        typeBytes(toPage(e->text()));
        break;
    case A::Cut:
        cut();
        break;
    case A::Copy:
        copy();
        break;
    case A::Paste:
        paste();
        break;
    case A::DeleteWordBack:
    case A::Backspace:
        deleteBackward(key.action == A::DeleteWordBack);
        break;
    case A::DeleteWordForward:
    case A::Delete:
        deleteForward(key.action == A::DeleteWordForward);
        break;
    case A::LineBreak:
        typeBytes(QByteArray(1, '\n'));
        break;
    default:
        moveBy(key);
    }
}

void TMemo::moveBy(MemoKeys::Key key)
{
    using A = MemoKeys::Action;
    const qsizetype caret = m_selection.caret();
    const TextMotion by = motion();
    const bool extend = key.extend;
    switch (key.action) {
    case A::SelectAll:
        select(0, m_buffer.length());
        offerSelection();
        break;
    case A::CharRight:
        moveCaret(!extend && selLength() ? m_selection.end() : caret + 1, extend);
        break;
    case A::CharLeft:
        moveCaret(!extend && selLength() ? m_selection.start() : caret - 1, extend);
        break;
    case A::WordRight:
        moveCaret(by.wordRight(caret), extend);
        break;
    case A::WordLeft:
        moveCaret(by.wordLeft(caret), extend);
        break;
    case A::LineStart:
        moveCaret(by.lineStart(caret), extend);
        break;
    case A::LineEnd:
        moveCaret(by.lineEnd(caret), extend);
        break;
    case A::TextStart:
        moveCaret(0, extend);
        break;
    case A::TextEnd:
        moveCaret(m_buffer.length(), extend);
        break;
    case A::LineDown:
    case A::LineUp:
        moveCaret(lineMove(key.action == A::LineDown ? 1 : -1), extend, true);
        break;
    case A::PageDown:
    case A::PageUp: {
        const int page = (key.action == A::PageDown ? 1 : -1) * m_view.visibleLines();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        moveCaret(lineMove(page), extend, true);
        break;
    }
    default:
        break;
    }
}

qsizetype TMemo::lineMove(qsizetype lines)
{
    const qsizetype caret = m_selection.caret();
    const qsizetype line = m_buffer.lineOf(caret);
    if (m_goalX < 0)
        m_goalX = m_layout.xAt(line, caret - m_buffer.lineStart(line));
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, m_buffer.lineCount() - 1);
    return m_buffer.lineStart(target) + m_layout.columnAt(target, m_goalX, true);
}

void TMemo::moveCaret(qsizetype to, bool extend, bool keepGoal)
{
    const int goal = m_goalX;
    select(extend ? m_selection.anchor() : to, to);
    // Up and Down keep the x they started from across shorter lines.
    if (keepGoal)
        m_goalX = goal;
    m_view.ensureVisible(m_selection.caret());
    if (extend)
        offerSelection();
}

void TMemo::offerSelection()
{
    if (selLength() > 0 && QGuiApplication::clipboard()->supportsSelection())
        MemoClipboard::put(m_buffer.copy(selStart(), selLength()), *m_page, QClipboard::Selection);
}

void TMemo::deleteBackward(bool word)
{
    if (selLength() > 0) {
        edit(selStart(), selLength(), {}, TextBuffer::EditKind::Backspace);
        return;
    }
    const qsizetype caret = m_selection.caret();
    const qsizetype from = word ? motion().wordLeft(caret) : std::max<qsizetype>(0, caret - 1);
    if (from < caret)
        edit(from, caret - from, {}, TextBuffer::EditKind::Backspace);
}

void TMemo::deleteForward(bool word)
{
    if (selLength() > 0) {
        edit(selStart(), selLength(), {}, TextBuffer::EditKind::Delete);
        return;
    }
    const qsizetype caret = m_selection.caret();
    const qsizetype to = word ? motion().wordRight(caret) : std::min(m_buffer.length(), caret + 1);
    if (to > caret)
        edit(caret, to - caret, {}, TextBuffer::EditKind::Delete);
}

// ---- Input methods ----

void TMemo::inputMethodEvent(QInputMethodEvent *e)
{
    e->accept();
    // The commit string replaces the selection, or the stretch the event names around the
    // caret together with the selection: with an empty commit string that goes. What it
    // replaces is selected first, so that the caret ends after the commit string.
    const TextBuffer::Range stretch = MemoInputMethod::replaced(*e, m_selection, m_buffer.length());
    const QByteArray commit = toPage(e->commitString());
    if (stretch.length > 0 || !commit.isEmpty()) {
        m_selection.select(stretch.start, stretch.start + stretch.length, m_buffer.length());
        edit(stretch.start, stretch.length, commit, TextBuffer::EditKind::Typing);
    }
    m_preedit = toPage(e->preeditString());
    viewport()->update();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        const QRect caret(m_view.pointOf(m_selection.caret()), QSize(1, m_font->lineHeight()));
        return caret.translated(viewport()->pos());
    }
    if (query == Qt::ImFont)
        return font();
    return MemoInputMethod::query(query, m_buffer, *m_page, m_selection)
        .value_or(QAbstractScrollArea::inputMethodQuery(query));
}

// ---- The mouse ----

void TMemo::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    const QPoint at = e->position().toPoint();
    const bool tripleClick = isTripleClick(at);
    m_doubleClicked.invalidate();
    if (e->button() == Qt::LeftButton && tripleClick) {
        // The third click of three selects the line with its break.
        const TextBuffer::Range line = motion().lineAt(offsetAt(at));
        select(line.start, line.start + line.length);
        offerSelection();
    } else if (e->button() == Qt::LeftButton) {
        const qsizetype offset = offsetAt(at);
        select(e->modifiers() & Qt::ShiftModifier ? m_selection.anchor() : offset, offset);
        m_view.ensureVisible(m_selection.caret());
        m_dragging = true;
    } else if (e->button() == Qt::MiddleButton
        && QGuiApplication::clipboard()->supportsSelection()) {
        const qsizetype offset = offsetAt(at);
        select(offset, offset);
        insertFromClipboard(true);
    }
}

void TMemo::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    if (!m_dragging)
        return;
    m_dragPoint = e->position().toPoint();
    dragTo(m_dragPoint);
    // Past an edge the view keeps scrolling while the button is held.
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(50, this);
}

void TMemo::dragTo(QPoint p)
{
    select(m_selection.anchor(), offsetAt(m_view.scrollToward(p)));
}

void TMemo::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::RightButton) {
        // The mouse is grabbed from the press: a release away from the editor opens nothing.
        if (viewport()->rect().contains(e->position().toPoint()))
            Q_EMIT contextMenuWanted(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_autoScroll.stop();
    offerSelection();
}

bool TMemo::isTripleClick(QPoint at) const
{
    return m_doubleClicked.isValid()
        && m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
        && (at - m_doubleClickPoint).manhattanLength()
        < QGuiApplication::styleHints()->startDragDistance();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    e->accept();
    m_doubleClicked.start();
    m_doubleClickPoint = e->position().toPoint();
    // The run of the character under the mouse: a word, blanks, or other marks.
    const TextBuffer::Range run = motion().runAt(offsetAt(m_doubleClickPoint, false));
    select(run.start, run.start + run.length);
    offerSelection();
}

void TMemo::wheelEvent(QWheelEvent *e)
{
    e->accept();
    m_view.scrollBy(m_wheel.steps(*e, m_font->lineHeight(), m_font->averageWidth()));
}
