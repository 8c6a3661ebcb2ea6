#pragma once

#include <QObject>

#include <memory>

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

    // The printer of every print command, made on first use.
    QPrinter *printer();
    bool isPrinting() const { return m_printing; }

    // Asks for the printer through dialogs and prints the whole text of memo. Failures
    // are reported through dialogs; the document is never changed.
    void run(QWidget *parent, Dialogs &dialogs, TMemo *memo);

private:
    bool selectPrinter();
    bool printerIsUsable();
    bool print(TMemo *memo);

    std::unique_ptr<QPrinter> m_printer;
    bool m_printing = false;
};
