// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class TextDocument;
class TFindReplace;

// What the find-and-replace component needs of the edit control it works on: the
// document it shows, whose bytes are searched and edited, and its selection. Offsets
// are byte offsets into the document, each byte one character. The selection follows
// the document's changes as TextSelection does: an edit of the selection leaves the
// caret after what came in, with nothing selected.
class FindEditControl {
public:
    FindEditControl() = default;
    FindEditControl(const FindEditControl &) = delete;
    FindEditControl &operator=(const FindEditControl &) = delete;
    // Sends the removal notice to every component that asked for it.
    virtual ~FindEditControl();

    virtual TextDocument &document() = 0;
    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    // Setting the start collapses the selection there; setting the length extends it.
    virtual void setSelStart(int start) = 0;
    virtual void setSelLength(int length) = 0;
    // Gives the control the input focus, its window becoming the active one.
    virtual void takeFocus() = 0;
    // Scrolls the caret into view.
    virtual void scrollCaret() = 0;

    // Registers component for the notice sent when this control is destroyed.
    void freeNotification(TFindReplace *component);
    void removeFreeNotification(TFindReplace *component);

private:
    QList<TFindReplace *> m_notified;
};
