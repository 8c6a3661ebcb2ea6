#include "printjob.h"

#include "core/print/printlayout.h"
#include "core/print/printsnapshot.h"
#include "cupsclient.h"
#include "dialogs.h"
#include "printercanvas.h"
#include "tmemo.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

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
    if (!selectPrinter()) {
        dialogs.showError(parent, QStringLiteral("There is no default printer currently selected"));
        return;
    }
    if (!dialogs.setUpPrinter(parent, printer()))
        return;
    if (!printerIsUsable() || !print(memo))
        dialogs.showError(parent, QStringLiteral("Printer selected is not valid"));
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
    PrintingFlag printing(m_printing);
    QPrinter &p = *printer();
    if (!printsToFile(p) && CupsClient::acceptsJobs(p.printerName()) == false)
        return false;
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
