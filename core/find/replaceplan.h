// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class CodePage;
class FindMatcher;

// Where Replace All replaces, found in one pass over the text: the selection and every
// hit that the chain of one search and one replacement per request would replace after
// it (down) or before it, in increasing order, which of them is the selection, and where
// the caret ends. The first replacement may differ from the rest (the texts are kept
// after the first search).
struct ReplacePlan {
    std::vector<TextBuffer::Range> ranges;
    qsizetype selection = 0;
    qsizetype caret = 0;

    // The plan for text with the selection [s, s + l), which the matcher's pattern
    // matches.
    static ReplacePlan make(const FindMatcher &matcher, QByteArrayView text, qsizetype s,
        qsizetype l, bool down, const QByteArray &firstReplacement, const QByteArray &replacement,
        const CodePage &page);
};
