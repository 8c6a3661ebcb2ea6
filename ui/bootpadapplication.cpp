// SPDX-License-Identifier: GPL-3.0-or-later
#include "bootpadapplication.h"

#include <new>

BootpadApplication::BootpadApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool BootpadApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // The report itself runs a message box's event loop; a failure inside it must
        // not start another one.
        if (m_outOfMemory && !m_reporting) {
            m_reporting = true;
            m_outOfMemory();
            m_reporting = false;
        }
        return false;
    }
}
