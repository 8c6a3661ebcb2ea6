// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

// Gives every dialog and message box the keyboard focus when it is shown, and gives it
// back to the window that opened it when it closes, also where no window manager would
// (a bare X server, where the focus would otherwise fall to the root window and keys go
// to whatever lies under the pointer).
class WindowActivator : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shown(QWidget *dialog);
    void hidden(QWidget *dialog);

    // The window each open dialog hands the focus back to.
    QHash<QObject *, QPointer<QWidget>> m_openers;
};
