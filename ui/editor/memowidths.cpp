// SPDX-License-Identifier: GPL-3.0-or-later
#include "memowidths.h"

#include "bytefont.h"
#include "core/text/textbuffer.h"
#include "memolayout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>

namespace {

// A stretch this long or longer is measured in two halves at once.
constexpr qsizetype ParallelBytes = 4 << 20;

// Eight bytes whose advances count nothing in a table of pairs: line breaks.
constexpr std::uint64_t Breaks = 0x0a0a0a0a0a0a0a0aULL;

// The advances of eight bytes, from a table of every pair's.
inline qint64 sumOfWord(const quint8 *pairs, std::uint64_t word)
{
    return qint64(pairs[word & 0xffff]) + pairs[(word >> 16) & 0xffff]
        + pairs[(word >> 32) & 0xffff] + pairs[word >> 48];
}

// S(p), the advances of the text's bytes before offset p with '\n' counting nothing, for
// offsets asked in increasing order: a line's width is the difference of the sums at its
// two ends. A stretch of the text at a time is summed eight bytes at a time, so that
// lines of mixed length cost no branch on where each one ends; the pairs' table counts
// '\n' as nothing.
class RunningSums {
public:
    RunningSums(const TextBuffer::Pieces &text, const quint8 *pairs, qsizetype from)
        : m_first(reinterpret_cast<const uchar *>(text.first.data()))
        , m_gap(text.first.size())
        , m_second(reinterpret_cast<const uchar *>(text.second.data()))
        , m_total(text.size())
        , m_pairs(pairs)
        , m_end(from)
        , m_prefix(size_t(Stretch / 8 + 1))
    {
        nextStretch();
    }

    qint64 at(qsizetype offset)
    {
        while (offset > m_end && !m_sawTab)
            nextStretch();
        if (m_sawTab)
            return 0;
        const qsizetype into = offset - m_start;
        const qsizetype word = into / 8;
        if (word >= m_words)
            return m_prefix[size_t(m_words)] + sumOfBytes(m_start + 8 * m_words, offset);
        const int kept = int(into % 8);
        if (kept == 0)
            return m_prefix[size_t(word)];
        // The word's first bytes, the rest made breaks.
        const std::uint64_t low = (std::uint64_t(1) << (8 * kept)) - 1;
        const std::uint64_t mask
            = std::endian::native == std::endian::little ? low : ~(~low >> (8 * kept));
        return m_prefix[size_t(word)]
            + sumOfWord(m_pairs, (load(m_start + 8 * word) & mask) | (Breaks & ~mask));
    }

    // Whether a stretch summed so far holds a tab, which the sums do not account for:
    // from the first one on, every sum is 0.
    bool sawTab() const { return m_sawTab; }

private:
    static constexpr qsizetype Stretch = 32 * 1024;

    const uchar *bytesAt(qsizetype offset) const
    {
        return offset < m_gap ? m_first + offset : m_second + (offset - m_gap);
    }
    std::uint64_t load(qsizetype offset) const
    {
        std::uint64_t word;
        std::memcpy(&word, bytesAt(offset), sizeof word);
        return word;
    }
    qint64 sumOfBytes(qsizetype from, qsizetype to) const
    {
        qint64 sum = 0;
        for (qsizetype i = from; i < to; ++i)
            sum += m_pairs[*bytesAt(i) | ('\n' << 8)];
        return sum;
    }
    // The next stretch, within one side of the gap.
    void nextStretch()
    {
        const qint64 startSum = m_endSum;
        m_start = m_end;
        m_end = std::min(m_start + Stretch, m_start < m_gap ? m_gap : m_total);
        m_words = (m_end - m_start) / 8;
        // Looked for while the stretch is in the cache anyway.
        m_sawTab = m_end > m_start && std::memchr(bytesAt(m_start), '\t', size_t(m_end - m_start));
        m_prefix[0] = startSum;
        for (qsizetype k = 0; k < m_words; ++k)
            m_prefix[size_t(k + 1)]
                = m_prefix[size_t(k)] + sumOfWord(m_pairs, load(m_start + 8 * k));
        m_endSum = m_prefix[size_t(m_words)] + sumOfBytes(m_start + 8 * m_words, m_end);
    }

    const uchar *m_first;
    qsizetype m_gap;
    const uchar *m_second;
    qsizetype m_total;
    const quint8 *m_pairs;
    // The stretch [m_start, m_end), with S at each of its whole words' starts and at its end.
    qsizetype m_start = 0;
    qsizetype m_end;
    qsizetype m_words = 0;
    std::vector<qint64> m_prefix;
    qint64 m_endSum = 0;
    bool m_sawTab = false;
};

} // namespace

