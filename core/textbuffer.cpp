/*
 * Holds the text as one contiguous QByteArray, with m_lineStarts listing the offset where each
 * line begins; a full scan rebuilds it after every change. Single edits go through replace, which
 * can fold a run of typing, Backspace or Delete into the one stored UndoRecord. replaceRanges
 * rewrites several ranges in one pass and always stores a fresh record. undo turns that record
 * back into ranges and texts and feeds them to replaceRanges, so the reversal becomes the new
 * record and a second undo redoes.
 */
#include "textbuffer.h"

#include <algorithm>
#include <cstring>

// What the last record changed, in the coordinates of the text after it: each range now
// holds insertedLength bytes where it held removed before.
struct TextBuffer::UndoRecord {
    struct Change {
        qsizetype start;
        qsizetype insertedLength;
        QByteArray removed;
    };
    QList<Change> changes;
};

QByteArray TextBuffer::Pieces::toByteArray() const
{
    QByteArray out;
    // Reserving the full size first lets both appends go in without a reallocation between them.
    out.reserve(size());
    out.append(first.data(), first.size());
    out.append(second.data(), second.size());
    return out;
}

TextBuffer::TextBuffer()
{
    // Even an empty buffer gets the line start 0, so lineCount() is 1 from construction on.
    rebuildLines();
}

TextBuffer::~TextBuffer() = default;

qsizetype TextBuffer::length() const
{
    return m_text.size();
}

qsizetype TextBuffer::lineCount() const
{
    return qsizetype(m_lineStarts.size());
}

qsizetype TextBuffer::lineStart(qsizetype line) const
{
    return m_lineStarts[size_t(line)];
}

qsizetype TextBuffer::lineLength(qsizetype line) const
{
    const qsizetype end
        = line + 1 < lineCount() ? m_lineStarts[size_t(line + 1)] - 1 : m_text.size();
    return end - lineStart(line);
}

qsizetype TextBuffer::lineOf(qsizetype offset) const
{
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return qsizetype(it - m_lineStarts.begin()) - 1;
}

char TextBuffer::at(qsizetype offset) const
{
    return m_text.at(offset);
}

TextBuffer::Pieces TextBuffer::range(qsizetype start, qsizetype length) const
{
    // start is clamped first so that the room left for length is never negative: with a text of 5,
    // start 7 and length 4 become 5 and 0.
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    return {QByteArrayView(m_text.constData() + start, length), {}};
}

QByteArray TextBuffer::copy(qsizetype start, qsizetype length) const
{
    return range(start, length).toByteArray();
}

bool TextBuffer::equals(QByteArrayView bytes) const
{
    return QByteArrayView(m_text) == bytes;
}

void TextBuffer::setBytes(QByteArray bytes)
{
    m_text = std::move(bytes);
    m_undo.reset();
    m_runOpen = false;
    rebuildLines();
}

