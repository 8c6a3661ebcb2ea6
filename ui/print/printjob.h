// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>
#include <optional>

class Dialogs;
class QPrinter;
class QWidget;
class TMemo;

// The print command: the print dialog, then the editor's lines on the chosen printer as
// one job. The printer and the settings chosen for it are kept for the next command.
class PrintJob : public QObject {
public:
    explicit PrintJob(QObject *parent = nullptr);
    ~PrintJob() override;

    // How long the print scheduler may keep silent before a print command gives up:
    // five seconds, which a scheduler at work never comes near.
    static constexpr int DefaultSchedulerTimeoutMs = 5000;

    // The printer of every print command, made on first use.
    QPrinter *printer();
    bool isPrinting() const { return m_printing; }
    void setSchedulerTimeout(int ms) { m_schedulerTimeoutMs = ms; }

    // Asks for the printer through dialogs and prints the whole text of memo. Failures
    // are reported through dialogs; the document is never changed.
    void run(QWidget *parent, Dialogs &dialogs, TMemo *memo);

private:
    // Whether the scheduler answers about the printer (the default one before there is
    // one); the window handles input while it waits. accepting: what it said of the
    // queue's taking jobs.
    bool schedulerAnswers(std::optional<bool> *accepting = nullptr);
    bool selectPrinter();
    bool printerIsUsable();
    bool print(TMemo *memo);

    std::unique_ptr<QPrinter> m_printer;
    bool m_printing = false;
    int m_schedulerTimeoutMs = DefaultSchedulerTimeoutMs;
};
