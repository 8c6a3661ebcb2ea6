#pragma once

#include "core/text/textbuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class CodePage;
class TFindReplace;

// What the find-and-replace component can use of an edit control that holds its text as
// bytes of its code page: searching and replacing in the bytes themselves, without a
// converted copy of the whole text. Offsets are byte offsets, which equal the character
// offsets of text(), each character being one byte.
class FindByteAccess {
public:
    virtual ~FindByteAccess() = default;
    // The whole text in one stretch, each byte standing for CodePage::charOf(byte).
    // Valid until the next change of the text.
    virtual QByteArrayView textBytes() = 0;
    // The bytes the control inserts for text.
    virtual QByteArray bytesFor(const QString &text) const = 0;
    // Replaces ranges (increasing, not overlapping) as one edit for Undo: range i with
    // textOf(i).
    virtual void replaceByteRanges(
        std::span<const TextBuffer::Range> ranges, const TextBuffer::TextOf &textOf)
        = 0;
};

// What the find-and-replace component needs of the edit control it works on. Offsets
// are character offsets into text(), in the edit control's own units.
class FindEditControl {
public:
    FindEditControl() = default;
    FindEditControl(const FindEditControl &) = delete;
    FindEditControl &operator=(const FindEditControl &) = delete;
    // Sends the removal notice to every component that asked for it.
    virtual ~FindEditControl();

    virtual const CodePage &codePage() const = 0;
    virtual QString text() const = 0;
    // The length of text() and a stretch of it (clamped to the text), for searches that
    // read only around the selection. The defaults read the whole text.
    virtual int textLength() const { return int(text().size()); }
    virtual QString textRange(int start, int length) const { return text().mid(start, length); }
    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    // Setting the start collapses the selection there; setting the length extends it.
    virtual void setSelStart(int start) = 0;
    virtual void setSelLength(int length) = 0;
    virtual QString selText() const = 0;
    // Replaces the selection; the caret ends after the new text with nothing selected.
    virtual void replaceSel(const QString &text) = 0;
    // Replaces ranges (start, length; increasing, not overlapping) as one edit for Undo.
    virtual void replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts) = 0;
    // Byte access, for a control that offers it; none by default.
    virtual FindByteAccess *byteAccess() { return nullptr; }
    virtual void setFocus() = 0;
    // Scrolls the caret into view.
    virtual void scrollCaret() = 0;

    // Registers component for the notice sent when this control is destroyed.
    void freeNotification(TFindReplace *component);
    void removeFreeNotification(TFindReplace *component);

private:
    QList<TFindReplace *> m_notified;
};
