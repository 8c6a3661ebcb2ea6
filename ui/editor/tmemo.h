#pragma once

#include "bytefont.h"
#include "core/file/fileio.h"
#include "core/text/codepage.h"
#include "core/text/textbuffer.h"
#include "memolayout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QFont>
#include <QKeySequence>
#include <QList>

#include <functional>
#include <memory>

// The multi-line edit control, on the document's own bytes: one character per byte of the
// document's code page, '\n' between lines. Whatever comes in (typing, pasting, an input
// method) is converted to the page at once, so what the user sees is what Save writes.
// It keeps the edit control's single level of undo and its own modified flag. Offsets are
// byte offsets; a line break is one character. Only the visible part of the text is ever
// measured or drawn.
class TMemo : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TMemo(const CodePage &page, QWidget *parent = nullptr);
    ~TMemo() override;

    const CodePage &codePage() const { return *m_page; }
    const TextBuffer &buffer() const { return m_buffer; }

    QString text() const;
    // Whether the editor holds exactly text (lines separated by '\n').
    bool hasText(const QString &text) const;
    bool hasBytes(QByteArrayView bytes) const { return m_buffer.equals(bytes); }
    QByteArray bytes() const { return m_buffer.bytes(); }
    // The text in the document file form: code-page bytes, CR LF between lines.
    std::unique_ptr<FileIO::Source> fileSource() const;
    QByteArray fileBytes() const;
    // Replace the whole text in one step; false when the control cannot hold it (over
    // capacity or out of memory), the text then staying as it was.
    bool setText(const QString &text);
    bool setBytes(QByteArray lfBytes);
    // The same with the positions of its '\n' bytes already known.
    bool setLines(LineText lines);
    // The largest text setText accepts, in characters.
    void setCapacity(qint64 characters) { m_capacity = characters; }
    qint64 capacity() const { return m_capacity; }

    int lineCount() const { return int(m_buffer.lineCount()); }
    QString line(int index) const;
    // A stretch of the text (clamped to it), decoded without reading the rest.
    QString textRange(int start, int length) const;

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    int selStart() const { return int(std::min(m_anchor, m_caret)); }
    int selLength() const { return int(std::abs(m_caret - m_anchor)); }
    // Like the edit control: setting the start collapses the selection there, setting
    // the length extends from the start.
    void setSelStart(int start);
    void setSelLength(int length);
    QString selText() const;
    // Replaces the selection; the caret ends after the new text with nothing selected.
    void replaceSel(const QString &text);
    // Replaces ranges (start, length, in increasing order, not overlapping) with their
    // texts as one edit for Undo.
    void replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts);
    // The same in bytes: range i gets textOf(i).
    void replaceByteRanges(
        std::span<const TextBuffer::Range> ranges, const TextBuffer::TextOf &textOf);
    // The whole text as one stretch of bytes, valid until the next change.
    QByteArrayView contiguousBytes() { return m_buffer.contiguous(); }
    // The bytes an edit inserts for text: converted through the code page.
    QByteArray toPage(QString text) const;
    // The bytes an edit inserts for text: converted through the code page.
    void scrollCaret();

    void undoLast();
    void cut();
    void copy();
    void paste();

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // Keys that belong to commands of the window, not to the editor.
    void setCommandKeys(const QList<QKeySequence> &keys) { m_commandKeys = keys; }

    // For the accessibility interface: where a character is drawn, in viewport
    // coordinates, and which offset lies at a viewport point.
    QRect characterRect(qsizetype offset);
    qsizetype offsetAt(QPoint viewportPoint);
    qsizetype caret() const { return m_caret; }
    // Selects [anchor, caret) or (caret, anchor] and shows the caret.
    void select(qsizetype anchor, qsizetype caret);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void commandKey(const QKeySequence &key);
    // An edit was refused (over capacity, or out of memory); the text is as it was.
    void editRefused();
    // Right button released or the menu key pressed; at is in global coordinates.
    void contextMenuWanted(const QPoint &at);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Editing.
    bool edit(
        qsizetype start, qsizetype removeLength, QByteArrayView bytes, TextBuffer::EditKind kind);
    void afterChange(qsizetype start, bool linesChanged);
    void widenForEdit(QByteArrayView inserted);
    void typeBytes(const QByteArray &bytes);
    void deleteBackward(bool word);
    void deleteForward(bool word);
    bool insertFromClipboard(bool primarySelection);
    static qsizetype adjustedOffset(qsizetype offset, std::span<const TextBuffer::Range> ranges,
        const TextBuffer::TextOf &textOf);

    // Keys.
    bool isCommandKey(const QKeyEvent *e) const;
    bool handleMoveKey(QKeyEvent *e);
    bool handleEditKey(QKeyEvent *e);
    qsizetype wordLeft(qsizetype offset) const;
    qsizetype wordRight(qsizetype offset) const;
    bool isWordByte(qsizetype offset) const;
    void moveCaret(qsizetype to, bool extend, bool keepGoal = false);
    qsizetype lineMove(qsizetype lines);

    // Geometry.
    void fontChanged();
    void updateScrollBars();
    void widenContent(int width);
    // Replaces the whole text of length bytes by calling replace, when the control can
    // hold it; false, and the text as it was, otherwise.
    bool replaceWholeText(qsizetype length, const std::function<void()> &replace);
    // Resets the caret, the scrolling and the layout after the whole text is replaced.
    void textReplaced();
    int visibleLines() const;
    qsizetype firstLine() const;
    QPoint caretPoint();
    void ensureVisible(qsizetype offset);
    void selectionChanged();
    void restartBlink();
    void dragTo(QPoint viewportPoint);

    // Painting.
    void paintLine(QPainter &painter, qsizetype line, int y, int left, int right);
    void paintPreedit(QPainter &painter);

    const CodePage *m_page;
    TextBuffer m_buffer;
    MemoLayout m_layout;
    std::unique_ptr<ByteFont> m_font;
    qint64 m_capacity;
    bool m_modified = false;
    QColor m_textColor;
    QList<QKeySequence> m_commandKeys;

    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    // The x the caret keeps on Up and Down across shorter lines; -1 when not set.
    int m_goalX = -1;
    int m_contentWidth = 0;
    bool m_caretShown = true;
    bool m_selectionShown = false;
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QString m_preedit;
};
