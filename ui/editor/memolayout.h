// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <list>
#include <vector>

class ByteFont;
class TextBuffer;

// Where each character of a line lies, in pixels from the line's start, for the editor's
// font. Short lines are measured when asked; a long line keeps the x of every 4096th
// column once measured, so that finding a column or an x on a line of many megabytes
// costs a few thousand steps, and an edit drops only the marks after it.
class MemoLayout {
public:
    explicit MemoLayout(const TextBuffer &buffer);

    void setFont(const ByteFont *font);
    // The x where column starts on line.
    int xAt(qsizetype line, qsizetype column);
    // The column whose cell holds x; with nearest, the column boundary nearest to x.
    qsizetype columnAt(qsizetype line, int x, bool nearest);
    int lineWidth(qsizetype line) { return xAt(line, lineLength(line)); }

    // The text changed at start; marks before it on that line stay good.
    void edited(qsizetype start, bool lineCountChanged);
    void clear() { m_marks.clear(); }

private:
    static constexpr qsizetype Block = 4096;
    // A stretch of this many blocks or more is measured on two threads.
    static constexpr qsizetype ParallelBlocks = 256;
    static constexpr size_t MaxLines = 16;
    struct Marks {
        qsizetype line;
        std::vector<int> x; // x at column k * Block, measured so far
    };

    qsizetype lineLength(qsizetype line) const;
    Marks &marksFor(qsizetype line);
    int markAt(Marks &marks, qsizetype lineStart, qsizetype block);
    // Measures the marks up to block upTo at once, when that is many and has no tab.
    void measureInHalves(Marks &marks, qsizetype lineStart, qsizetype upTo) const;
    bool hasTab(qsizetype from, qsizetype to) const;
    // The x after the bytes [from, to) when the first starts at x.
    int advanceOver(qsizetype from, qsizetype to, int x) const;
    qsizetype columnFrom(qsizetype lineStart, qsizetype column, qsizetype end, int x, int target,
        bool nearest) const;

    const TextBuffer *m_buffer;
    const ByteFont *m_font = nullptr;
    std::list<Marks> m_marks; // most recently used first
};