void TextBuffer::replace(
    qsizetype start, qsizetype removeLength, QByteArrayView text, EditKind kind)
{
    // The removed bytes and the new text are built into copies before m_text changes, so a throw
    // here leaves the buffer and its record as they were.
    const QByteArray removed = m_text.mid(start, removeLength);
    QByteArray next = m_text;
    next.replace(start, removeLength, text.toByteArray());
    // Merging needs an open run of the same kind other than Other, and a record with exactly one
    // change. Typing must continue where the last insert ended: a change at 4 that inserted 2
    // accepts a start of 6. Backspace must end where the earlier removal began. Delete must keep
    // removing at the same start.
    const bool merged = m_runOpen && m_undo && kind == m_lastKind && kind != EditKind::Other
        && m_undo->changes.size() == 1 &&
        [&] {
            UndoRecord::Change &c = m_undo->changes.first();
            switch (kind) {
            case EditKind::Typing:
                return removeLength == 0 && start == c.start + c.insertedLength;
            case EditKind::Backspace:
                return text.isEmpty() && c.insertedLength == 0 && start + removeLength == c.start;
            case EditKind::Delete:
                return text.isEmpty() && c.insertedLength == 0 && start == c.start;
            case EditKind::Other:
                break;
            }
            return false;
        }();
    // The new record is allocated before m_text is replaced, so a failed allocation cannot leave
    // new text paired with the old record.
    auto fresh = merged ? nullptr : std::make_unique<UndoRecord>();
    m_text = std::move(next);
    if (merged) {
        UndoRecord::Change &c = m_undo->changes.first();
        if (kind == EditKind::Typing) {
            c.insertedLength += text.size();
        } else if (kind == EditKind::Backspace) {
            // Backspace removes the bytes just before those already removed, so they go in front,
            // and the change now starts where this removal began.
            c.removed.prepend(removed);
            c.start = start;
        } else {
            // A forward Delete removes the bytes that followed those already removed, so they go
            // after them.
            c.removed.append(removed);
        }
    } else {
        fresh->changes.append({start, text.size(), removed});
        // Only one record is kept, so the previous one is dropped here.
        m_undo = std::move(fresh);
    }
    m_lastKind = kind;
    // Other closes the run, so the next edit cannot merge into this record.
    m_runOpen = kind != EditKind::Other;
    rebuildLines();
}

void TextBuffer::replaceRanges(const QList<Range> &ranges, const QList<QByteArray> &texts)
{
    auto fresh = std::make_unique<UndoRecord>();
    QByteArray next;
    qsizetype from = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        next.append(m_text.constData() + from, r.start - from);
        // Each change's start is taken from next.size(), an offset in the new text, which is what
        // undo needs. Example: "abcdef" with ranges {1,2} and {4,1} and texts "X" and "YY" gives
        // "aXdYYf", with changes at 1 (1 inserted, "bc" removed) and at 3 (2 inserted, "e"
        // removed).
        fresh->changes.append({next.size(), texts[i].size(), m_text.mid(r.start, r.length)});
        next.append(texts[i]);
        from = r.start + r.length;
    }
    next.append(m_text.constData() + from, m_text.size() - from);
    m_text = std::move(next);
    m_undo = std::move(fresh);
    // The record may hold several changes, so the run is closed and no later edit merges into it.
    m_lastKind = EditKind::Other;
    m_runOpen = false;
    rebuildLines();
}

bool TextBuffer::canUndo() const
{
    return m_undo != nullptr;
}

TextBuffer::Range TextBuffer::undo()
{
    if (!m_undo)
        return {};
    // The record is moved out first, because replaceRanges stores the reversal as the new m_undo.
    const std::unique_ptr<UndoRecord> last = std::move(m_undo);
    QList<Range> ranges;
    QList<QByteArray> texts;
    for (const UndoRecord::Change &c : last->changes) {
        // In the current text, each change's inserted bytes are its range; putting back the
        // removed bytes reverses it. The changes are taken in their stored order.
        ranges.append({c.start, c.insertedLength});
        texts.append(c.removed);
    }
    replaceRanges(ranges, texts);
    // A record with no changes comes back from replaceRanges empty, and there is no stretch to
    // report.
    if (m_undo->changes.isEmpty())
        return {};
    const UndoRecord::Change &first = m_undo->changes.first();
    const UndoRecord::Change &lastChange = m_undo->changes.last();
    // The result spans from the first restored change to the end of the last one. Undoing the
    // "aXdYYf" example restores "abcdef" with changes at 1 (length 2) and at 4 (length 1), and so
    // returns {1, 4}.
    return {first.start, lastChange.start + lastChange.insertedLength - first.start};
}

void TextBuffer::rebuildLines()
{
    // Offset 0 always starts the first line. Each '\n' at i starts a line at i + 1, so a trailing
    // newline yields an empty last line.
    m_lineStarts.assign(1, 0);
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text.at(i) == '\n')
            m_lineStarts.push_back(i + 1);
    }
}
