// SPDX-License-Identifier: GPL-3.0-or-later
#include "printjob.h"

#include "core/print/printlayout.h"
#include "core/print/printsnapshot.h"
#include "cupsclient.h"
#include "dialogs.h"
#include "printercanvas.h"
#include "tmemo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// While a long document is being printed the window goes on handling input every so
// many lines.
constexpr int LinesBetweenEvents = 64;

class PrintingFlag {
public:
    explicit PrintingFlag(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~PrintingFlag() { m_flag = false; }
    PrintingFlag(const PrintingFlag &) = delete;
    PrintingFlag &operator=(const PrintingFlag &) = delete;

private:
    bool &m_flag;
};

bool printsToFile(const QPrinter &printer)
{
    return !printer.outputFileName().isEmpty();
}

// Whether the job handed over when the painter ended was taken. A queue can refuse it
// (it stopped accepting meanwhile); Qt's print plugin does not report that, the
// scheduler's answer to its last request does.
bool jobWasTaken(const QPrinter &printer)
{
    return printsToFile(printer) || !CupsClient::lastRequestFailed();
}

// Pages are laid out on the printer's own printable area: the sheet less only the
// border the device cannot print on, not Qt's default margins.
void useThePrintableArea(QPrinter &printer)
{
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

// A question to the scheduler on a thread of its own. The thread ends by itself once the
// scheduler answers or its time-out passes; the window may have stopped waiting by then,
// so what they share lives as long as either needs it.
struct SchedulerQuestion {
    std::atomic<bool> done = false;
    CupsClient::Reply reply;
};

// Asks about printerName, handling the window's events while the scheduler is asked;
// nullopt when no answer came within timeoutMs (and a little over, for the thread).
std::optional<CupsClient::Reply> askScheduler(const QString &printerName, int timeoutMs)
{
    auto question = std::make_shared<SchedulerQuestion>();
    try {
        std::thread([question, printerName, timeoutMs] {
            question->reply = CupsClient::ask(printerName, timeoutMs);
            question->done = true;
        }).detach();
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    constexpr int PollMs = 10;
    constexpr int SlackMs = 500;
    const QDeadlineTimer deadline(timeoutMs + SlackMs);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (question->done || deadline.hasExpired())
            loop.quit();
    });
    poll.start(PollMs);
    if (!question->done)
        loop.exec();
    if (!question->done || !question->reply.answered)
        return std::nullopt;
    return question->reply;
}

} // namespace

PrintJob::PrintJob(QObject *parent)
    : QObject(parent)
{
}

PrintJob::~PrintJob() = default;

QPrinter *PrintJob::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void PrintJob::run(QWidget *parent, Dialogs &dialogs, TMemo *memo)
{
    if (m_printing) {
        dialogs.showError(parent, QStringLiteral("Printing in progress"));
        return;
    }
    // Every later step talks to the scheduler on this thread (Qt's print plugin does), so
    // a scheduler that does not answer stops the command here, before the window waits.
    if (!schedulerAnswers() || !selectPrinter()) {
        dialogs.showError(parent, QStringLiteral("There is no default printer currently selected"));
        return;
    }
    if (!dialogs.setUpPrinter(parent, printer()))
        return;
    if (!printerIsUsable() || !print(memo))
        dialogs.showError(parent, QStringLiteral("Printer selected is not valid"));
}

bool PrintJob::schedulerAnswers(std::optional<bool> *accepting)
{
    // Making the printer asks the scheduler for the default one.
    if (m_printer && printsToFile(*m_printer))
        return true;
    const PrintingFlag printing(m_printing);
    const std::optional<CupsClient::Reply> reply
        = askScheduler(m_printer ? m_printer->printerName() : QString(), m_schedulerTimeoutMs);
    if (reply && accepting)
        *accepting = reply->accepting;
    return reply.has_value();
}

// Keeps the printer chosen before while it still exists, and otherwise takes the
// system's default printer; false when there is none.
bool PrintJob::selectPrinter()
{
    QPrinter *p = printer();
    if (printsToFile(*p) || printerIsUsable())
        return true;
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    if (fallback.isNull())
        return false;
    p->setPrinterName(fallback.printerName());
    return printerIsUsable();
}

bool PrintJob::printerIsUsable()
{
    const QPrinter *p = printer();
    if (printsToFile(*p))
        return true;
    return !p->printerName().isEmpty() && !QPrinterInfo::printerInfo(p->printerName()).isNull();
}

// Sends the document as one job; false when the printer could not take it.
bool PrintJob::print(TMemo *memo)
{
    std::optional<bool> accepting;
    if (!schedulerAnswers(&accepting) || accepting == false)
        return false;
    PrintingFlag printing(m_printing);
    QPrinter &p = *printer();
    p.setDocName(QString());
    useThePrintableArea(p);
    // The window handles input while the pages are made; the document is printed as it
    // is now, whatever is loaded or typed meanwhile.
    const PrintSnapshot document(memo->bytes(), memo->codePage());
    QPainter painter;
    if (!painter.begin(&p))
        return false;
    const QFont font = PrinterCanvas::inPoints(memo->font(), memo->logicalDpiY());
    PrinterCanvas canvas(painter, p, font, memo->textColor());
    PrintLayout layout(canvas);
    layout.printDocument(document.lineCount(), [&document](int index) {
        if (index % LinesBetweenEvents == LinesBetweenEvents - 1)
            QCoreApplication::processEvents();
        return document.line(index);
    });
    return painter.end() && p.printerState() != QPrinter::Error && jobWasTaken(p);
}
