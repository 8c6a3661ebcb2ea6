// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bytefont.h"
#include "core/find/findeditcontrol.h"
#include "core/text/codepage.h"
#include "core/text/textdocument.h"
#include "core/text/textmotion.h"
#include "core/text/textselection.h"
#include "memokeys.h"
#include "memolayout.h"
#include "memomouse.h"
#include "memopainter.h"
#include "memoviewport.h"
#include "memowheel.h"
#include "memowidths.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QFont>
#include <QKeySequence>
#include <QList>

#include <memory>

// The multi-line edit control: the view and controller of a text document, one
// character per byte of the document's code page, '\n' between lines. It routes the
// user's keys, mouse and input method to the caret and selection (which follow the
// document's changes), to the document as edits and to its painter, keeps the layout
// and the scroll bars, and tells the accessibility layer. Whatever comes in (typing,
// pasting, an input method) is converted to the page at once, so what the user sees is
// what Save writes. Offsets are byte offsets; a line break is one character. Only the
// visible part of the text is ever measured or drawn.
class TMemo : public QAbstractScrollArea, public FindEditControl {
    Q_OBJECT

public:
    // A view of document, which must outlive it.
    explicit TMemo(TextDocument &document, QWidget *parent = nullptr);
    // A view of a document of its own, empty, in page.
    explicit TMemo(const CodePage &page, QWidget *parent = nullptr);
    ~TMemo() override;

    TextDocument &document() override { return *m_document; }
    const TextDocument &document() const { return *m_document; }
    const CodePage &codePage() const { return *m_page; }

    QString text() const { return m_document->text(); }
    QByteArray bytes() const { return m_document->bytes(); }
    // Replace the whole text in one step; false when the document cannot hold it (over
    // capacity or out of memory), the text then staying as it was.
    bool setText(const QString &text);
    bool setBytes(QByteArray lfBytes) { return m_document->setBytes(std::move(lfBytes)); }

    int lineCount() const { return int(m_document->lineCount()); }

    bool modified() const { return m_document->modified(); }
    void setModified(bool modified) { m_document->setModified(modified); }

    int selStart() const override { return int(m_selection.start()); }
    int selLength() const override { return int(m_selection.length()); }
    // Like the edit control: setting the start collapses the selection there, setting
    // the length extends from the start.
    void setSelStart(int start) override;
    void setSelLength(int length) override;
    QString selText() const;
    // Replaces the selection; the caret ends after the new text with nothing selected.
    void replaceSel(const QString &text);
    // The bytes an edit inserts for text: converted through the code page.
    QByteArray toPage(const QString &text) const { return m_document->toPage(text); }
    void scrollCaret() override;
    // Takes the focus, its window becoming the active one, as the focus moving to a
    // control of another window does.
    void takeFocus() override;

    void undoLast();
    void cut();
    void copy();
    void paste();
    // Pastes the primary selection in place of the selection, where the platform has one.
    bool pasteSelection() { return insertFromClipboard(true); }
    // Offers the selection to the primary selection, where the platform has one.
    void offerSelection();

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // Keys that belong to commands of the window, not to the editor.
    void setCommandKeys(const QList<QKeySequence> &keys) { m_keys.setCommandKeys(keys); }

    // For the accessibility interface: where a character is drawn, in viewport
    // coordinates, and which offset lies at a viewport point.
    QRect characterRect(qsizetype offset) const { return m_view.characterRect(offset); }
    // With nearest, the character boundary nearest the point; without, the character
    // whose cell holds it.
    qsizetype offsetAt(QPoint viewportPoint, bool nearest = true) const
    {
        return m_view.offsetAt(viewportPoint, nearest);
    }
    qsizetype caret() const { return m_selection.caret(); }
    qsizetype anchor() const { return m_selection.anchor(); }
    // Motion by words and lines over the text, in its page.
    TextMotion motion() const { return TextMotion(m_buffer, *m_page); }
    // Selects [anchor, caret) or (caret, anchor] and shows the caret.
    void select(qsizetype anchor, qsizetype caret);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void commandKey(const QKeySequence &key);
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
    // Editing: the selection follows the document's change notices, which end with the
    // caret after what an edit of the selection put in.
    bool edit(
        qsizetype start, qsizetype removeLength, QByteArrayView bytes, TextBuffer::EditKind kind);
    // The document changed, by this editor or by anyone else.
    void documentChanged(const TextDocument::Change &change);
    void codePageChanged();
    // Keeps the widest line's width current after a change.
    void lineWidthsChanged(const TextDocument::Change &change);
    // What taking length bytes out at start takes off the width of a line too long to
    // measure on every key; 0 for any other line.
    int longLineCut(qsizetype start, qsizetype length) const;
    void typeBytes(const QByteArray &bytes);
    // Backspace, Delete and their word forms.
    void erase(MemoKeys::Action action);
    bool insertFromClipboard(bool primarySelection);

    // Keys.
    void moveBy(MemoKeys::Key key);
    void moveCaret(qsizetype to, bool extend, bool keepGoal = false);
    qsizetype lineMove(qsizetype lines);

    // Geometry.
    void fontChanged();
    // Takes the widest line's width again; the scroll bars follow when it changed.
    void updateContentWidth() { m_view.setContentWidth(m_widths.widest()); }
    // Resets the scrolling and the layout after the whole text is replaced.
    void textReplaced();
    QRect caretRect() const;
    // The selection was [oldStart, oldEnd).
    void selectionChanged(qsizetype oldStart, qsizetype oldEnd);
    void restartBlink();

    TextDocument *m_document;
    // The document's bytes and line index, read where the editor lays out and draws.
    const TextBuffer &m_buffer;
    const CodePage *m_page;
    TextSelection m_selection;
    MemoLayout m_layout;
    MemoWidths m_widths;
    MemoPainter m_painter;
    MemoViewport m_view;
    // The document's line count when the widths last followed it.
    qsizetype m_lineCount = 1;
    std::unique_ptr<ByteFont> m_font;
    // The widget's font that m_font was made from.
    QFont m_fontInUse;
    QColor m_textColor;
    MemoKeys m_keys;

    // The x the caret keeps on Up and Down across shorter lines; -1 when not set.
    int m_goalX = -1;
    bool m_caretShown = true;
    // Where the caret was last drawn, in the viewport; empty when it is not drawn.
    QRect m_caretDrawn;
    bool m_selectionShown = false;
    QBasicTimer m_blink;
    MemoMouse m_mouse;
    MemoWheel m_wheel;
    // Text an input method is composing, as the bytes it would become.
    QByteArray m_preedit;
};
