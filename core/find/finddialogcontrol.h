// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/find/tfindoptions.h"

#include <QPoint>
#include <QString>

#include <functional>

// What the find-and-replace component needs of each of its two modeless dialogs.
class FindDialogControl {
public:
    using Event = std::function<void(FindDialogControl *Sender)>;

    virtual ~FindDialogControl() = default;

    virtual QString findText() const = 0;
    virtual void setFindText(const QString &text) = 0;
    virtual QString replaceText() const = 0;
    virtual void setReplaceText(const QString &text) = 0;
    // Rebuilt from the window whenever the user presses one of its buttons.
    virtual TFindOptions options() const = 0;
    virtual void setOptions(TFindOptions options) = 0;
    // The window's top-left corner while open, otherwise the position last set or the one
    // it had when last closed. (-1, -1): placed by default when opened.
    virtual QPoint position() const = 0;
    virtual void setPosition(const QPoint &position) = 0;
    virtual bool ctl3D() const = 0;
    virtual void setCtl3D(bool ctl3D) = 0;
    virtual int helpContext() const = 0;
    virtual void setHelpContext(int context) = 0;
    // Whether the dialog has a window (is open).
    virtual bool isOpen() const = 0;
    // Opens the dialog modeless, or brings it to the front when it is open.
    virtual void execute() = 0;
    // Asks an open dialog to close; nothing when it is closed.
    virtual void requestClose() = 0;
    // The not-found message box: owned by the dialog's window while it is open, otherwise
    // by no window; information icon, one OK button. Returns once dismissed.
    virtual void showNotFound(const QString &caption, const QString &text) = 0;

    // Find Next pressed.
    Event OnFind;
    // Replace or Replace All pressed.
    Event OnReplace;
    // The window is being opened, before it is placed.
    Event OnShow;
    // The window has closed.
    Event OnClose;
};
