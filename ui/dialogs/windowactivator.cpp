// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowactivator.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

void WindowActivator::install()
{
    static WindowActivator *instance = nullptr;
    if (!instance) {
        instance = new WindowActivator(qApp);
        qApp->installEventFilter(instance);
    }
}

bool WindowActivator::eventFilter(QObject *watched, QEvent *event)
{
    const bool show = event->type() == QEvent::Show;
    if (show || event->type() == QEvent::Hide) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && qobject_cast<QDialog *>(widget)) {
            if (show)
                shown(widget);
            else
                hidden(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowActivator::shown(QWidget *dialog)
{
    // The opener is the window that had the focus, or else the one the dialog belongs to.
    QWidget *opener = QApplication::activeWindow();
    if (!opener || opener == dialog || !opener->isVisible())
        opener = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    m_openers.insert(dialog, opener);
    QPointer<QWidget> target(dialog);
    QTimer::singleShot(0, dialog, [target] {
        if (target && target->isVisible()) {
            target->raise();
            target->activateWindow();
        }
    });
}

void WindowActivator::hidden(QWidget *dialog)
{
    // A window minimized by a window manager is hidden too, but still counts as open.
    if (dialog->isVisible())
        return;
    QPointer<QWidget> opener = m_openers.take(dialog);
    QPointer<QWidget> closed(dialog);
    // Later, when the dialog may be gone: by then another window may have taken the focus
    // (a window manager's choice, the user's click, the next dialog), which it keeps.
    QTimer::singleShot(0, this, [opener, closed] {
        QWidget *active = QApplication::activeWindow();
        const bool focusLost = !active || active == closed.data() || !active->isVisible();
        if (opener && opener->isVisible() && focusLost && !(closed && closed->isVisible()))
            opener->activateWindow();
    });
}
