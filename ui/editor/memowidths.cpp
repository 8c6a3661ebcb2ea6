#include "memowidths.h"

#include "bytefont.h"
#include "core/text/textbuffer.h"
#include "memolayout.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>

namespace {

// A stretch this long or longer is measured in two halves at once.
constexpr qsizetype ParallelBytes = 4 << 20;

} // namespace

MemoWidths::MemoWidths(const TextBuffer &buffer, MemoLayout &layout)
    : m_buffer(&buffer)
    , m_layout(&layout)
{
}

void MemoWidths::setFont(const ByteFont *font)
{
    m_font = font;
    reset();
}

void MemoWidths::reset()
{
    m_known = false;
    m_widest.clear();
    m_bound = 0;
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
    }
    measureAll();
    return m_widest.empty() ? 0 : m_widest.front().width;
}

void MemoWidths::consider(qsizetype line, int width)
{
    if (m_widest.size() < Kept) {
        m_widest.push_back({line, width});
        return;
    }
    const auto least = std::min_element(m_widest.begin(), m_widest.end(),
        [](const Entry &a, const Entry &b) { return a.width < b.width; });
    if (width <= least->width) {
        m_bound = std::max(m_bound, width);
        return;
    }
    m_bound = std::max(m_bound, least->width);
    *least = {line, width};
}

void MemoWidths::replaced(qsizetype first, qsizetype oldCount, qsizetype newCount)
{
    if (!m_known)
        return;
    const qsizetype shift = newCount - oldCount;
    std::erase_if(
        m_widest, [&](const Entry &e) { return e.line >= first && e.line < first + oldCount; });
    for (Entry &e : m_widest) {
        if (e.line >= first + oldCount)
            e.line += shift;
    }
    for (qsizetype line = first; line < first + newCount; ++line)
        consider(line, m_layout->lineWidth(line));
}

void MemoWidths::grew(qsizetype line, int delta)
{
    if (!m_known)
        return;
    for (Entry &e : m_widest) {
        if (e.line == line) {
            e.width = std::max(0, e.width + delta);
            return;
        }
    }
    replaced(line, 1, 1);
}

void MemoWidths::measureAll()
{
    m_widest.clear();
    m_bound = 0;
    const qsizetype length = m_buffer->length();
    // The second half starts after a line break near the middle.
    qsizetype split = length;
    if (length >= ParallelBytes) {
        const qsizetype line = m_buffer->lineOf(length / 2);
        if (line + 1 < m_buffer->lineCount())
            split = m_buffer->lineStart(line + 1);
    }
    std::vector<Entry> found;
    if (split < length) {
        // The font measures what it has not yet measured on this thread only.
        m_font->complete();
        std::future<std::vector<Entry>> second;
        try {
            second = std::async(std::launch::async,
                [this, split, length] { return measureStretch(split, length, 0); });
        } catch (const std::system_error &) {
        }
        found = measureStretch(0, split, 0);
        std::vector<Entry> rest = second.valid() ? second.get() : measureStretch(split, length, 0);
        const qsizetype firstLine = m_buffer->lineOf(split);
        for (Entry &e : rest)
            e.line += firstLine;
        found.insert(found.end(), rest.begin(), rest.end());
    } else {
        found = measureStretch(0, length, 0);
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

std::vector<MemoWidths::Entry> MemoWidths::measureStretch(
    qsizetype from, qsizetype to, qsizetype firstLine) const
{
    // The widest Kept lines in a min-heap, and the widest of the others (line -1).
    std::vector<Entry> heap;
    heap.reserve(Kept + 1);
    int others = 0;
    const auto wider = [](const Entry &a, const Entry &b) { return a.width > b.width; };
    const auto lineEnded = [&](qsizetype line, int width) {
        if (heap.size() == Kept && width <= heap.front().width) {
            others = std::max(others, width);
            return;
        }
        heap.push_back({line, width});
        std::push_heap(heap.begin(), heap.end(), wider);
        if (heap.size() > Kept) {
            std::pop_heap(heap.begin(), heap.end(), wider);
            others = std::max(others, heap.back().width);
            heap.pop_back();
        }
    };
    const ByteFont &font = *m_font;
    qsizetype line = firstLine;
    int x = 0;
    const TextBuffer::Pieces pieces = m_buffer->range(from, to - from);
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        const auto *p = reinterpret_cast<const uchar *>(piece.data());
        const uchar *end = p + piece.size();
        // Line by line between the breaks memchr finds; a line that goes on into the
        // next piece carries its width there.
        while (p != end) {
            const auto *lineEnd = static_cast<const uchar *>(std::memchr(p, '\n', size_t(end - p)));
            const uchar *stop = lineEnd ? lineEnd : end;
            x = font.advanceOver(x, p, stop - p);
            if (!lineEnd)
                break;
            lineEnded(line++, x);
            x = 0;
            p = lineEnd + 1;
        }
    }
    // The text's last line has no break after it; a stretch ending inside the text ends
    // at a line start, so its last line is empty and belongs to the next stretch.
    if (to == m_buffer->length())
        lineEnded(line, x);
    heap.push_back({-1, others});
    return heap;
}
