// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textbuffer.h"

#include "core/text/bytescan.h"
#include "core/text/largememory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Room left free after a growth of the gap, so that typing does not grow it key by key.
constexpr qsizetype MinGap = 64 * 1024;

// memcpy of a view that may be empty with no data behind it.
void put(char *to, QByteArrayView from)
{
    if (!from.isEmpty())
        std::memcpy(to, from.data(), size_t(from.size()));
}

qsizetype countBreaks(QByteArrayView text)
{
    return ByteScan::count(text, '\n');
}

} // namespace

// What the last record changed, in the coordinates of the text after it: each range
// holds its text now where it held its slice of removed before. The ranges are kept as
// the edit's notice tells them, so that telling them copies nothing.
struct TextBuffer::UndoRecord {
    // Replace All makes one per hit.
    std::vector<Range> ranges;
    // Where each range's old bytes start in removed, and, last, the end of them all.
    std::vector<std::uint32_t> removedStarts;
    QByteArray removed;

    QByteArrayView removedOf(size_t i) const
    {
        return QByteArrayView(removed).sliced(
            removedStarts[i], removedStarts[i + 1] - removedStarts[i]);
    }
};

QByteArray TextBuffer::Pieces::toByteArray() const
{
    QByteArray out(size(), Qt::Uninitialized);
    put(out.data(), first);
    put(out.data() + first.size(), second);
    return out;
}

TextBuffer::TextBuffer() = default;

TextBuffer::~TextBuffer() = default;

qsizetype TextBuffer::breakAt(qsizetype index) const
{
    if (index < m_breakGapStart)
        return m_breaks[size_t(index)];
    return length() - m_breaks[size_t(index + breakGapSize())];
}

qsizetype TextBuffer::lineStart(qsizetype line) const
{
    return line <= 0 ? 0 : breakAt(line - 1) + 1;
}

qsizetype TextBuffer::lineLength(qsizetype line) const
{
    const qsizetype end = line < breakCount() ? breakAt(line) : length();
    return end - lineStart(line);
}

qsizetype TextBuffer::longestLine() const
{
    qsizetype longest = 0;
    qsizetype longestLength = -1;
    forEachLine(0, lineCount(), [&](qsizetype line, qsizetype start, qsizetype end) {
        if (end - start > longestLength) {
            longestLength = end - start;
            longest = line;
        }
    });
    return longest;
}

