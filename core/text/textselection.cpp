// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textselection.h"

void TextSelection::follow(const TextDocument::Change &change)
{
    if (change.wholeText) {
        m_anchor = m_caret = 0;
    } else if (change.undo) {
        m_anchor = m_caret = change.start + change.insertedLength;
    } else {
        m_anchor = mapped(m_anchor, change);
        m_caret = mapped(m_caret, change);
    }
}

qsizetype TextSelection::mapped(qsizetype offset, const TextDocument::Change &change)
{
    // The comparisons are strict, so both edges of the removed stretch go to the end of the
    // insert: for the change {5, 3, 10}, offset 8 maps to 15 and offset 9 maps to 16.
    if (offset < change.start)
        return offset;
    if (offset > change.start + change.removedLength)
        return offset + change.insertedLength - change.removedLength;
    return change.start + change.insertedLength;
}
