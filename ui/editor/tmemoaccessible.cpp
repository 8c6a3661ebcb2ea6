// SPDX-License-Identifier: GPL-3.0-or-later
#include "tmemoaccessible.h"

#include "tmemo.h"

namespace {

// Gives an interface only for a widget whose class name is TMemo, which is what makes the
// static_cast sound; returning nullptr lets Qt ask its other factories.
QAccessibleInterface *memoFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TMemo") && object && object->isWidgetType())
        return new TMemoAccessible(static_cast<TMemo *>(object));
    return nullptr;
}

} // namespace

TMemoAccessible::TMemoAccessible(TMemo *memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

void TMemoAccessible::install()
{
    // A function-local static is initialised once, so repeated install() calls register the
    // factory only on the first.
    static const bool installed = [] {
        QAccessible::installFactory(memoFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void TMemoAccessible::textChanged(TMemo *memo)
{
    // When no assistive client listens, no event is built or sent.
    if (!QAccessible::isActive())
        return;
    // Start 0 with empty old and new text only says that the text changed somewhere, so a client
    // must read it again.
    QAccessibleTextUpdateEvent changed(memo, 0, QString(), QString());
    QAccessible::updateAccessibility(&changed);
}

void TMemoAccessible::textEdited(
    TMemo *memo, qsizetype start, const QString &removed, QByteArrayView inserted)
{
    if (!QAccessible::isActive())
        return;
    // A replacement is sent as a removal followed by an insertion at the same start, and an empty
    // half is left out.
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(memo, int(start), removed);
        QAccessible::updateAccessibility(&event);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(
            memo, int(start), memo->codePage().decode(inserted.toByteArray()));
        QAccessible::updateAccessibility(&event);
    }
}

void TMemoAccessible::selectionChanged(TMemo *memo)
{
    if (!QAccessible::isActive())
        return;
    // The end is start plus length: a selection at 4 of length 3 is reported as 4 to 7, together
    // with the caret.
    QAccessibleTextSelectionEvent selection(
        memo, memo->selStart(), memo->selStart() + memo->selLength());
    selection.setCursorPosition(int(memo->caret()));
    QAccessible::updateAccessibility(&selection);
}

void TMemoAccessible::caretMoved(TMemo *memo)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(memo, int(memo->caret()));
    QAccessible::updateAccessibility(&moved);
}

TMemo *TMemoAccessible::memo() const
{
    return static_cast<TMemo *>(widget());
}

// Both text interfaces are bases of this object, so each request returns this pointer cast to the
// matching base.
void *TMemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString TMemoAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->text();
    return QAccessibleWidget::text(t);
}

void TMemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is at most one selection, index 0; with no selection, or any other index, both offsets
    // stay 0.
    if (selectionIndex == 0 && memo()->selLength() > 0) {
        *startOffset = memo()->selStart();
        *endOffset = memo()->selStart() + memo()->selLength();
    }
}

int TMemoAccessible::selectionCount() const
{
    return memo()->selLength() > 0 ? 1 : 0;
}

void TMemoAccessible::addSelection(int startOffset, int endOffset)
{
    // With a single selection, adding one replaces whatever is selected.
    setSelection(0, startOffset, endOffset);
}

void TMemoAccessible::removeSelection(int selectionIndex)
{
    // Removing the selection collapses it onto the caret, so the caret does not move.
    if (selectionIndex == 0)
        memo()->select(memo()->caret(), memo()->caret());
}

void TMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        memo()->select(startOffset, endOffset);
}

int TMemoAccessible::cursorPosition() const
{
    return int(memo()->caret());
}

void TMemoAccessible::setCursorPosition(int position)
{
    // A caret position is an empty selection at that offset.
    memo()->select(position, position);
}

QString TMemoAccessible::text(int startOffset, int endOffset) const
{
    const TextDocument &document = memo()->document();
    // Offsets are clamped to the document, with the end no lower than the start: in a 10-character
    // text, -3 to 20 reads 0 to 10, and 8 to 5 gives empty text.
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, document.length());
    const qsizetype to = std::clamp<qsizetype>(endOffset, from, document.length());
    return document.decoded(from, to - from);
}

int TMemoAccessible::characterCount() const
{
    return int(memo()->document().length());
}

QRect TMemoAccessible::characterRect(int offset) const
{
    // The memo gives the rectangle in viewport coordinates, so only its top-left corner is mapped
    // to the screen and its size is kept.
    const QRect local = memo()->characterRect(offset);
    return QRect(memo()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TMemoAccessible::offsetAtPoint(const QPoint &point) const
{
    // Performs the reverse mapping, from a screen point to the viewport and then to an offset.
    return int(memo()->offsetAt(memo()->viewport()->mapFromGlobal(point)));
}

void TMemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolling works by selecting the range and then bringing the caret into view.
    memo()->select(startIndex, endIndex);
    memo()->scrollCaret();
}

QString TMemoAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void TMemoAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TMemoAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TMemoAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Every edit selects the range and then replaces the selection, so deleting and inserting both
    // go through the memo's own replacement.
    memo()->select(startOffset, endOffset);
    memo()->replaceSel(text);
}
