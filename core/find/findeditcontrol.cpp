// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/find/findeditcontrol.h"

#include "core/find/tfindreplace.h"

FindEditControl::~FindEditControl()
{
    // Walks a copy, so a component that unregisters itself while handling the notice cannot change
    // the list being iterated.
    const QList<TFindReplace *> notified = m_notified;
    for (TFindReplace *component : notified)
        component->Notification(this);
}

void FindEditControl::freeNotification(TFindReplace *component)
{
    // A component is listed once, however often it asks.
    if (!m_notified.contains(component))
        m_notified.append(component);
}

void FindEditControl::removeFreeNotification(TFindReplace *component)
{
    m_notified.removeAll(component);
}
