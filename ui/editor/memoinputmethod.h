// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"

#include <QVariant>

#include <optional>

class CodePage;
class QInputMethodEvent;
class TextSelection;

// What an input method learns of the text and what its commits replace. It sees the text
// around the caret only, for a line may be megabytes long.
class MemoInputMethod {
public:
    // The stretch the commit string of e replaces: the selection, or the stretch e names
    // around the caret together with the selection.
    static TextBuffer::Range replaced(
        const QInputMethodEvent &e, const TextSelection &selection, qsizetype textLength);
    // The answer to a query about the text, the caret or the selection; nothing for the
    // queries the widget answers (its font, where the caret is drawn).
    static std::optional<QVariant> query(Qt::InputMethodQuery query, const TextBuffer &text,
        const CodePage &page, const TextSelection &selection);
};
