// SPDX-License-Identifier: GPL-3.0-or-later
#include "memolayout.h"

#include "bytefont.h"
#include "core/text/textbuffer.h"

#include <future>
#include <system_error>

// Only the pointer is kept, so the buffer must outlive the layout.
MemoLayout::MemoLayout(const TextBuffer &buffer)
    : m_buffer(&buffer)
{
}

// Marks measured with the old font no longer hold, so all of them are dropped. Measuring goes
// through m_font, so setFont must come before xAt or columnAt.
void MemoLayout::setFont(const ByteFont *font)
{
    m_font = font;
    m_marks.clear();
}

qsizetype MemoLayout::lineLength(qsizetype line) const
{
    return m_buffer->lineLength(line);
}

// The buffer hands the stretch back as up to two pieces, which are measured in order with x
// carried from the first into the second.
int MemoLayout::advanceOver(qsizetype from, qsizetype to, int x) const
{
    const TextBuffer::Pieces pieces = m_buffer->range(from, to - from);
    for (const QByteArrayView piece : {pieces.first, pieces.second})
        x = m_font->advanceOver(x, reinterpret_cast<const uchar *>(piece.data()), piece.size());
    return x;
}

// The cache holds at most MaxLines lines, most recently used first. A hit is spliced to the front
// without copying; a miss drops the oldest line and starts the new one with the single mark 0 for
// column 0.
MemoLayout::Marks &MemoLayout::marksFor(qsizetype line)
{
    for (auto it = m_marks.begin(); it != m_marks.end(); ++it) {
        if (it->line == line) {
            m_marks.splice(m_marks.begin(), m_marks, it);
            return m_marks.front();
        }
    }
    if (m_marks.size() >= MaxLines)
        m_marks.pop_back();
    m_marks.push_front({line, {0}});
    return m_marks.front();
}

bool MemoLayout::hasTab(qsizetype from, qsizetype to) const
{
    const TextBuffer::Pieces pieces = m_buffer->range(from, to - from);
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        if (piece.contains('\t'))
            return true;
    }
    return false;
}

// Marks x[0..known] are known, and afterwards x holds upTo + 1 marks. For example, with one mark
// and upTo 300, 300 blocks are measured, each from x 0, and added up into marks 1 to 300.
void MemoLayout::measureInHalves(Marks &marks, qsizetype lineStart, qsizetype upTo) const
{
    // Without a tab a block is as wide wherever it starts, so the blocks of a long
    // stretch are measured in two halves at once, the second on a thread of its own.
    const qsizetype known = qsizetype(marks.x.size()) - 1;
    const qsizetype count = upTo - known;
    const qsizetype from = lineStart + known * Block;
    if (count < ParallelBlocks || hasTab(from, from + count * Block))
        return;
    std::vector<int> widths(static_cast<size_t>(count));
    auto measure = [&](qsizetype first, qsizetype last) {
        for (qsizetype k = first; k < last; ++k)
            widths[size_t(k)] = advanceOver(from + k * Block, from + (k + 1) * Block, 0);
    };
    // The font measures what it has not yet measured on this thread only.
    m_font->complete();
    std::future<void> secondHalf;
    try {
        // When no thread can be started, nothing is added and markAt measures the blocks one at a
        // time instead.
        secondHalf = std::async(std::launch::async, measure, count / 2, count);
    } catch (const std::system_error &) {
        return;
    }
    measure(0, count / 2);
    secondHalf.get();
    marks.x.reserve(marks.x.size() + size_t(count));
    for (const int width : widths)
        marks.x.push_back(marks.x.back() + width);
}

// Each block measured serially starts from the previous mark's x, which keeps tabs correct
// wherever they fall.
int MemoLayout::markAt(Marks &marks, qsizetype lineStart, qsizetype block)
{
    if (qsizetype(marks.x.size()) <= block)
        measureInHalves(marks, lineStart, block);
    while (qsizetype(marks.x.size()) <= block) {
        const qsizetype known = qsizetype(marks.x.size()) - 1;
        marks.x.push_back(advanceOver(
            lineStart + known * Block, lineStart + (known + 1) * Block, marks.x.back()));
    }
    return marks.x[size_t(block)];
}

// For example, column 10000 lies in block 2: the x at column 8192 comes from the marks and the
// 1808 bytes after it are measured on top.
int MemoLayout::xAt(qsizetype line, qsizetype column)
{
    const qsizetype start = m_buffer->lineStart(line);
    column = std::clamp<qsizetype>(column, 0, lineLength(line));
    if (column < Block)
        return advanceOver(start, start + column, 0);
    const qsizetype block = column / Block;
    const int x = markAt(marksFor(line), start, block);
    return advanceOver(start + block * Block, start + column, x);
}

// Marks are measured only until one passes x, so a click near a long line's start measures little.
// upper_bound finds the first mark past x: with marks {0, 500, 1000} and x 700, the search starts
// in block 1 at x 500.
qsizetype MemoLayout::columnAt(qsizetype line, int x, bool nearest)
{
    const qsizetype start = m_buffer->lineStart(line);
    const qsizetype length = lineLength(line);
    if (length < Block)
        return columnFrom(start, 0, length, 0, x, nearest);
    Marks &marks = marksFor(line);
    const qsizetype lastBlock = length / Block;
    // Measure on until a mark lies past x (or the line ends), then search the marks.
    while (qsizetype(marks.x.size()) <= lastBlock && marks.x.back() <= x)
        markAt(marks, start, qsizetype(marks.x.size()));
    const auto after = std::upper_bound(marks.x.begin(), marks.x.end(), x);
    const qsizetype block = std::max<qsizetype>(0, qsizetype(after - marks.x.begin()) - 1);
    return columnFrom(start, block * Block, length, marks.x[size_t(block)], x, nearest);
}

// The bytes are walked from column until the cell holding target. With nearest, a target in the
// cell's right half or exactly at its middle rounds up: x 100, next 110 and target 105 give column
// + 1. A target past the end gives end.
qsizetype MemoLayout::columnFrom(
    qsizetype lineStart, qsizetype column, qsizetype end, int x, int target, bool nearest) const
{
    const TextBuffer::Pieces pieces = m_buffer->range(lineStart + column, end - column);
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        for (const char c : piece) {
            const int next = m_font->next(x, uchar(c));
            if (target < next)
                return nearest && target - x >= next - target ? column + 1 : column;
            x = next;
            ++column;
        }
    }
    return end;
}

// A changed line count shifts every line number, so all marks are dropped. Otherwise mark k
// depends only on the bytes before column k * Block, so marks up to column / Block stay; an edit
// at column 5000 keeps the marks for 0 and 4096.
void MemoLayout::edited(qsizetype start, bool lineCountChanged)
{
    if (lineCountChanged) {
        m_marks.clear();
        return;
    }
    const qsizetype line = m_buffer->lineOf(start);
    const qsizetype column = start - m_buffer->lineStart(line);
    for (Marks &marks : m_marks) {
        if (marks.line == line)
            marks.x.resize(std::min(marks.x.size(), size_t(column / Block + 1)));
    }
}
