// SPDX-License-Identifier: GPL-3.0-or-later
#include "memokeys.h"

#include "core/text/textmotion.h"
#include "core/text/textselection.h"

#include <QKeyEvent>

namespace {

// False for empty text and for any control character below space or DEL, so Return, Tab and
// Backspace never count as typed.
bool isTypedText(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

// The pressed key forms a one-key sequence, so a command key made of several keys in turn never
// matches here.
bool MemoKeys::isCommand(const QKeyEvent *e) const
{
    const QKeySequence pressed(e->keyCombination());
    for (const QKeySequence &key : m_commandKeys) {
        if (key == pressed)
            return true;
    }
    return false;
}

// Shift and the keypad flag are ignored, so Shift+A counts as typed text while Ctrl+A and Alt+A do
// not.
bool MemoKeys::takesBeforeShortcuts(const QKeyEvent *e) const
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return isCommand(e) || (mods == Qt::NoModifier && isTypedText(e->text()));
}

// The order decides ties: command keys come first so the window's keys win over any editor
// binding, then the context menu and Alt+Backspace, then motions, then edits, and the Tab, Undo
// and Redo keys are swallowed only after those.
MemoKeys::Key MemoKeys::read(const QKeyEvent *e) const
{
    if (isCommand(e))
        return {Action::Command};
    // The keypad flag is dropped so keypad keys compare like the main keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier))
        return {Action::ContextMenu};
    // The edit control's second Undo key.
    if (e->key() == Qt::Key_Backspace && mods == Qt::AltModifier)
        return {Action::Undo};
    if (const Key key = motion(e); key.action != Action::None)
        return key;
    if (const Action action = edit(e); action != Action::None)
        return {action};
    // Tab inserts nothing, and Undo belongs to the window alone.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo))
        return {Action::Ignore};
    // Ctrl+Alt is AltGr on some keyboards and types text; Ctrl or Alt alone types nothing.
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    // ctrl == alt holds with neither pressed or with both, the AltGr case; for example, Ctrl+Alt+Q
    // that yields '@' is typed.
    if (ctrl == alt && isTypedText(e->text()))
        return {Action::Type};
    return {Action::None};
}

// The first row whose select or move sequence matches wins; a select match sets extend. The line
// and block forms map to the same action.
MemoKeys::Key MemoKeys::motion(const QKeyEvent *e)
{
    using K = QKeySequence;
    if (e->matches(K::SelectAll))
        return {Action::SelectAll};
    struct Motion {
        K::StandardKey move;
        K::StandardKey select;
        Action action;
    };
    static constexpr Motion motions[] = {
        {K::MoveToNextChar, K::SelectNextChar, Action::CharRight},
        {K::MoveToPreviousChar, K::SelectPreviousChar, Action::CharLeft},
        {K::MoveToNextWord, K::SelectNextWord, Action::WordRight},
        {K::MoveToPreviousWord, K::SelectPreviousWord, Action::WordLeft},
        {K::MoveToStartOfLine, K::SelectStartOfLine, Action::LineStart},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, Action::LineStart},
        {K::MoveToEndOfLine, K::SelectEndOfLine, Action::LineEnd},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, Action::LineEnd},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, Action::TextStart},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, Action::TextEnd},
        {K::MoveToNextLine, K::SelectNextLine, Action::LineDown},
        {K::MoveToPreviousLine, K::SelectPreviousLine, Action::LineUp},
        {K::MoveToNextPage, K::SelectNextPage, Action::PageDown},
        {K::MoveToPreviousPage, K::SelectPreviousPage, Action::PageUp},
    };
    for (const Motion &m : motions) {
        if (e->matches(m.select))
            return {m.action, true};
        if (e->matches(m.move))
            return {m.action, false};
    }
    return {Action::None};
}

// Backspace is taken by key code under any modifier, but only after the word-delete sequence has
// had its chance, so the platform's word-delete key is never a plain Backspace.
MemoKeys::Action MemoKeys::edit(const QKeyEvent *e)
{
    using K = QKeySequence;
    if (e->matches(K::Cut))
        return Action::Cut;
    if (e->matches(K::Copy))
        return Action::Copy;
    if (e->matches(K::Paste))
        return Action::Paste;
    if (e->matches(K::DeleteStartOfWord))
        return Action::DeleteWordBack;
    if (e->matches(K::DeleteEndOfWord))
        return Action::DeleteWordForward;
    if (e->key() == Qt::Key_Backspace)
        return Action::Backspace;
    if (e->matches(K::Delete))
        return Action::Delete;
    // Shift+Return breaks the line like Return: the document knows one line break.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return Action::LineBreak;
    return Action::None;
}

// Only Left and Right collapse a selection; the word and line motions always start from the caret,
// whether or not a selection exists.
std::optional<qsizetype> MemoKeys::target(
    Key key, const TextSelection &selection, const TextMotion &motion, qsizetype textLength)
{
    const qsizetype caret = selection.caret();
    const bool collapse = !key.extend && !selection.isEmpty();
    switch (key.action) {
    case Action::CharRight:
        return collapse ? selection.end() : caret + 1;
    case Action::CharLeft:
        return collapse ? selection.start() : caret - 1;
    case Action::WordRight:
        return motion.wordRight(caret);
    case Action::WordLeft:
        return motion.wordLeft(caret);
    case Action::LineStart:
        return motion.lineStart(caret);
    case Action::LineEnd:
        return motion.lineEnd(caret);
    case Action::TextStart:
        return 0;
    case Action::TextEnd:
        return textLength;
    default:
        return std::nullopt;
    }
}

// A page moves exactly pageLines lines, with the sign giving the direction.
qsizetype MemoKeys::lines(Action action, int pageLines)
{
    switch (action) {
    case Action::LineDown:
        return 1;
    case Action::LineUp:
        return -1;
    case Action::PageDown:
        return pageLines;
    case Action::PageUp:
        return -pageLines;
    default:
        return 0;
    }
}

// A non-empty selection is taken out for every action. Otherwise Backspace at caret 5 gives {4,
// 1}, and at 0 it gives {0, 0}; Delete at textLength gives an empty range. Any other action gives
// an empty range at the caret.
TextBuffer::Range MemoKeys::erased(
    Action action, const TextSelection &selection, const TextMotion &motion, qsizetype textLength)
{
    if (!selection.isEmpty())
        return {selection.start(), selection.length()};
    const qsizetype caret = selection.caret();
    switch (action) {
    case Action::DeleteWordBack:
    case Action::Backspace: {
        const qsizetype from = action == Action::DeleteWordBack ? motion.wordLeft(caret)
                                                                : std::max<qsizetype>(0, caret - 1);
        // The max with 0 keeps the length non-negative should the word motion return a position
        // past the caret.
        return {from, std::max<qsizetype>(0, caret - from)};
    }
    case Action::DeleteWordForward:
    case Action::Delete: {
        const qsizetype to = action == Action::DeleteWordForward ? motion.wordRight(caret)
                                                                 : std::min(textLength, caret + 1);
        return {caret, std::max<qsizetype>(0, to - caret)};
    }
    default:
        return {caret, 0};
    }
}
