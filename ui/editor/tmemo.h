#pragma once

#include "codepage.h"
#include "fileio.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

#include <memory>

// The multi-line edit control. It holds one character per byte of the document's code
// page: whatever comes in (typing, pasting) is converted at once, so what the user sees
// is what Save writes. It keeps the edit control's single level of undo and its own
// modified flag. Lines are separated by '\n' in text(); offsets count a line break as
// one character.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(const CodePage &page, QWidget *parent = nullptr);

    const CodePage &codePage() const { return *m_page; }

    QString text() const;
    // The text with U+2029 between lines, as the widget holds it: one copy less than text().
    QString rawText() const;
    // Whether the editor holds exactly text (lines separated by '\n'), without reading the
    // whole text back out of the widget where that can be helped.
    bool hasText(const QString &text) const;
    // The text in the document file form: code-page bytes, CR LF between lines.
    std::unique_ptr<FileIO::Source> fileSource() const;
    QByteArray fileBytes() const;
    // Replaces the whole text in one step; false when the control cannot hold it.
    bool setText(const QString &text);
    // The largest text setText accepts, in characters.
    void setCapacity(qint64 characters) { m_capacity = characters; }
    qint64 capacity() const { return m_capacity; }

    int lineCount() const;
    QString line(int index) const;

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    int selStart() const;
    int selLength() const;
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
    void scrollCaret();

    void undoLast();

    QColor textColor() const;
    void setTextColor(const QColor &color);

    // Keys that belong to commands of the window, not to the editor.
    void setCommandKeys(const QList<QKeySequence> &keys) { m_commandKeys = keys; }

Q_SIGNALS:
    void commandKey(const QKeySequence &key);
    // Right button released or the menu key pressed; at is in global coordinates.
    void contextMenuWanted(const QPoint &at);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    QString toPage(QString text) const;
    bool isCommandKey(const QKeyEvent *e) const;
    static bool isEditorOwnUndoKey(const QKeyEvent *e);
    void onContentsChange(int position, int removed, int added);
    void updateMirror(int position, int removed, int added);
    void applyRangesToMirror(const QList<QPair<int, int>> &ranges, const QStringList &texts);
    void invalidateMirror();
    bool mirrorInStep() const;
    // Code-page bytes of text with '\n' for each paragraph end; false when some character
    // has no byte of its own.
    bool encodeLines(const QString &text, QByteArray &out) const;

    const CodePage *m_page;
    qint64 m_capacity;
    bool m_modified = false;
    bool m_settingText = false;
    // The text as code-page bytes with '\n' between lines, kept in step with every change,
    // so that saving a large document need not read it back out of the widget.
    QByteArray m_mirror;
    bool m_mirrorValid = false;
    bool m_replacingRanges = false;
    bool m_undoing = false;
    bool m_lastWasUndo = false;
    QList<QKeySequence> m_commandKeys;
};