// The widest Kept lines of a stretch in a min-heap, and a bound on the width of the others.
class MemoWidths::Widest {
public:
    Widest() { m_heap.reserve(Kept + 1); }
    void add(qsizetype line, int width)
    {
        if (m_heap.size() == Kept && width <= m_heap.front().width) {
            bound(width);
            return;
        }
        m_heap.push_back({line, width});
        std::push_heap(m_heap.begin(), m_heap.end(), wider);
        if (m_heap.size() > Kept) {
            std::pop_heap(m_heap.begin(), m_heap.end(), wider);
            bound(m_heap.back().width);
            m_heap.pop_back();
        }
    }
    // A line outside the widest is no wider than width.
    void bound(int width) { m_others = std::max(m_others, width); }
    // The widest lines, then the bound on the others as line -1.
    std::vector<Entry> take()
    {
        m_heap.push_back({-1, m_others});
        return std::move(m_heap);
    }

private:
    static bool wider(const Entry &a, const Entry &b) { return a.width > b.width; }

    std::vector<Entry> m_heap;
    int m_others = 0;
};

MemoWidths::MemoWidths(const TextBuffer &buffer, MemoLayout &layout)
    : m_buffer(&buffer)
    , m_layout(&layout)
{
    // A timer of no interval fires once the events already posted, the paint among them,
    // are done.
    m_later.setSingleShot(true);
    m_later.setInterval(0);
    QObject::connect(&m_later, &QTimer::timeout, [this] { measureDeferred(); });
}

void MemoWidths::setFont(const ByteFont *font)
{
    m_font = font;
    reset();
}

void MemoWidths::reset()
{
    m_beforeRanges.reset();
    forgetAll();
}

void MemoWidths::forgetAll()
{
    m_later.stop();
    m_provisional = 0;
    m_known = false;
    m_widest.clear();
    m_bound = 0;
    m_least = 0;
}

int MemoWidths::widest()
{
    if (!m_font)
        return 0;
    if (m_known) {
        const auto top = std::max_element(m_widest.begin(), m_widest.end(),
            [](const Entry &a, const Entry &b) { return a.width < b.width; });
        if (top != m_widest.end() && top->width >= m_bound)
            return top->width;
        if (m_buffer->length() >= DeferBytes) {
            // The widest lines were narrowed below the bound on the others (as when
            // Replace All shortens every widest line): a long text is measured again once
            // the window has painted, the bound, which no line passes, standing in.
            const int bound = std::max(m_bound, top == m_widest.end() ? 0 : top->width);
            forgetAll();
            m_provisional = bound;
            m_later.start();
            return bound;
        }
    } else if (m_buffer->length() >= DeferBytes) {
        if (!m_later.isActive()) {
            m_later.start();
            m_provisional = std::max(m_provisional, provisional());
        }
        return m_provisional;
    }
    measureAll();
    return m_widest.empty() ? 0 : m_widest.front().width;
}

int MemoWidths::provisional() const
{
    // A few short lines: a line too long to measure at once waits for the whole.
    constexpr qsizetype FirstLines = 256;
    constexpr qsizetype LongLine = 4096;
    int widest = 0;
    m_buffer->forEachLine(0, FirstLines, [&](qsizetype line, qsizetype start, qsizetype end) {
        if (end - start <= LongLine)
            widest = std::max(widest, m_layout->lineWidth(line));
    });
    return widest;
}

void MemoWidths::reaches(int x)
{
    if (!m_known)
        m_provisional = std::max(m_provisional, x);
}

void MemoWidths::measureDeferred()
{
    if (m_known || !m_font)
        return;
    measureAll();
    if (m_measured)
        m_measured();
}

void MemoWidths::consider(qsizetype line, int width)
{
    if (m_widest.size() < Kept) {
        m_widest.push_back({line, width});
        if (m_widest.size() == Kept)
            updateLeast();
        return;
    }
    // Most lines of an edit are no wider than the narrowest kept one.
    if (width <= m_least) {
        m_bound = std::max(m_bound, width);
        return;
    }
    const auto least = std::min_element(m_widest.begin(), m_widest.end(),
        [](const Entry &a, const Entry &b) { return a.width < b.width; });
    m_bound = std::max(m_bound, least->width);
    *least = {line, width};
    updateLeast();
}

