// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/linetext.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The document's bytes with '\n' between lines, as the editor holds them, with a line
// index kept up to date by every edit and the edit control's single level of undo.
// Every edit either happens whole or, when memory runs out (std::bad_alloc), not at all.
//
// The bytes lie in one array with a gap at the last edit, so an edit moves only the bytes
// between it and the edit before, and the whole text is always at most two stretches that
// saving, printing and searching read in place. The line index is the positions of the
// '\n' bytes in an array with a gap of its own: entries before its gap hold positions,
// entries after it hold their distance from the end of the text, so no entry changes
// when bytes come or go before it.
class TextBuffer {
public:
    // How an edit joins the undo record before it: a run of typing, of Backspace or of
    // Delete stays one record; anything else starts a record of its own.
    enum class EditKind { Typing, Backspace, Delete, Other };

    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    // A stretch of the text as at most two contiguous views into the buffer. Valid until
    // the next change of the buffer.
    struct Pieces {
        QByteArrayView first;
        QByteArrayView second;
        qsizetype size() const { return first.size() + second.size(); }
        QByteArray toByteArray() const;
    };

    // The largest text the buffer holds: line positions are 32-bit.
    static constexpr qsizetype MaxLength = 0x7ffffffe;

    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;

    qsizetype length() const { return m_gapStart + (m_store.size() - m_gapEnd); }
    // At least 1: an empty text is one empty line.
    qsizetype lineCount() const { return breakCount() + 1; }
    qsizetype lineStart(qsizetype line) const;
    // Without the '\n' that ends it.
    qsizetype lineLength(qsizetype line) const;
    // The line holding offset (0 ≤ offset ≤ length()); the '\n' belongs to its line.
    qsizetype lineOf(qsizetype offset) const;
    // A line of the greatest length.
    qsizetype longestLine() const;
    // Calls visit(line, start, end) for each line in [first, last) (within the text), its
    // bytes [start, end) without the '\n' that ends it, in one pass over the line index.
    template <class Visit> void forEachLine(qsizetype first, qsizetype last, Visit &&visit) const;
    char at(qsizetype offset) const
    {
        return m_store.constData()[offset < m_gapStart ? offset : offset + gapSize()];
    }

    // The range clamped to the text.
    Pieces range(qsizetype start, qsizetype length) const;
    Pieces all() const { return range(0, length()); }
    QByteArray copy(qsizetype start, qsizetype length) const;
    QByteArray bytes() const { return copy(0, length()); }
    bool equals(QByteArrayView bytes) const;

    // Replaces the whole text, taking the array over without a copy. Not an edit: the
    // undo record is dropped.
    void setBytes(QByteArray bytes);
    // The same with the positions of its '\n' bytes already known.
    void setLines(LineText text);
    // Removes removeLength bytes at start and inserts text there.
    void replace(qsizetype start, qsizetype removeLength, QByteArrayView text,
        EditKind kind = EditKind::Other);
    // Replaces ranges (increasing, not overlapping, offsets into the current text) with
    // textOf(i) in one pass, as one record for undo.
    using TextOf = std::function<QByteArrayView(qsizetype)>;
    void replaceRanges(std::span<const Range> ranges, const TextOf &textOf);

    // The whole text as one stretch, the gap moved out of its way. Valid until the next
    // change; the text itself does not change.
    QByteArrayView contiguous();

    // Ends a typing, Backspace or Delete run: the next edit starts a record of its own.
    void breakUndoRun() { m_runOpen = false; }
    bool canUndo() const { return m_undo != nullptr; }
    // After replaceRanges or an undo of it: whether a line break came or went, and the
    // stretches of the text that the ranges' texts now fill, in increasing order, with
    // the bytes each held before. Valid until the next change.
    bool lastEditMovedLines() const { return m_lastEditMovedLines; }
    qsizetype lastEditCount() const;
    std::span<const Range> lastEditRanges() const noexcept;
    QByteArrayView lastEditRemoved(qsizetype index) const;
    // Reverses the last record; the reversal becomes the record, so a second undo redoes.
    // Returns the stretch of the text that the undo put back (for the caret).
    Range undo();

private:
    struct UndoRecord;

