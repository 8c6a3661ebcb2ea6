// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"

class CodePage;

// Where the caret goes by words and by lines, and what a double or a triple click takes:
// functions of a text's bytes and of the code page they are read in, as the edit control
// has them. A word is a run of letters, digits and '_' in the page; a line break is a
// character of its own and a stop of its own. Offsets are byte offsets into the text.
class TextMotion {
public:
    TextMotion(const TextBuffer &text, const CodePage &page)
        : m_text(text)
        , m_page(page)
    {
    }

    // The start of the next word: over the rest of this word or this mark, then over the
    // blanks after it.
    qsizetype wordRight(qsizetype offset) const;
    // The start of this word, or of the word or mark before the blanks before offset.
    qsizetype wordLeft(qsizetype offset) const;
    // The start of offset's line, and its end before the line break.
    qsizetype lineStart(qsizetype offset) const;
    qsizetype lineEnd(qsizetype offset) const;
    // The run of like characters (a word, blanks or other marks) that holds the character
    // at offset, inside its line; empty at a line break and at the end of the text.
    TextBuffer::Range runAt(qsizetype offset) const;
    // The line that holds offset, with its line break.
    TextBuffer::Range lineAt(qsizetype offset) const;

private:
    enum class Kind { Word, Blank, Mark };

    bool isWord(qsizetype offset) const;
    bool isBlank(qsizetype offset) const;
    Kind kindAt(qsizetype offset) const;

    const TextBuffer &m_text;
    const CodePage &m_page;
};