void MemoWidths::updateLeast()
{
    m_least = INT_MAX;
    for (const Entry &e : m_widest)
        m_least = std::min(m_least, e.width);
}

void MemoWidths::forget(qsizetype first, qsizetype end)
{
    std::erase_if(m_widest, [&](const Entry &e) { return e.line >= first && e.line < end; });
}

void MemoWidths::forget(const std::vector<qsizetype> &lines)
{
    std::erase_if(m_widest,
        [&](const Entry &e) { return std::binary_search(lines.begin(), lines.end(), e.line); });
}

void MemoWidths::measureSpan(qsizetype first, qsizetype end)
{
    // Many lines are summed as the whole text is, the widest few kept and a bound on the
    // rest; a few are measured one by one.
    constexpr qsizetype BulkLines = 4096;
    if (end - first < BulkLines) {
        for (qsizetype line = first; line < end; ++line)
            consider(line, m_layout->lineWidth(line));
        return;
    }
    const qsizetype bytes
        = (end < m_buffer->lineCount() ? m_buffer->lineStart(end) : m_buffer->length())
        - m_buffer->lineStart(first);
    for (const Entry &e : measureLines(first, end, summingFor(bytes))) {
        if (e.line < 0)
            m_bound = std::max(m_bound, e.width);
        else
            consider(e.line, e.width);
    }
}

void MemoWidths::replaced(qsizetype first, qsizetype oldCount, qsizetype newCount)
{
    m_beforeRanges.reset();
    if (!m_known)
        return;
    const qsizetype shift = newCount - oldCount;
    forget(first, first + oldCount);
    for (Entry &e : m_widest) {
        if (e.line >= first + oldCount)
            e.line += shift;
    }
    measureSpan(first, first + newCount);
}

std::optional<MemoWidths::Known> MemoWidths::known(qsizetype length, size_t ranges) const
{
    if (!m_known)
        return std::nullopt;
    return Known{m_widest, m_bound, m_least, length, ranges};
}

void MemoWidths::replacedRanges(const TextDocument::Change &change)
{
    const qsizetype lengthBefore
        = m_buffer->length() - (change.insertedLength - change.removedLength);
    if (change.undo && restoreBefore(change, lengthBefore))
        return;
    std::optional<Known> before = known(lengthBefore, change.ranges.size());
    if (!m_known) {
        m_beforeRanges.reset();
        return;
    }
    if (noneWider(change))
        measureKeptHolding(change.ranges);
    else
        measureHolding(change.ranges);
    m_beforeRanges = std::move(before);
}

bool MemoWidths::restoreBefore(const TextDocument::Change &change, qsizetype lengthBefore)
{
    // An undo reverses the last edit; with nothing else told since the Replace All, it
    // brings back the very text whose widths were kept.
    if (!m_beforeRanges || m_beforeRanges->length != m_buffer->length()
        || m_beforeRanges->ranges != change.ranges.size())
        return false;
    std::optional<Known> now = known(lengthBefore, change.ranges.size());
    forgetAll();
    m_widest = std::move(m_beforeRanges->widest);
    m_bound = m_beforeRanges->bound;
    m_least = m_beforeRanges->least;
    m_known = true;
    m_beforeRanges = std::move(now);
    return true;
}

int MemoWidths::widthOf(QByteArrayView bytes) const
{
    int width = 0;
    for (const char c : bytes)
        width += m_font->advance(uchar(c));
    return width;
}

bool MemoWidths::noneWider(const TextDocument::Change &change) const
{
    if (!change.textOf)
        return false;
    // Replace All puts one text in most places over bytes that are mostly the same:
    // each is measured when it differs from the one before.
    QByteArrayView lastText;
    QByteArrayView lastRemoved;
    int textWidth = 0;
    int removedWidth = 0;
    for (qsizetype i = 0; i < qsizetype(change.ranges.size()); ++i) {
        const QByteArrayView text = (*change.textOf)(i);
        const QByteArrayView removed = m_buffer->lastEditRemoved(i);
        if (i == 0 || text.data() != lastText.data() || text.size() != lastText.size()) {
            if (text.contains('\t'))
                return false;
            textWidth = widthOf(text);
            lastText = text;
        }
        if (i == 0 || removed != lastRemoved) {
            if (removed.contains('\t'))
                return false;
            removedWidth = widthOf(removed);
            lastRemoved = removed;
        }
        if (textWidth > removedWidth)
            return false;
    }
    return true;
}