    qsizetype gapSize() const { return m_gapEnd - m_gapStart; }
    qsizetype breakCount() const { return qsizetype(m_breaks.size()) - breakGapSize(); }
    qsizetype breakGapSize() const { return m_breakGapEnd - m_breakGapStart; }
    qsizetype breakAt(qsizetype index) const;
    void reserveGap(qsizetype bytes);
    void reserveBreakGap(qsizetype entries);
    void moveGap(qsizetype offset);
    void moveBreakGap(qsizetype offset);
    static BreakList scanBreaks(const Pieces &text);
    void takeBreaks(BreakList breaks) noexcept;
    // The undo record an edit makes: the last one grown by it, or a new one.
    struct RecordPlan {
        bool join = false;
        std::unique_ptr<UndoRecord> fresh;
        QByteArray removed;
    };
    RecordPlan planRecord(
        qsizetype start, qsizetype removeLength, qsizetype insertLength, EditKind kind) const;
    void commitRecord(RecordPlan &plan, qsizetype start, qsizetype removeLength,
        qsizetype insertLength, EditKind kind) noexcept;
    // The '\n' bytes of the texts of an edit. Replace All inserts one text many times:
    // it is counted once.
    struct BreakCounter {
        const char *lastData = nullptr;
        qsizetype lastSize = -1;
        qsizetype lastCount = 0;
        qsizetype operator()(QByteArrayView text);
    };
    void applyRanges(std::span<const Range> ranges, const TextOf &textOf);
    // How applyRanges moves the text: where it lies, towards its start when no range
    // before any place lengthens the text (Replace All with a shorter text) or towards
    // its end when none shortens it (its undo), and otherwise into a new array.
    enum class Move { Down, Up, Copy };
    Move planRanges(std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record,
        qsizetype &insertedBreaks, BreakCounter &breaksOf) const;
    void moveRangesDown(
        std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record) noexcept;
    void moveRangesUp(
        std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record) noexcept;
    void copyRanges(std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record);
    void releaseSpareGap() noexcept;
    BreakList editedBreaks(std::span<const Range> ranges, const TextOf &textOf,
        qsizetype insertedBreaks, BreakCounter &breaksOf) const;
    // Writes the index after the edits to out from the one at old; returns its length.
    qsizetype shiftBreaks(const std::uint32_t *old, std::uint32_t *out,
        std::span<const Range> ranges, const TextOf &textOf, BreakCounter &breaksOf) const;

    // The text with a gap of unused bytes in [m_gapStart, m_gapEnd).
    QByteArray m_store;
    qsizetype m_gapStart = 0;
    qsizetype m_gapEnd = 0;
    BreakList m_breaks;
    qsizetype m_breakGapStart = 0;
    qsizetype m_breakGapEnd = 0;
    std::unique_ptr<UndoRecord> m_undo;
    EditKind m_lastKind = EditKind::Other;
    bool m_runOpen = false;
    bool m_lastEditMovedLines = false;
};

template <class Visit>
void TextBuffer::forEachLine(qsizetype first, qsizetype last, Visit &&visit) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, lineCount());
    if (first >= last)
        return;
    // The entries before the index's gap hold positions, those after it distances from
    // the end: each side is a plain loop of its own.
    const std::uint32_t *entries = m_breaks.data();
    const qsizetype total = length();
    const qsizetype breaks = breakCount();
    qsizetype line = first;
    qsizetype start = lineStart(first);
    const qsizetype beforeGap = std::min(last, m_breakGapStart);
    for (; line < beforeGap; ++line) {
        const qsizetype end = entries[line];
        visit(line, start, end);
        start = end + 1;
    }
    const qsizetype withBreak = std::min(last, breaks);
    for (const qsizetype shift = breakGapSize(); line < withBreak; ++line) {
        const qsizetype end = total - entries[line + shift];
        visit(line, start, end);
        start = end + 1;
    }
    // The last line has no break after it.
    if (line < last)
        visit(line, start, total);
}
