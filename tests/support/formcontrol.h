// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

// A control of the window by its name on the window, found in the object tree (a floating
// tool row stays in it too). A missing control stops the test at once with its name.
template <class T> T *control(const QObject *form, const char *name)
{
    T *found = form->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("The window has no control %s of the type asked for", name);
    return found;
}