void MemoWidths::measureKeptHolding(std::span<const TextBuffer::Range> ranges)
{
    // Between tabs the widths add up and a tab only moves on to its stop, so a line none
    // of whose pieces grew is no wider than before: the bound on the lines not kept
    // holds, and only the kept lines that hold a range need their widths again.
    const qsizetype lines = m_buffer->lineCount();
    bool changed = false;
    for (Entry &e : m_widest) {
        const qsizetype start = m_buffer->lineStart(e.line);
        const qsizetype end
            = e.line + 1 < lines ? m_buffer->lineStart(e.line + 1) : m_buffer->length() + 1;
        const auto at = std::lower_bound(ranges.begin(), ranges.end(), start,
            [](const TextBuffer::Range &r, qsizetype offset) { return r.start < offset; });
        if (at != ranges.end() && at->start < end) {
            e.width = m_layout->lineWidth(e.line);
            changed = true;
        }
    }
    if (changed && m_widest.size() == Kept)
        updateLeast();
}

void MemoWidths::measureHolding(std::span<const TextBuffer::Range> ranges)
{
    // The ranges come in increasing order: each one's line is found from the last one's,
    // a few lines on, instead of from the whole index.
    std::vector<qsizetype> lines;
    lines.reserve(ranges.size());
    const qsizetype count = m_buffer->lineCount();
    qsizetype line = 0;
    for (const TextBuffer::Range &r : ranges) {
        qsizetype step = 1;
        while (line + step < count && m_buffer->lineStart(line + step) <= r.start) {
            line += step;
            step *= 2;
        }
        for (; step > 1; step /= 2) {
            if (line + step / 2 < count && m_buffer->lineStart(line + step / 2) <= r.start)
                line += step / 2;
        }
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
    }
    forget(lines);
    for (const qsizetype l : lines)
        consider(l, m_layout->lineWidth(l));
}

void MemoWidths::grew(qsizetype line, int delta)
{
    m_beforeRanges.reset();
    if (!m_known)
        return;
    for (Entry &e : m_widest) {
        if (e.line == line) {
            e.width = std::max(0, e.width + delta);
            updateLeast();
            return;
        }
    }
    replaced(line, 1, 1);
}

void MemoWidths::measureAll()
{
    m_widest.clear();
    m_bound = 0;
    m_least = 0;
    const qsizetype length = m_buffer->length();
    const qsizetype lines = m_buffer->lineCount();
    const Summing summing = summingFor(length);
    // The second half starts at the line after the one holding the middle byte.
    qsizetype split = lines;
    if (length >= ParallelBytes)
        split = std::min(lines, m_buffer->lineOf(length / 2) + 1);
    std::vector<Entry> found;
    // The font measures what it has not yet measured on this thread only, so it is made
    // complete before any stretch is summed on another.
    if (length >= ParallelBytes)
        m_font->complete();
    std::optional<std::vector<Entry>> halves;
    if (!summing.pairs.empty())
        halves = sumHalves(summing);
    if (halves) {
        found = std::move(*halves);
    } else if (split < lines) {
        std::future<std::vector<Entry>> second;
        try {
            second = std::async(std::launch::async,
                [this, split, lines, &summing] { return measureLines(split, lines, summing); });
        } catch (const std::system_error &) {
        }
        found = measureLines(0, split, summing);
        std::vector<Entry> rest
            = second.valid() ? second.get() : measureLines(split, lines, summing);
        found.insert(found.end(), rest.begin(), rest.end());
    } else {
        found = measureLines(0, lines, summing);
    }
    // Each stretch gave its widest lines and, last, the bound on its others.
    for (const Entry &e : found) {
        if (e.line < 0)
            m_bound = std::max(m_bound, e.width);
        else
            consider(e.line, e.width);
    }
    std::sort(m_widest.begin(), m_widest.end(),
        [](const Entry &a, const Entry &b) { return a.width > b.width; });
    m_known = true;
}

MemoWidths::Summing MemoWidths::summingFor(qsizetype length) const
{
    // A short text is summed byte by byte, which asks the font for the advances of the
    // bytes it holds only.
    Summing summing;
    if (length < ParallelBytes)
        return summing;
    // Two bytes at a time from a table of every pair's advances, where a pair's fits in
    // a byte: half the table reads.
    if (2 * widestAdvance() <= 0xff) {
        summing.pairs.resize(1 << 16);
        // A line holds no '\n': the table counts it as nothing, for sums across lines.
        const auto advance
            = [this](int byte) { return byte == '\n' ? 0 : m_font->advance(uchar(byte)); };
        for (int pair = 0; pair < (1 << 16); ++pair)
            summing.pairs[size_t(pair)] = quint8(advance(pair & 0xff) + advance(pair >> 8));
    }
    return summing;
}