qsizetype TextBuffer::lineOf(qsizetype offset) const
{
    // The number of breaks before offset, by a binary search over both sides of the gap.
    qsizetype low = 0;
    qsizetype high = breakCount();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (breakAt(mid) < offset)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

TextBuffer::Pieces TextBuffer::range(qsizetype start, qsizetype length) const
{
    const qsizetype total = this->length();
    start = std::clamp<qsizetype>(start, 0, total);
    length = std::clamp<qsizetype>(length, 0, total - start);
    const char *data = m_store.constData();
    const qsizetype end = start + length;
    if (end <= m_gapStart)
        return {QByteArrayView(data + start, length), {}};
    if (start >= m_gapStart)
        return {QByteArrayView(data + start + gapSize(), length), {}};
    return {QByteArrayView(data + start, m_gapStart - start),
        QByteArrayView(data + m_gapEnd, end - m_gapStart)};
}

QByteArray TextBuffer::copy(qsizetype start, qsizetype length) const
{
    return range(start, length).toByteArray();
}

bool TextBuffer::equals(QByteArrayView bytes) const
{
    const Pieces p = all();
    return p.size() == bytes.size() && bytes.first(p.first.size()) == p.first
        && bytes.sliced(p.first.size()) == p.second;
}

void TextBuffer::setBytes(QByteArray bytes)
{
    BreakList breaks = scanBreaks({QByteArrayView(bytes), {}});
    setLines({std::move(bytes), std::move(breaks)});
}

void TextBuffer::setLines(LineText text)
{
    text.bytes.detach();
    Q_ASSERT(qsizetype(text.breaks.size()) == countBreaks(text.bytes));
    m_store = std::move(text.bytes);
    m_gapStart = m_gapEnd = m_store.size();
    takeBreaks(std::move(text.breaks));
    m_undo.reset();
    m_runOpen = false;
}

BreakList TextBuffer::scanBreaks(const Pieces &text)
{
    // Made before anything changes, so running out of memory here leaves the buffer as
    // it was; counted first, so that it is allocated once, with room to spare for the
    // breaks that editing adds, so that the first edit need not copy it.
    const qsizetype count = countBreaks(text.first) + countBreaks(text.second);
    BreakList breaks;
    breaks.reserve(size_t(count + std::max<qsizetype>(1024, count / 16)));
    LargeMemory::prepare(breaks.data(), qsizetype(breaks.capacity() * sizeof(std::uint32_t)));
    qsizetype base = 0;
    for (QByteArrayView piece : {text.first, text.second}) {
        ByteScan::forEach(piece, '\n',
            [&breaks, base](qsizetype at) { breaks.push_back(std::uint32_t(base + at)); });
        base += piece.size();
    }
    return breaks;
}

void TextBuffer::takeBreaks(BreakList breaks) noexcept
{
    m_breaks = std::move(breaks);
    m_breakGapStart = m_breakGapEnd = qsizetype(m_breaks.size());
}

void TextBuffer::reserveGap(qsizetype bytes)
{
    if (gapSize() >= bytes)
        return;
    const qsizetype oldSize = m_store.size();
    const qsizetype tail = oldSize - m_gapEnd;
    // Growing within the array's spare capacity moves nothing but the text after the gap.
    const qsizetype needed = length() + bytes + MinGap;
    const qsizetype newSize = m_store.capacity() >= needed
        ? m_store.capacity()
        : length() + bytes + std::max(MinGap, length() / 16);
    m_store.resize(newSize);
    char *data = m_store.data();
    std::memmove(data + newSize - tail, data + oldSize - tail, size_t(tail));
    m_gapEnd = newSize - tail;
}

void TextBuffer::reserveBreakGap(qsizetype entries)
{
    if (breakGapSize() >= entries)
        return;
    const qsizetype oldSize = qsizetype(m_breaks.size());
    const qsizetype tail = oldSize - m_breakGapEnd;
    const qsizetype newSize = breakCount() + entries + std::max<qsizetype>(1024, breakCount() / 16);
    m_breaks.resize(size_t(newSize));
    std::uint32_t *data = m_breaks.data();
    std::memmove(data + newSize - tail, data + oldSize - tail, size_t(tail) * sizeof *data);
    m_breakGapEnd = newSize - tail;
}

void TextBuffer::moveGap(qsizetype offset)
{
    char *data = m_store.data();
    if (offset < m_gapStart) {
        const qsizetype n = m_gapStart - offset;
        std::memmove(data + m_gapEnd - n, data + offset, size_t(n));
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (offset > m_gapStart) {
        const qsizetype n = offset - m_gapStart;
        std::memmove(data + m_gapStart, data + m_gapEnd, size_t(n));
        m_gapStart += n;
        m_gapEnd += n;
    }
}

void TextBuffer::moveBreakGap(qsizetype offset)
{
    // Afterwards the breaks before offset lie before the gap, the others after it. The
    // entries that cross the gap are found by a binary search and moved as one block,
    // each then turned from a position into a distance from the end or back.
    const auto total = std::uint32_t(length());
    const auto at = std::uint32_t(offset);
    std::uint32_t *entries = m_breaks.data();
    auto flip = [total](std::uint32_t *from, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            from[i] = total - from[i];
    };
    // Positions before the gap rise; those at or after offset go behind it.
    const qsizetype first = std::lower_bound(entries, entries + m_breakGapStart, at) - entries;
    if (const qsizetype moving = m_breakGapStart - first; moving > 0) {
        std::memmove(
            entries + m_breakGapEnd - moving, entries + first, size_t(moving) * sizeof *entries);
        flip(entries + m_breakGapEnd - moving, moving);
        m_breakGapStart = first;
        m_breakGapEnd -= moving;
    }
    // Distances after the gap fall; a position before offset is a distance over
    // total - offset, and those come first.
    std::uint32_t *after = entries + m_breakGapEnd;
    std::uint32_t *end = entries + m_breaks.size();
    const qsizetype moving = std::partition_point(after, end,
                                 [limit = total - at](std::uint32_t d) { return d > limit; })
        - after;
    if (moving > 0) {
        std::memmove(entries + m_breakGapStart, after, size_t(moving) * sizeof *entries);
        flip(entries + m_breakGapStart, moving);
        m_breakGapStart += moving;
        m_breakGapEnd += moving;
    }
}

TextBuffer::RecordPlan TextBuffer::planRecord(
    qsizetype start, qsizetype removeLength, qsizetype insertLength, EditKind kind) const
{
    // Built before the edit, so that running out of memory leaves everything as it was.
    RecordPlan plan;
    const bool canJoin = m_runOpen && m_undo && kind == m_lastKind && kind != EditKind::Other
        && m_undo->ranges.size() == 1;
    if (canJoin) {
        const Range &c = m_undo->ranges.front();
        const bool inserted = c.length > 0;
        plan.join = (kind == EditKind::Typing && removeLength == 0 && start == c.start + c.length)
            || (kind == EditKind::Backspace && insertLength == 0 && !inserted
                && start + removeLength == c.start)
            || (kind == EditKind::Delete && insertLength == 0 && !inserted && start == c.start);
    }
    if (plan.join) {
        if (kind == EditKind::Backspace)
            plan.removed = copy(start, removeLength) + m_undo->removed;
        else if (kind == EditKind::Delete)
            plan.removed = m_undo->removed + copy(start, removeLength);
        return plan;
    }
    plan.fresh = std::make_unique<UndoRecord>();
    plan.fresh->removed = copy(start, removeLength);
    plan.fresh->ranges.push_back({start, insertLength});
    plan.fresh->removedStarts = {0, std::uint32_t(removeLength)};
    return plan;
}

void TextBuffer::commitRecord(RecordPlan &plan, qsizetype start, qsizetype removeLength,
    qsizetype insertLength, EditKind kind) noexcept
{
    if (!plan.join) {
        m_undo = std::move(plan.fresh);
    } else {
        Range &c = m_undo->ranges.front();
        if (kind == EditKind::Typing) {
            c.length += insertLength;
        } else {
            m_undo->removed.swap(plan.removed);
            m_undo->removedStarts[1] += std::uint32_t(removeLength);
            if (kind == EditKind::Backspace)
                c.start = start;
        }
    }
    m_lastKind = kind;
    m_runOpen = kind != EditKind::Other;
}

void TextBuffer::replace(
    qsizetype start, qsizetype removeLength, QByteArrayView text, EditKind kind)
{
    start = std::clamp<qsizetype>(start, 0, length());
    removeLength = std::clamp<qsizetype>(removeLength, 0, length() - start);
    if (length() - removeLength + text.size() > MaxLength)
        throw std::bad_alloc();
    const qsizetype newBreaks = countBreaks(text);

    // Everything that can fail comes first.
    RecordPlan plan = planRecord(start, removeLength, text.size(), kind);
    reserveGap(text.size());
    reserveBreakGap(newBreaks);

    moveGap(start);
    moveBreakGap(start);
    // The breaks removed are the first ones after the gap.
    const qsizetype removedEnd = start + removeLength;
    const qsizetype total = length();
    const qsizetype breaksBefore = breakCount();
    while (m_breakGapEnd < qsizetype(m_breaks.size())
        && total - m_breaks[size_t(m_breakGapEnd)] < removedEnd)
        ++m_breakGapEnd;
    m_lastEditMovedLines = newBreaks > 0 || breakCount() != breaksBefore;
    m_gapEnd += removeLength;

    put(m_store.data() + m_gapStart, text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            m_breaks[size_t(m_breakGapStart++)] = std::uint32_t(start + i);
    }
    m_gapStart += text.size();
    commitRecord(plan, start, removeLength, text.size(), kind);
}

void TextBuffer::replaceRanges(std::span<const Range> ranges, const TextOf &textOf)
{
    applyRanges(ranges, textOf);
}

QByteArrayView TextBuffer::contiguous()
{
    moveGap(length());
    return QByteArrayView(m_store.constData(), length());
}

qsizetype TextBuffer::BreakCounter::operator()(QByteArrayView text)
{
    // Within one edit the texts do not change, so the same bytes are the same count.
    if (text.data() != lastData || text.size() != lastSize) {
        lastData = text.data();
        lastSize = text.size();
        lastCount = countBreaks(text);
    }
    return lastCount;
}

BreakList TextBuffer::editedBreaks(std::span<const Range> ranges, const TextOf &textOf,
    qsizetype insertedBreaks, BreakCounter &breaksOf) const
{
    // The index of the text after the edits, made from the one before: the breaks
    // between the ranges stay, moved by what the ranges before them changed in length;
    // those inside a range go; each inserted text brings its own. Only inserted texts
    // holding a break are scanned, so replacing words costs no pass over the text.
    // Expects both gaps at the end.
    const qsizetype oldCount = m_breakGapStart;
    const qsizetype most = oldCount + insertedBreaks;
    BreakList breaks;
    breaks.reserve(size_t(most + std::max<qsizetype>(1024, most / 16)));
    constexpr auto entry = qsizetype(sizeof(std::uint32_t));
    LargeMemory::prepare(breaks.data(), qsizetype(breaks.capacity()) * entry, most * entry);
    breaks.resize(size_t(most));
    breaks.resize(size_t(shiftBreaks(m_breaks.data(), breaks.data(), ranges, textOf, breaksOf)));
    return breaks;
}

qsizetype TextBuffer::shiftBreaks(const std::uint32_t *old, std::uint32_t *out,
    std::span<const Range> ranges, const TextOf &textOf, BreakCounter &breaksOf) const
{
    // out may be old itself when no range inserts a break: each entry is then written at
    // or before the place it is read from.
    const qsizetype oldCount = m_breakGapStart;
    std::uint32_t *const begin = out;
    qsizetype b = 0;
    qsizetype shift = 0;
    auto keepBefore = [&](qsizetype end) {
        const auto delta = std::uint32_t(shift);
        for (; b < oldCount && old[b] < end; ++b)
            *out++ = old[b] + delta;
    };
    for (qsizetype i = 0; i < qsizetype(ranges.size()); ++i) {
        const Range &r = ranges[size_t(i)];
        const QByteArrayView text = textOf(i);
        keepBefore(r.start);
        for (const qsizetype end = r.start + r.length; b < oldCount && old[b] < end;)
            ++b;
        if (breaksOf(text) > 0) {
            ByteScan::forEach(text, '\n',
                [&out, at = r.start + shift](qsizetype k) { *out++ = std::uint32_t(at + k); });
        }
        shift += text.size() - r.length;
    }
    // The rest, however the text's length now stands.
    keepBefore(std::numeric_limits<qsizetype>::max());
    return out - begin;
}

TextBuffer::Move TextBuffer::planRanges(std::span<const Range> ranges, const TextOf &textOf,
    UndoRecord &record, qsizetype &insertedBreaks, BreakCounter &breaksOf) const
{
    // The record first: where each text lies after the edit and where each range's old
    // bytes go in removed. The running change of length says how the text can move.
    const auto count = qsizetype(ranges.size());
    qsizetype removedTotal = 0;
    for (const Range &r : ranges)
        removedTotal += r.length;
    LargeMemory::reserve(record.ranges, ranges.size());
    LargeMemory::reserve(record.removedStarts, ranges.size() + 1);
    record.removed.resize(removedTotal);
    LargeMemory::prepare(record.removed.data(), removedTotal);
    qsizetype shift = 0;
    qsizetype removedAt = 0;
    bool neverLonger = true;
    bool neverShorter = true;
    for (qsizetype i = 0; i < count; ++i) {
        const Range &r = ranges[size_t(i)];
        const QByteArrayView text = textOf(i);
        record.ranges.push_back({r.start + shift, text.size()});
        record.removedStarts.push_back(std::uint32_t(removedAt));
        removedAt += r.length;
        insertedBreaks += breaksOf(text);
        shift += text.size() - r.length;
        neverLonger = neverLonger && shift <= 0;
        neverShorter = neverShorter && shift >= 0;
    }
    if (length() + shift > MaxLength)
        throw std::bad_alloc();
    record.removedStarts.push_back(std::uint32_t(removedAt));
    return neverLonger ? Move::Down : neverShorter ? Move::Up : Move::Copy;
}

void TextBuffer::moveRangesDown(
    std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record) noexcept
{
    // From the start: every text is written at or before the range it replaces, so a
    // range's old bytes are still there to be saved when it is reached.
    char *data = m_store.data();
    char *removed = record.removed.data();
    qsizetype from = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        const Range &to = record.ranges[i];
        const qsizetype kept = r.start - from;
        if (kept > 0 && to.start - kept != from)
            std::memmove(data + to.start - kept, data + from, size_t(kept));
        put(removed + record.removedStarts[i], QByteArrayView(data + r.start, r.length));
        put(data + to.start, textOf(qsizetype(i)));
        from = r.start + r.length;
    }
    const qsizetype written = record.ranges.back().start + record.ranges.back().length;
    if (written != from)
        std::memmove(data + written, data + from, size_t(length() - from));
}

void TextBuffer::moveRangesUp(
    std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record) noexcept
{
    // From the end, into room already made after the text: every text is written at or
    // after the range it replaces.
    char *data = m_store.data();
    char *removed = record.removed.data();
    qsizetype end = length();
    qsizetype writeEnd = end + (record.ranges.back().start + record.ranges.back().length)
        - (ranges.back().start + ranges.back().length);
    for (size_t i = ranges.size(); i-- > 0;) {
        const Range &r = ranges[i];
        const qsizetype after = r.start + r.length;
        const qsizetype kept = end - after;
        if (kept > 0 && writeEnd - kept != after)
            std::memmove(data + writeEnd - kept, data + after, size_t(kept));
        put(removed + record.removedStarts[i], QByteArrayView(data + r.start, r.length));
        put(data + record.ranges[i].start, textOf(qsizetype(i)));
        writeEnd = record.ranges[i].start;
        end = r.start;
    }
}

void TextBuffer::copyRanges(std::span<const Range> ranges, const TextOf &textOf, UndoRecord &record)
{
    // A new array, the text copied into it around the new texts.
    const Range &last = record.ranges.back();
    const Range &lastOld = ranges.back();
    const qsizetype newLength
        = length() + (last.start + last.length) - (lastOld.start + lastOld.length);
    QByteArray next(newLength + MinGap, Qt::Uninitialized);
    LargeMemory::prepare(next.data(), next.size(), newLength);
    const char *in = m_store.constData();
    char *out = next.data();
    char *removed = record.removed.data();
    qsizetype from = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        const Range &to = record.ranges[i];
        put(out + to.start - (r.start - from), QByteArrayView(in + from, r.start - from));
        put(removed + record.removedStarts[i], QByteArrayView(in + r.start, r.length));
        put(out + to.start, textOf(qsizetype(i)));
        from = r.start + r.length;
    }
    put(out + newLength - (length() - from), QByteArrayView(in + from, length() - from));
    m_store = std::move(next);
}

