#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <vector>

// The document's bytes with '\n' between lines, as the editor holds them, with a line
// index kept up to date by every edit and the edit control's single level of undo.
// Every edit either happens whole or, when memory runs out (std::bad_alloc), not at all.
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

    // The largest text the buffer holds: offsets and line positions are 32-bit.
    static constexpr qsizetype MaxLength = 0x7ffffffe;

    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;

    qsizetype length() const;
    // At least 1: an empty text is one empty line.
    qsizetype lineCount() const;
    qsizetype lineStart(qsizetype line) const;
    // Without the '\n' that ends it.
    qsizetype lineLength(qsizetype line) const;
    // The line holding offset (0 ≤ offset ≤ length()); the '\n' belongs to its line.
    qsizetype lineOf(qsizetype offset) const;
    char at(qsizetype offset) const;

    // The range clamped to the text.
    Pieces range(qsizetype start, qsizetype length) const;
    Pieces all() const { return range(0, length()); }
    QByteArray copy(qsizetype start, qsizetype length) const;
    QByteArray bytes() const { return copy(0, length()); }
    bool equals(QByteArrayView bytes) const;

    // Replaces the whole text. Not an edit: the undo record is dropped.
    void setBytes(QByteArray bytes);
    // Removes removeLength bytes at start and inserts text there.
    void replace(qsizetype start, qsizetype removeLength, QByteArrayView text,
        EditKind kind = EditKind::Other);
    // Replaces ranges (increasing, not overlapping, offsets into the current text) with
    // their texts in one pass, as one record for undo.
    void replaceRanges(const QList<Range> &ranges, const QList<QByteArray> &texts);

    // Ends a typing, Backspace or Delete run: the next edit starts a record of its own.
    void breakUndoRun() { m_runOpen = false; }
    bool canUndo() const;
    // Reverses the last record; the reversal becomes the record, so a second undo redoes.
    // Returns the stretch of the text that the undo put back (for the caret).
    Range undo();

private:
    struct UndoRecord;
    void rebuildLines();

    QByteArray m_text;
    std::vector<qsizetype> m_lineStarts;
    std::unique_ptr<UndoRecord> m_undo;
    EditKind m_lastKind = EditKind::Other;
    bool m_runOpen = false;
};
