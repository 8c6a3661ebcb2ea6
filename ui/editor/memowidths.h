// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"
#include "core/text/textdocument.h"

#include <QTimer>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class ByteFont;
class MemoLayout;

// The width of the widest line in the editor's font, for the horizontal scroll bar. The
// whole text is measured once (when it or the font is replaced); after that an edit
// measures only the lines it made. A long text is measured once the event loop has
// shown what is pending, so that opening it paints the window first: until then the
// width is that of its first lines, and measured() is called when the whole is known. The widest
// few lines are remembered with their widths, and every other line is known to be no wider than a
// bound, so shortening or deleting the widest line needs no new measuring unless all the remembered
// lines are gone.
class MemoWidths {
public:
    MemoWidths(const TextBuffer &buffer, MemoLayout &layout);

    // A text this long or longer is measured after the window has painted.
    static constexpr qsizetype DeferBytes = 1 << 20;
    // Called when a measure put off until after painting is done.
    void setMeasured(std::function<void()> measured) { m_measured = std::move(measured); }

    void setFont(const ByteFont *font);
    // The same for a font that advances every byte as the one before did.
    void keepWidths(const ByteFont *font) { m_font = font; }
    // Forgets every width: the next question measures the whole text.
    void reset();
    // The width of the widest line.
    int widest();
    // Lines [first, first + oldCount) became [first, first + newCount).
    void replaced(qsizetype first, qsizetype oldCount, qsizetype newCount);
    // Each of the change's ranges (Replace All, or its undo) was replaced within its
    // line, no line break coming or going: only the lines holding them can have changed,
    // and none grew when no new text is wider than the one it replaced. The undo of a
    // Replace All puts back the widths from before it.
    void replacedRanges(const TextDocument::Change &change);
    // Some line reaches x: while the whole is not yet measured, the width is at least
    // that, so that a caret there can be scrolled to.
    void reaches(int x);
    // An edit inside line changed its width by at most delta; the line is not measured
    // again when its width is known (for lines too long to measure on every key).
    void grew(qsizetype line, int delta);

private:
    struct Entry {
        qsizetype line;
        int width;
    };
    static constexpr size_t Kept = 32;
    // How the lines of a long text are summed: from the advances of every pair of bytes
    // (empty: byte by byte).
    struct Summing {
        std::vector<quint8> pairs;
    };

    class Widest;
    // What is known of the widths of one text: the widest lines, the bound on the rest.
    struct Known {
        std::vector<Entry> widest;
        int bound = 0;
        int least = 0;
        // The length of the text they are the widths of, and how many ranges changed it
        // into the text that followed (for a check that an undo reverses that change).
        qsizetype length = 0;
        size_t ranges = 0;
    };
    std::optional<Known> known(qsizetype length, size_t ranges) const;
    // Puts back the widths from before the Replace All that the undo reverses.
    bool restoreBefore(const TextDocument::Change &change, qsizetype lengthBefore);
    // Whether no range's new text is wider than the bytes it replaced, neither holding a
    // tab: then no line grew.
    bool noneWider(const TextDocument::Change &change) const;
    int widthOf(QByteArrayView bytes) const;
    // The remembered widest lines that hold one of ranges, measured again.
    void measureKeptHolding(std::span<const TextBuffer::Range> ranges);
    // Every line holding one of ranges, measured again.
    void measureHolding(std::span<const TextBuffer::Range> ranges);
    void forgetAll();

    void measureAll();
    // The widest of the first lines, while the whole is measured later.
    int provisional() const;
    void measureDeferred();
    Summing summingFor(qsizetype length) const;
    // The widths of the whole text summed in two halves split at its middle byte, or none
    // when the text holds a tab.
    std::optional<std::vector<Entry>> sumHalves(const Summing &summing) const;
    // The widths of the lines [first, end) by running sums from offset from, which lies
    // in line first: when firstPart is given, the part of that line from there is put
    // in it instead; when lastPart is given, the part of the line after the last from
    // its start to offset to. sawTab, when given, tells whether the bytes summed held a
    // tab, which makes the widths worthless.
    std::vector<Entry> sumLines(qsizetype from, qsizetype first, qsizetype end, qsizetype to,
        const Summing &summing, qint64 *firstPart, qint64 *lastPart, bool *sawTab) const;
    // The widest Kept of the lines [first, end) and, last (line -1), a bound on the rest.
    std::vector<Entry> measureLines(qsizetype first, qsizetype end, const Summing &summing) const;
    // Whether the lines [first, end) hold a tab.
    bool holdsTab(qsizetype first, qsizetype end) const;
    // The widest advance of a byte other than a tab.
    int widestAdvance() const;
    void consider(qsizetype line, int width);
    void updateLeast();
    // Drops the remembered widths of the lines [first, end) and of lines (sorted).
    void forget(qsizetype first, qsizetype end);
    void forget(const std::vector<qsizetype> &lines);
    // The widths of the lines [first, end), line by line or, for many, summed in bulk.
    void measureSpan(qsizetype first, qsizetype end);

    const TextBuffer *m_buffer;
    MemoLayout *m_layout;
    const ByteFont *m_font = nullptr;
    bool m_known = false;
    std::vector<Entry> m_widest;
    // No line outside m_widest is wider than this.
    int m_bound = 0;
    // The narrowest of m_widest once it holds Kept lines: a narrower line is no candidate.
    int m_least = 0;
    QTimer m_later;
    // The width told while the whole waits to be measured.
    int m_provisional = 0;
    std::function<void()> m_measured;
    // The widths from before the last Replace All, while nothing else has changed since.
    std::optional<Known> m_beforeRanges;
};