int MemoWidths::widestAdvance() const
{
    int widest = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\n' && byte != '\t')
            widest = std::max(widest, m_font->advance(uchar(byte)));
    }
    return widest;
}

bool MemoWidths::holdsTab(qsizetype firstLine, qsizetype endLine) const
{
    const qsizetype from = m_buffer->lineStart(firstLine);
    const qsizetype to
        = endLine < m_buffer->lineCount() ? m_buffer->lineStart(endLine) : m_buffer->length();
    const TextBuffer::Pieces pieces = m_buffer->range(from, to - from);
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        if (!piece.isEmpty() && std::memchr(piece.data(), '\t', size_t(piece.size())))
            return true;
    }
    return false;
}

std::optional<std::vector<MemoWidths::Entry>> MemoWidths::sumHalves(const Summing &summing) const
{
    // Sums add up across any byte, so the halves meet in the middle of the text even
    // inside a line (a text of one long line is summed in two halves too): the line
    // holding the middle byte is the sum of the part each half has of it.
    const qsizetype length = m_buffer->length();
    const qsizetype middle = length / 2;
    const qsizetype middleLine = m_buffer->lineOf(middle);
    const qsizetype lines = m_buffer->lineCount();
    qint64 head = 0;
    qint64 tail = 0;
    bool tabBefore = false;
    bool tabAfter = false;
    std::future<std::vector<Entry>> second;
    const auto secondHalf = [this, middle, middleLine, lines, length, &summing, &tail, &tabAfter] {
        return sumLines(middle, middleLine, lines, length, summing, &tail, nullptr, &tabAfter);
    };
    try {
        second = std::async(std::launch::async, secondHalf);
    } catch (const std::system_error &) {
    }
    std::vector<Entry> found
        = sumLines(0, 0, middleLine, middle, summing, nullptr, &head, &tabBefore);
    std::vector<Entry> rest = second.valid() ? second.get() : secondHalf();
    if (tabBefore || tabAfter)
        return std::nullopt;
    found.insert(found.end(), rest.begin(), rest.end());
    found.push_back({middleLine, int(std::min<qint64>(head + tail, INT_MAX))});
    return found;
}

std::vector<MemoWidths::Entry> MemoWidths::sumLines(qsizetype from, qsizetype first, qsizetype end,
    qsizetype to, const Summing &summing, qint64 *firstPart, qint64 *lastPart, bool *sawTab) const
{
    Widest widest;
    RunningSums sums(m_buffer->all(), summing.pairs.data(), from);
    qint64 before = 0;
    m_buffer->forEachLine(first, end, [&](qsizetype line, qsizetype, qsizetype stop) {
        const qint64 after = sums.at(stop);
        if (firstPart && line == first)
            *firstPart = after;
        else
            widest.add(line, int(std::min<qint64>(after - before, INT_MAX)));
        before = after;
    });
    if (lastPart)
        *lastPart = sums.at(to) - before;
    if (sawTab)
        *sawTab = sums.sawTab();
    return widest.take();
}

std::vector<MemoWidths::Entry> MemoWidths::measureLines(
    qsizetype first, qsizetype end, const Summing &summing) const
{
    // Without tabs, a long text's line widths are differences of running sums.
    if (!summing.pairs.empty() && !holdsTab(first, end))
        return sumLines(
            m_buffer->lineStart(first), first, end, 0, summing, nullptr, nullptr, nullptr);
    // Otherwise each line from its start, as a tab's advance depends on where it starts.
    // A line's bytes lie before the buffer's gap, after it, or, for one line, on both sides.
    Widest widest;
    const TextBuffer::Pieces text = m_buffer->all();
    const qsizetype gap = text.first.size();
    const auto *beforeGap = reinterpret_cast<const uchar *>(text.first.data());
    const auto *afterGap = reinterpret_cast<const uchar *>(text.second.data());
    const ByteFont &font = *m_font;
    m_buffer->forEachLine(first, end, [&](qsizetype line, qsizetype start, qsizetype stop) {
        int x = 0;
        if (start < gap)
            x = font.advanceOver(x, beforeGap + start, std::min(stop, gap) - start);
        if (stop > gap) {
            const qsizetype from = std::max(start, gap);
            x = font.advanceOver(x, afterGap + (from - gap), stop - from);
        }
        widest.add(line, x);
    });
    return widest.take();
}
