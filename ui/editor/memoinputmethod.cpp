// SPDX-License-Identifier: GPL-3.0-or-later
#include "memoinputmethod.h"

#include "core/text/codepage.h"
#include "core/text/textselection.h"

#include <QInputMethodEvent>

// With no replacement named (length 0 at offset 0), the commit replaces the selection, or inserts
// at the caret when it is empty. Otherwise the stretch starts at caret plus replacementStart and
// is then widened over any selection, both ends clamped to the text. For example, caret 10,
// replacementStart -2, replacementLength 3 and no selection give {8, 3}.
TextBuffer::Range MemoInputMethod::replaced(
    const QInputMethodEvent &e, const TextSelection &selection, qsizetype textLength)
{
    qsizetype from = selection.start();
    qsizetype to = selection.end();
    if (e.replacementLength() > 0 || e.replacementStart() != 0) {
        from = std::clamp<qsizetype>(selection.caret() + e.replacementStart(), 0, textLength);
        to = std::clamp<qsizetype>(from + e.replacementLength(), 0, textLength);
        if (!selection.isEmpty()) {
            from = std::min(from, selection.start());
            to = std::max(to, selection.end());
        }
    }
    return {from, to - from};
}

// The window is at most 512 bytes either side of the caret and never leaves its line, and
// positions are answered relative to its start. For example, a caret at column 1000 of a line
// starting at 0 gives from 488 and a cursor position of 512.
std::optional<QVariant> MemoInputMethod::query(Qt::InputMethodQuery query, const TextBuffer &text,
    const CodePage &page, const TextSelection &selection)
{
    const qsizetype caret = selection.caret();
    const qsizetype line = text.lineOf(caret);
    const qsizetype lineStart = text.lineStart(line);
    constexpr qsizetype Around = 512;
    const qsizetype from = std::max(lineStart, caret - Around);
    const qsizetype to = std::min(lineStart + text.lineLength(line), caret + Around);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorPosition:
        return int(caret - from);
    case Qt::ImAnchorPosition:
        // An anchor outside the window is reported at the window's nearer edge.
        return int(std::clamp(selection.anchor(), from, to) - from);
    case Qt::ImSurroundingText:
        return page.decode(text.copy(from, to - from));
    case Qt::ImCurrentSelection: {
        QString selected;
        // A selection longer than 512 bytes is answered as empty text; a shorter one maps each
        // byte to one character.
        if (selection.length() <= Around) {
            for (const char c : text.copy(selection.start(), selection.length()))
                selected += page.charOf(uchar(c));
        }
        return selected;
    }
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return std::nullopt;
    }
}
