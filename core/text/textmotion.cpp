// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textmotion.h"

#include "core/text/codepage.h"

bool TextMotion::isWord(qsizetype offset) const
{
    // Each byte is one character of the page, so a page letter above 0x7f counts as part of a
    // word.
    const QChar ch = m_page.toUnicode(uchar(m_text.at(offset)));
    return ch.isLetterOrNumber() || ch == u'_';
}

bool TextMotion::isBlank(qsizetype offset) const
{
    const char c = m_text.at(offset);
    // A '\n' is neither a blank nor a word byte, so kindAt calls it a mark, and the callers test
    // for it first.
    return c == ' ' || c == '\t';
}

TextMotion::Kind TextMotion::kindAt(qsizetype offset) const
{
    if (isBlank(offset))
        return Kind::Blank;
    return isWord(offset) ? Kind::Word : Kind::Mark;
}

qsizetype TextMotion::wordRight(qsizetype offset) const
{
    const qsizetype end = m_text.length();
    if (offset >= end)
        return end;
    // A line break is a stop of its own: from just before it, the caret goes just past it.
    if (m_text.at(offset) == '\n')
        return offset + 1;
    if (isWord(offset)) {
        while (offset < end && isWord(offset))
            ++offset;
    } else if (!isBlank(offset)) {
        // A mark moves one byte at a time: in "a, b", the caret goes from 0 to 1 (after 'a'), then
        // from 1 over ',' and the space to 3.
        ++offset;
    }
    while (offset < end && isBlank(offset))
        ++offset;
    return offset;
}

qsizetype TextMotion::wordLeft(qsizetype offset) const
{
    if (offset <= 0)
        return 0;
    if (m_text.at(offset - 1) == '\n')
        return offset - 1;
    // Blanks are skipped first, then one word or one mark; a break reached after the blanks is not
    // crossed, so the caret stays at its line's start.
    while (offset > 0 && isBlank(offset - 1))
        --offset;
    if (offset > 0 && isWord(offset - 1)) {
        while (offset > 0 && isWord(offset - 1))
            --offset;
    } else if (offset > 0 && m_text.at(offset - 1) != '\n') {
        --offset;
    }
    return offset;
}

qsizetype TextMotion::lineStart(qsizetype offset) const
{
    return m_text.lineStart(m_text.lineOf(offset));
}

qsizetype TextMotion::lineEnd(qsizetype offset) const
{
    const qsizetype line = m_text.lineOf(offset);
    return m_text.lineStart(line) + m_text.lineLength(line);
}

TextBuffer::Range TextMotion::runAt(qsizetype offset) const
{
    const qsizetype end = m_text.length();
    // An offset at a break, at the end or outside the text gives an empty run at the clamped
    // offset: -3 gives {0, 0}.
    if (offset < 0 || offset >= end || m_text.at(offset) == '\n')
        return {std::clamp<qsizetype>(offset, 0, end), 0};
    const Kind kind = kindAt(offset);
    qsizetype from = offset;
    qsizetype to = offset;
    // Both loops stop at a line break, so blanks ending one line and starting the next stay two
    // runs.
    while (from > 0 && m_text.at(from - 1) != '\n' && kindAt(from - 1) == kind)
        --from;
    while (to < end && m_text.at(to) != '\n' && kindAt(to) == kind)
        ++to;
    return {from, to - from};
}

TextBuffer::Range TextMotion::lineAt(qsizetype offset) const
{
    const qsizetype start = lineStart(offset);
    // The +1 takes in the '\n'; the last line has none, and the min keeps the range inside the
    // text.
    return {start, std::min(m_text.length(), lineEnd(offset) + 1) - start};
}
