// SPDX-License-Identifier: GPL-3.0-or-later
// TMemo's keyboard, mouse and input-method handling.
#include "tmemo.h"

#include "memoclipboard.h"
#include "memoinputmethod.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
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
    case A::DeleteWordForward:
    case A::Delete:
        erase(key.action);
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
    if (key.action == A::SelectAll) {
        select(0, m_buffer.length());
        offerSelection();
    } else if (const std::optional<qsizetype> to
        = MemoKeys::target(key, m_selection, motion(), m_buffer.length())) {
        moveCaret(*to, key.extend);
    } else if (const qsizetype lines = MemoKeys::lines(key.action, m_view.visibleLines())) {
        // Page Up and Page Down scroll the view by the lines the caret goes.
        if (key.action == A::PageDown || key.action == A::PageUp)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + int(lines));
        moveCaret(lineMove(lines), key.extend, true);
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

void TMemo::erase(MemoKeys::Action action)
{
    const TextBuffer::Range range
        = MemoKeys::erased(action, m_selection, motion(), m_buffer.length());
    if (range.length > 0) {
        edit(range.start, range.length, {},
            MemoKeys::erasesBackward(action) ? TextBuffer::EditKind::Backspace
                                             : TextBuffer::EditKind::Delete);
    }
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
    m_mouse.press(e);
}

void TMemo::mouseMoveEvent(QMouseEvent *e)
{
    m_mouse.move(e);
}

void TMemo::mouseReleaseEvent(QMouseEvent *e)
{
    m_mouse.release(e);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_mouse.doubleClick(e);
}

void TMemo::wheelEvent(QWheelEvent *e)
{
    e->accept();
    m_view.scrollBy(m_wheel.steps(*e, m_font->lineHeight(), m_font->averageWidth()));
}
