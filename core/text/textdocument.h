// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <optional>
#include <span>

class CodePage;

// The text of a document: its bytes with '\n' between lines, read in one code page, with
// the line index, the single level of undo, the modified flag and the largest text it
// may hold. Every change advances the revision and is told to the watchers by changed(),
// as a model tells its views. An edit either happens whole or, when it would pass the
// capacity or memory runs out, not at all.
class TextDocument : public QObject {
    Q_OBJECT

public:
    using EditKind = TextBuffer::EditKind;
    using Range = TextBuffer::Range;
    using Pieces = TextBuffer::Pieces;
    using TextOf = TextBuffer::TextOf;

    // What one change did: the bytes [start, start + removedLength) of the text before
    // it are insertedLength bytes at start now.
    struct Change {
        qsizetype start = 0;
        qsizetype removedLength = 0;
        qsizetype insertedLength = 0;
        // Whether a line break came or went, so that lines after start moved.
        bool linesChanged = false;
        // The whole text was replaced (a load), which is no edit.
        bool wholeText = false;
        // For an edit of many ranges (Replace All, and its undo): the stretches that the
        // ranges' new texts fill now, in increasing order, all inside the span above;
        // the text between them is as it was. Empty for other changes. Valid while the
        // change is told.
        std::span<const Range> ranges = {};
        // For ranges: whether a line break came or went in any of them. When none did,
        // each range lies within one line, and no line moved.
        bool rangesMovedLines = false;
        // An undo: the views' carets go to the end of what it put back.
        bool undo = false;
        // For Replace All: the text each of the ranges holds now (its undo: none). The
        // bytes each range held before are the buffer's lastEditRemoved(i).
        const TextOf *textOf = nullptr;
    };

    explicit TextDocument(const CodePage &page, QObject *parent = nullptr);
    ~TextDocument() override;

    const CodePage &codePage() const { return *m_page; }
    // The bytes stay as they are; only how they read changes.
    void setCodePage(const CodePage &page);

    // Advanced by every change of the text or of its code page.
    quint64 revision() const { return m_revision; }

    bool modified() const { return m_modified; }
    void setModified(bool modified);

    // The largest text, in bytes, that loads and edits may leave.
    qint64 capacity() const { return m_capacity; }
    void setCapacity(qint64 bytes) { m_capacity = bytes; }

    // Reading. Offsets are byte offsets, a line break one byte.
    const TextBuffer &buffer() const { return m_buffer; }
    qsizetype length() const { return m_buffer.length(); }
    qsizetype lineCount() const { return m_buffer.lineCount(); }
    qsizetype lineStart(qsizetype line) const { return m_buffer.lineStart(line); }
    qsizetype lineLength(qsizetype line) const { return m_buffer.lineLength(line); }
    qsizetype lineOf(qsizetype offset) const { return m_buffer.lineOf(offset); }
    char at(qsizetype offset) const { return m_buffer.at(offset); }
    Pieces range(qsizetype start, qsizetype length) const { return m_buffer.range(start, length); }
    Pieces all() const { return m_buffer.all(); }
    QByteArray copy(qsizetype start, qsizetype length) const
    {
        return m_buffer.copy(start, length);
    }
    QByteArray bytes() const { return m_buffer.bytes(); }
    bool equals(QByteArrayView bytes) const { return m_buffer.equals(bytes); }
    // The whole text as one stretch, valid until the next change. Moving the buffer's
    // gap out of the way changes no byte, so it is no change.
    QByteArrayView contiguous() { return m_buffer.contiguous(); }

    // The characters the bytes stand for in the code page (NUL as its picture).
    QString text() const { return decoded(0, length()); }
    QString decoded(qsizetype start, qsizetype length) const;
    // The bytes an edit inserts for text: line breaks of every kind become '\n', and a
    // character the code page cannot hold becomes '?'.
    QByteArray toPage(const QString &text) const { return toPage(text, *m_page); }
    static QByteArray toPage(const QString &text, const CodePage &page);

    // Replaces the whole text; not an edit, so the undo record goes and the modified
    // flag stays. False, and the text as it was, when it cannot be held.
    bool setBytes(QByteArray lfBytes);
    // The same with the positions of its '\n' bytes already known.
    bool setLines(LineText lines);

    // Edits: false, with nothing changed, when the result would pass the capacity or
    // memory runs out (editRefused() tells).
    bool replace(qsizetype start, qsizetype removeLength, QByteArrayView bytes,
        EditKind kind = EditKind::Other);
    // Replaces ranges (increasing, not overlapping, inside the text; others are refused)
    // with textOf(i) as one edit for undo.
    bool replaceRanges(std::span<const Range> ranges, const TextOf &textOf);

    // Ends a run of typing, Backspace or Delete: the next edit is a record of its own.
    void breakUndoRun() { m_buffer.breakUndoRun(); }
    bool canUndo() const { return m_buffer.canUndo(); }
    // Reverses the most recent edit; undo right after undo puts it back. Gives the
    // stretch the undo put back, or nothing when there was nothing to undo or no memory
    // (editRefused() tells).
    std::optional<Range> undo();

Q_SIGNALS:
    void changed(const TextDocument::Change &change);
    // An edit or an undo was refused: over the capacity, or out of memory.
    void editRefused();
    void modifiedChanged(bool modified);
    void codePageChanged();

private:
    qint64 limit() const;
    // Runs a whole-text replacement of length bytes; false when it cannot be held.
    template <class Replace> bool replaceWhole(qsizetype length, Replace replace);
    void edited(const Change &change);
    // Tells that an edit was refused; false, for the caller to give back.
    bool refused();

    TextBuffer m_buffer;
    const CodePage *m_page;
    quint64 m_revision = 0;
    qint64 m_capacity = TextBuffer::MaxLength;
    bool m_modified = false;
};
