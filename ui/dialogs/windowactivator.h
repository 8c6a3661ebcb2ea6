#pragma once

#include <QObject>

// Gives every dialog and message box the keyboard focus when it is shown, also where
// no window manager would activate it (a bare X server).
class WindowActivator : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
