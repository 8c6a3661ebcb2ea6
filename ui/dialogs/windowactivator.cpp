#include "windowactivator.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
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
    if (event->type() == QEvent::Show) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && qobject_cast<QDialog *>(widget)) {
            QPointer<QWidget> target(widget);
            QTimer::singleShot(0, widget, [target] {
                if (target && target->isVisible()) {
                    target->raise();
                    target->activateWindow();
                }
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