void TextBuffer::applyRanges(std::span<const Range> ranges, const TextOf &textOf)
{
    // One pass over the text that moves it around the new texts, saving what they
    // replace in the record that undoes the edit. Everything that can fail comes first.
    if (ranges.empty())
        return;
    auto record = std::make_unique<UndoRecord>();
    BreakCounter breaksOf;
    qsizetype insertedBreaks = 0;
    const Move move = planRanges(ranges, textOf, *record, insertedBreaks, breaksOf);
    const Range &last = record->ranges.back();
    const qsizetype growth
        = (last.start + last.length) - (ranges.back().start + ranges.back().length);
    const qsizetype oldLength = length();
    const qsizetype newLength = oldLength + growth;
    // Reading the old text and its line index each as one stretch makes each piece of
    // the loops a plain copy.
    moveGap(oldLength);
    moveBreakGap(oldLength);
    if (move == Move::Up)
        reserveGap(growth);
    // With no break inserted the index is shifted where it lies, which needs no memory;
    // otherwise it is made afresh beside the old one, which may run out of it.
    BreakList breaks;
    if (insertedBreaks > 0)
        breaks = editedBreaks(ranges, textOf, insertedBreaks, breaksOf);
    const qsizetype oldBreaks = breakCount();
    switch (move) {
    case Move::Down:
        moveRangesDown(ranges, textOf, *record);
        break;
    case Move::Up:
        moveRangesUp(ranges, textOf, *record);
        break;
    case Move::Copy:
        copyRanges(ranges, textOf, *record);
        break;
    }
    // Nothing fails from here on. The bytes after the text are the gap.
    m_gapStart = newLength;
    m_gapEnd = m_store.size();
    if (insertedBreaks > 0) {
        takeBreaks(std::move(breaks));
    } else {
        std::uint32_t *entries = m_breaks.data();
        m_breaks.resize(size_t(shiftBreaks(entries, entries, ranges, textOf, breaksOf)));
        m_breakGapStart = m_breakGapEnd = qsizetype(m_breaks.size());
    }
    m_lastEditMovedLines = insertedBreaks > 0 || breakCount() != oldBreaks;
    m_undo = std::move(record);
    m_lastKind = EditKind::Other;
    m_runOpen = false;
    releaseSpareGap();
}

