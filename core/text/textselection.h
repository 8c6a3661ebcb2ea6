// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textdocument.h"

#include <QtGlobal>

#include <algorithm>

// The caret and the selection of a view of a text document: an anchor, where the
// selection started, and the caret, where it ends and where typing goes; they are equal
// when nothing is selected. Both are byte offsets, kept where they were by following
// the document's change notices.
class TextSelection {
public:
    qsizetype anchor() const { return m_anchor; }
    qsizetype caret() const { return m_caret; }
    qsizetype start() const { return std::min(m_anchor, m_caret); }
    qsizetype end() const { return std::max(m_anchor, m_caret); }
    qsizetype length() const { return end() - start(); }
    bool isEmpty() const { return m_anchor == m_caret; }

    // Selects from anchor to caret, each kept inside a text of textLength bytes.
    void select(qsizetype anchor, qsizetype caret, qsizetype textLength)
    {
        m_anchor = std::clamp<qsizetype>(anchor, 0, textLength);
        m_caret = std::clamp<qsizetype>(caret, 0, textLength);
    }

    // Moves the anchor and the caret as the change moved the text around them. Bytes
    // before the change keep their offsets and bytes after it move with it; an offset
    // inside the changed stretch or on either edge of it goes to the end of what came in,
    // so that an edit of the selection, or at the caret, leaves the caret after the new
    // text. An undo takes both to the end of what it put back, wherever they were, and a
    // new text to its start.
    void follow(const TextDocument::Change &change);

private:
    static qsizetype mapped(qsizetype offset, const TextDocument::Change &change);

    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
};
