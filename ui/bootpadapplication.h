// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <functional>

// The application object. A command that runs out of memory is refused instead of
// ending the program: the failed allocation unwinds to the event that started the
// command, which is dropped, and the user is told. The document is left as it was,
// because every edit of the text buffer happens whole or not at all.
class BootpadApplication : public QApplication {
    Q_OBJECT

public:
    BootpadApplication(int &argc, char **argv);

    // Shows the user that a command ran out of memory.
    void setOutOfMemoryHandler(std::function<void()> handler)
    {
        m_outOfMemory = std::move(handler);
    }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::function<void()> m_outOfMemory;
    bool m_reporting = false;
};