void TextBuffer::releaseSpareGap() noexcept
{
    // A text that shrank where it lies gives most of the room it left back.
    const qsizetype spare = std::max(MinGap, length() / 16);
    if (gapSize() <= 4 * spare)
        return;
    try {
        m_store.resize(length() + spare);
        m_store.squeeze();
    } catch (const std::bad_alloc &) {
    }
    m_gapEnd = m_store.size();
}

qsizetype TextBuffer::lastEditCount() const
{
    return m_undo ? qsizetype(m_undo->ranges.size()) : 0;
}

std::span<const TextBuffer::Range> TextBuffer::lastEditRanges() const noexcept
{
    if (!m_undo)
        return {};
    return m_undo->ranges;
}

QByteArrayView TextBuffer::lastEditRemoved(qsizetype index) const
{
    return m_undo->removedOf(size_t(index));
}

TextBuffer::Range TextBuffer::undo()
{
    if (!m_undo)
        return {};
    std::unique_ptr<UndoRecord> last = std::move(m_undo);
    try {
        if (last->ranges.size() == 1) {
            const Range &c = last->ranges.front();
            replace(c.start, c.length, last->removedOf(0), EditKind::Other);
        } else {
            applyRanges(last->ranges, [&last](qsizetype i) { return last->removedOf(size_t(i)); });
        }
    } catch (...) {
        m_undo = std::move(last);
        throw;
    }
    if (m_undo->ranges.empty())
        return {};
    const Range &first = m_undo->ranges.front();
    const Range &lastRange = m_undo->ranges.back();
    return {first.start, lastRange.start + lastRange.length - first.start};
}
