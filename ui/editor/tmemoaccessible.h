// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class TMemo;

// What a screen reader learns of the editor: its text, caret and selection, with offsets
// counting one character per byte and a line break as one character, and the editing
// commands of an editable text.
class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit TMemoAccessible(TMemo *memo);

    // Registers the factory that gives every TMemo this interface (once).
    static void install();

    // What screen readers are told, while one listens: the text changed somewhere (a
    // new text, or a change made by others), the editor's own edit took removed out at
    // start and put inserted in, the selection or the caret moved.
    static void textChanged(TMemo *memo);
    static void textEdited(
        TMemo *memo, qsizetype start, const QString &removed, QByteArrayView inserted);
    static void selectionChanged(TMemo *memo);
    static void caretMoved(TMemo *memo);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TMemo *memo() const;
};
