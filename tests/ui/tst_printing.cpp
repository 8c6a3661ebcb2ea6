// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxdrawing.h"
#include "core/text/localepages.h"
#include "cupsfixture.h"
#include "formcontrol.h"
#include "formfixture.h"
#include "nulpicture.h"
#include "printercanvas.h"
#include "printjob.h"
#include "qtdialogs.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmemo.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString Queue = QStringLiteral("bootpad_pdf");
const QString NoPrinter = QStringLiteral("There is no default printer currently selected");
const QString InvalidPrinter = QStringLiteral("Printer selected is not valid");

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    const QRegularExpression pages(
        QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of each page, one entry per printed line, without the layout's indentation.
QList<QStringList> pageTexts(const QString &pdf)
{
    const QString text = runTool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    QList<QStringList> pages;
    for (const QString &page : text.split(u'\f')) {
        QStringList lines;
        for (const QString &line : page.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        pages.append(lines);
    }
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast(); // what follows the last page's form feed
    return pages;
}

// The height in points of the first word's box on the first page.
double firstWordHeight(const QString &pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    // A word at the sheet's edge can reach a little beyond it.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[-\\d.]+\" yMin=\"([-\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"([-\\d.]+)\""));
    const QRegularExpressionMatch m = word.match(html);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : -1;
}

// The boxes of the words on each page of a PDF, in points from the sheet's top-left
// corner, with the height of each page.
struct PdfPage {
    double height = 0;
    QList<QRectF> words;
};

QList<PdfPage> wordBoxes(const QString &pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    const QRegularExpression item(
        QStringLiteral("<page width=\"[\\d.]+\" height=\"([\\d.]+)\"|<word xMin=\"([-\\d.]+)\" "
                       "yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\""));
    QList<PdfPage> pages;
    for (const QRegularExpressionMatch &m : item.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            pages.append(PdfPage{m.captured(1).toDouble(), {}});
        } else if (!pages.isEmpty()) {
            const QPointF topLeft(m.captured(2).toDouble(), m.captured(3).toDouble());
            const QPointF bottomRight(m.captured(4).toDouble(), m.captured(5).toDouble());
            pages.last().words.append(QRectF(topLeft, bottomRight));
        }
    }
    return pages;
}

// The first page of a PDF as a black-and-white picture, at dpi dots per inch.
QImage rasterFirstPage(const QString &pdf, int dpi, const QString &prefix)
{
    runTool(QStringLiteral("pdftoppm"),
        {"-r", QString::number(dpi), "-mono", "-aa", "no", "-aaVector", "no", "-f", "1", "-l", "1",
            "-singlefile", pdf, prefix});
    return QImage(prefix + QStringLiteral(".pbm")).convertToFormat(QImage::Format_Grayscale8);
}

// The smallest rectangle holding every dark pixel of image.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Pixels that differ in darkness between two pictures of the same size.
int differentPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += (qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128);
    }
    return count;
}

QString numberedLines(const QString &word, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(word + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    return lines.join(u'\n');
}

QStringList printedLines(const QString &pdf)
{
    QStringList printed;
    for (const QStringList &page : pageTexts(pdf))
        printed += page;
    return printed;
}

QFont tenPoints()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(10);
    return font;
}

// A print scheduler that takes every connection on its socket and never answers, as a
// stopped one does; it lives on the event loop of the thread that makes it.
class SilentScheduler {
public:
    SilentScheduler()
        : m_dir(QStringLiteral("/tmp/bp-XXXXXX"))
    {
        const QByteArray name = QFile::encodeName(socketPath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0
            || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
                m_connections.append(connection);
        });
    }
    ~SilentScheduler()
    {
        m_notifier.reset();
        for (const int connection : std::as_const(m_connections))
            ::close(connection);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    bool listening() const { return m_notifier != nullptr; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    int accepted() const { return int(m_connections.size()); }

private:
    QTemporaryDir m_dir;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<int> m_connections;
};

// Counts the paint events an object gets while a condition holds.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::function<bool()> counting)
        : m_counting(std::move(counting))
    {
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_counting())
            ++paints;
        return false;
    }

private:
    std::function<bool()> m_counting;
};

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void printsPagesThroughTheScheduler();
    void cancelPrintsNothing();
    void noPrinterShowsError();
    void emptyDocumentSendsOneEmptyPage_data();
    void emptyDocumentSendsOneEmptyPage();
    void printerThatCannotOpen();
    void secondPrintWhilePrintingIsRefused();
    void fontKeepsItsPointSize();
    void refusedJobShowsError_data();
    void refusedJobShowsError();
    void changesWhilePrintingStayOut_data();
    void changesWhilePrintingStayOut();
    void pageUsesThePrintableArea();
    void dialogOffersNoPageRange();
    void nulPrintsAsItsPicture();
    void boxDrawingPrintsAsLines();
    void silentSchedulerDoesNotFreezeTheWindow();

private:
    TForm1 *makeForm(const QString &text);
    void addQueue();
    void verifyUnchanged(TForm1 *form, const QString &text);
    QString file(const QString &name) const { return m_fx->file(name); }

    CupsFixture m_cups;
    std::unique_ptr<FormFixture> m_fx;
};

void TestPrinting::initTestCase()
{
    QString error;
    QVERIFY2(m_cups.start(&error), qPrintable(QStringLiteral("private CUPS scheduler: ") + error));
}

void TestPrinting::init()
{
    m_fx = std::make_unique<FormFixture>();
}

void TestPrinting::cleanup()
{
    m_fx.reset();
}

TForm1 *TestPrinting::makeForm(const QString &text)
{
    m_fx->make(QStringList());
    control<TMemo>(m_fx->form(), "Memo1")->setFont(tenPoints());
    control<TMemo>(m_fx->form(), "Memo1")->setText(text);
    control<TMemo>(m_fx->form(), "Memo1")->setModified(false);
    return m_fx->form();
}

void TestPrinting::addQueue()
{
    QString error;
    QVERIFY2(m_cups.addPdfQueue(Queue, &error), qPrintable(error));
}

void TestPrinting::verifyUnchanged(TForm1 *form, const QString &text)
{
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), text);
    QVERIFY(!control<TMemo>(form, "Memo1")->modified());
    QCOMPARE(form->fileName(), QString("Untitled"));
}

// More lines than a page holds, then a form feed: three pages, sent as one job, whose
// text is the document's, line for line, and which the PDF printer renders as three.
void TestPrinting::printsPagesThroughTheScheduler()
{
    addQueue();
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines.append(QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0')));
    lines += QStringList{"\tindented", "end of part\fnew page", "last line", ""};
    const QString text = lines.join(u'\n');
    TForm1 *form = makeForm(text);
    form->printJob()->printer()->setPrinterName(Queue);

    const QList<int> before = m_cups.endedJobs(Queue);
    const QDateTime started = QDateTime::currentDateTime();
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Print).size(), 1);
    verifyUnchanged(form, text);

    const int job = m_cups.waitForNewJob(Queue, before, 30000);
    QVERIFY2(job > 0, qPrintable(QStringLiteral("no job ended:\n") + m_cups.log()));
    QCOMPARE(m_cups.endedJobs(Queue).size(), before.size() + 1);

    const QString sent = m_cups.spoolFile(job);
    QCOMPARE(pageCount(sent), 3);
    const QList<QStringList> pages = pageTexts(sent);
    QCOMPARE(pages.size(), 3);
    QStringList printed = pages[0] + pages[1] + pages[2];
    QStringList expected = lines.mid(0, 100);
    expected += QStringList{"indented", "end of part", "new page", "last line"};
    QCOMPARE(printed, expected);
    QVERIFY(pages[1].first().startsWith(QStringLiteral("Line")));
    QCOMPARE(pages[2].first(), QString("new page"));

    const QString rendered = CupsFixture::cupsPdfOutput(job, started);
    QVERIFY2(!rendered.isEmpty(), "cups-pdf made no PDF of the job");
    const int renderedPages = pageCount(rendered);
    QFile::remove(rendered);
    QCOMPARE(renderedPages, 3);
}

void TestPrinting::cancelPrintsNothing()
{
    addQueue();
    TForm1 *form = makeForm(QStringLiteral("text\n"));
    form->printJob()->printer()->setPrinterName(Queue);
    const QList<int> before = m_cups.endedJobs(Queue) + m_cups.activeJobs(Queue);
    m_fx->dialogs().queuePrint(false);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Print).size(), 1);
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    QCOMPARE(m_cups.endedJobs(Queue) + m_cups.activeJobs(Queue), before);
    verifyUnchanged(form, QStringLiteral("text\n"));
}

// With no printer at all the error comes instead of the print dialog.
void TestPrinting::noPrinterShowsError()
{
    QString error;
    m_cups.removeQueue(Queue, &error); // when an earlier test added it
    TForm1 *form = makeForm(QStringLiteral("text\n"));
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList{NoPrinter});
    QVERIFY(m_fx->dialogs().callsOf(Kind::Print).isEmpty());
    verifyUnchanged(form, QStringLiteral("text\n"));
}

void TestPrinting::emptyDocumentSendsOneEmptyPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("initial document") << QStringLiteral("\n");
}

void TestPrinting::emptyDocumentSendsOneEmptyPage()
{
    QFETCH(QString, text);
    TForm1 *form = makeForm(text);
    form->printJob()->printer()->setOutputFileName(file("out.pdf"));
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    QCOMPARE(pageCount(file("out.pdf")), 1);
    QCOMPARE(pageTexts(file("out.pdf")), QList<QStringList>{QStringList()});
}

void TestPrinting::printerThatCannotOpen()
{
    TForm1 *form = makeForm(QStringLiteral("text\n"));
    form->printJob()->printer()->setOutputFileName(file("missing folder/out.pdf"));
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList{InvalidPrinter});
    QVERIFY(!QFileInfo::exists(file("missing folder/out.pdf")));
    verifyUnchanged(form, QStringLiteral("text\n"));
    QVERIFY(!form->printJob()->isPrinting());
}

// A print command that arrives while a job is being sent is refused; the running job
// still prints the whole document.
void TestPrinting::secondPrintWhilePrintingIsRefused()
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(QStringLiteral("row %1").arg(i));
    const QString text = lines.join(u'\n');
    TForm1 *form = makeForm(text);
    form->printJob()->printer()->setOutputFileName(file("out.pdf"));
    bool refusedWhilePrinting = false;
    QTimer::singleShot(0, form, [&] {
        refusedWhilePrinting = form->printJob()->isPrinting();
        form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    });
    m_fx->dialogs().queuePrint(true);
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QVERIFY(refusedWhilePrinting);
    QCOMPARE(m_fx->dialogs().errors(), QStringList{"Printing in progress"});
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Print).size(), 1);
    QStringList printed;
    for (const QStringList &page : pageTexts(file("out.pdf")))
        printed += page;
    QCOMPARE(printed, lines);
    verifyUnchanged(form, text);
    QVERIFY(!form->printJob()->isPrinting());
}

// The editor's 10 points stay 10 points on paper: the adapter's character height in
// device units doubles from 300 to 600 dpi, and the printed letters measure the same.
void TestPrinting::fontKeepsItsPointSize()
{
    int heights[2] = {0, 0};
    double printedHeights[2] = {0, 0};
    const int resolutions[2] = {300, 600};
    for (int i = 0; i < 2; ++i) {
        const QString pdf = file(QStringLiteral("canvas%1.pdf").arg(resolutions[i]));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(pdf);
        printer.setResolution(resolutions[i]);
        QPainter painter(&printer);
        PrinterCanvas canvas(painter, printer, tenPoints(), QColor(Qt::darkRed));
        QCOMPARE(painter.font().pointSizeF(), 10.0);
        QCOMPARE(painter.pen().color(), QColor(Qt::darkRed));
        heights[i] = canvas.characterHeight();
        painter.end();

        TForm1 *form = makeForm(QStringLiteral("Hello\n"));
        const QString printed = file(QStringLiteral("form%1.pdf").arg(resolutions[i]));
        form->printJob()->printer()->setOutputFileName(printed);
        form->printJob()->printer()->setResolution(resolutions[i]);
        m_fx->dialogs().queuePrint(true);
        form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
        QCOMPARE(m_fx->dialogs().errors(), QStringList());
        printedHeights[i] = firstWordHeight(printed);
    }
    // 10 points at 300 dpi are about 42 device units; a line of text is a little taller.
    QVERIFY2(heights[0] >= 42 && heights[0] <= 60, qPrintable(QString::number(heights[0])));
    QVERIFY2(qAbs(heights[1] - 2 * heights[0]) <= 2,
        qPrintable(QStringLiteral("%1 and %2").arg(heights[0]).arg(heights[1])));
    QVERIFY2(printedHeights[0] >= 10 && printedHeights[0] <= 14,
        qPrintable(QString::number(printedHeights[0])));
    QVERIFY2(qAbs(printedHeights[1] - printedHeights[0]) < 0.5,
        qPrintable(QStringLiteral("%1 and %2").arg(printedHeights[0]).arg(printedHeights[1])));
}

void TestPrinting::refusedJobShowsError_data()
{
    QTest::addColumn<bool>("rejectingFromTheStart");
    QTest::newRow("queue rejecting jobs") << true;
    QTest::newRow("queue starts rejecting while the pages are made") << false;
}

// A queue that refuses jobs (cupsreject) takes nothing from the print command, and the
// user is told so, whether it refused from the start or only when the job came.
void TestPrinting::refusedJobShowsError()
{
    QFETCH(bool, rejectingFromTheStart);
    addQueue(); // accepting again, whatever an earlier run left
    QString error;
    if (rejectingFromTheStart)
        QVERIFY2(m_cups.setAccepting(Queue, false, &error), qPrintable(error));
    const QString text = numberedLines(QStringLiteral("row"), 200);
    TForm1 *form = makeForm(text);
    form->printJob()->printer()->setPrinterName(Queue);
    bool refused = rejectingFromTheStart;
    QObject duringPrint;
    if (!rejectingFromTheStart) {
        QTimer::singleShot(0, &duringPrint, [&] {
            refused = form->printJob()->isPrinting() && m_cups.setAccepting(Queue, false, &error);
        });
    }
    const QList<int> before = m_cups.endedJobs(Queue) + m_cups.activeJobs(Queue);
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QVERIFY2(refused, qPrintable(error));
    QCOMPARE(m_fx->dialogs().errors(), QStringList{InvalidPrinter});
    QCOMPARE(m_cups.endedJobs(Queue) + m_cups.activeJobs(Queue), before);
    verifyUnchanged(form, text);
    QVERIFY(!form->printJob()->isPrinting());
}

void TestPrinting::changesWhilePrintingStayOut_data()
{
    QTest::addColumn<bool>("loadsAnotherFile"); // or types over the whole text
    QTest::newRow("another file loaded") << true;
    QTest::newRow("text typed over") << false;
}

// The window handles input while a long document is printed; what the user does then
// shows in the editor but not on the paper, which holds the document as it was when
// Print was given.
void TestPrinting::changesWhilePrintingStayOut()
{
    QFETCH(bool, loadsAnotherFile);
    const QString text = numberedLines(QStringLiteral("first"), 200);
    const QString other = numberedLines(QStringLiteral("second"), 200);
    QVERIFY(
        m_fx->prefix().put(QStringLiteral("autoexec.bat"), other.toLatin1().replace("\n", "\r\n")));
    TForm1 *form = makeForm(text);
    form->printJob()->printer()->setOutputFileName(file("out.pdf"));
    bool changedWhilePrinting = false;
    QTimer::singleShot(0, form, [&] {
        changedWhilePrinting = form->printJob()->isPrinting();
        if (loadsAnotherFile) {
            form->autoexecClick(control<TTransparentButton>(form, "autoexec"));
        } else {
            m_fx->memo()->setSelStart(0);
            m_fx->memo()->setSelLength(int(text.size()));
            QTest::keyClicks(m_fx->memo(), QStringLiteral("typed"));
        }
    });
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QVERIFY(changedWhilePrinting);
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    QCOMPARE(m_fx->memo()->text(), loadsAnotherFile ? other : QStringLiteral("typed"));
    QCOMPARE(printedLines(file("out.pdf")), text.split(u'\n'));
}

// The PDF queue's printable area is the whole sheet: the first line starts at its corner
// and a page holds as many lines as the page rule allows on the sheet's full height (73
// of 10 points on its A4), not fewer for margins of Qt's own (71).
void TestPrinting::pageUsesThePrintableArea()
{
    addQueue();
    TForm1 *form = makeForm(numberedLines(QStringLiteral("row"), 200));
    form->printJob()->printer()->setPrinterName(Queue);
    const QList<int> before = m_cups.endedJobs(Queue);
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    const int job = m_cups.waitForNewJob(Queue, before, 30000);
    QVERIFY2(job > 0, qPrintable(QStringLiteral("no job ended:\n") + m_cups.log()));

    const QList<PdfPage> pages = wordBoxes(m_cups.spoolFile(job));
    QVERIFY(pages.size() >= 2);
    const QList<QRectF> &words = pages[0].words;
    QVERIFY(words.size() >= 3);
    QVERIFY2(qAbs(words[0].left()) < 2 && qAbs(words[0].top()) < 4,
        qPrintable(
            QStringLiteral("first line at %1, %2").arg(words[0].left()).arg(words[0].top())));
    // A line on the page while its top lies at least two lines above the bottom.
    const double advance = words[1].top() - words[0].top();
    const int expected = int((pages[0].height - 2 * advance) / advance) + 1;
    QCOMPARE(words.size(), expected);
}

// The print dialog offers the printer, its settings and copies, but no pages to choose:
// the whole document is printed, always.
void TestPrinting::dialogOffersNoPageRange()
{
    addQueue();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(Queue);
    QStringList offered;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = nullptr;
        for (int i = 0; i < 200 && !(dialog = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        QVERIFY(dialog);
        // The options are folded away at first; unfold them to see all there is.
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text().contains(QStringLiteral("Options")))
                button->click();
        }
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->isVisible())
                offered.append(button->text().remove(u'&'));
        }
        dialog->close();
    });
    QtDialogs dialogs;
    QVERIFY(!dialogs.setUpPrinter(nullptr, &printer));
    QVERIFY2(offered.contains(QStringLiteral("Print")), qPrintable(offered.join(u'|')));
    for (const char *range : {"Print all", "Pages", "Pages from", "Current Page", "Selection"}) {
        QVERIFY2(!offered.contains(QLatin1String(range)), qPrintable(offered.join(u'|')));
    }
}

// Byte 0x00 has no glyph in any font: it prints as the editor's "NUL" picture, sized to
// the line, and two of them stand side by side one picture's width apart.
void TestPrinting::nulPrintsAsItsPicture()
{
    constexpr int Dpi = 300;
    TForm1 *form = makeForm(QString(2, QChar(CodePage::NulSymbol)));
    QPrinter *printer = form->printJob()->printer();
    printer->setOutputFileName(file("nul.pdf"));
    printer->setResolution(Dpi);
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    const QImage page = rasterFirstPage(file("nul.pdf"), Dpi, file("nul"));
    QVERIFY(!page.isNull());

    QPrinter measuring(QPrinter::HighResolution);
    measuring.setOutputFileName(file("measure.pdf"));
    measuring.setResolution(Dpi);
    QPainter painter(&measuring);
    const int lineHeight
        = PrinterCanvas(painter, measuring, tenPoints(), Qt::black).characterHeight();
    painter.end();
    const int width = NulPicture::width(lineHeight);
    QImage expected(2 * width, lineHeight, QImage::Format_Grayscale8);
    expected.fill(Qt::white);
    QPainter picture(&expected);
    for (int i = 0; i < 2; ++i)
        NulPicture::draw(picture, QRect(i * width, 0, width, lineHeight), Qt::black, Qt::white);
    picture.end();

    const QRect printed = inkBounds(page);
    const QRect drawn = inkBounds(expected);
    QVERIFY2(
        qAbs(printed.width() - drawn.width()) <= 1 && qAbs(printed.height() - drawn.height()) <= 1,
        qPrintable(QStringLiteral("printed %1x%2, picture %3x%4")
                       .arg(printed.width())
                       .arg(printed.height())
                       .arg(drawn.width())
                       .arg(drawn.height())));
    const QImage printedInk = page.copy(QRect(printed.topLeft(), drawn.size()));
    const QImage drawnInk = expected.copy(drawn);
    QVERIFY2(differentPixels(printedInk, drawnInk) <= drawn.width() + drawn.height(),
        qPrintable(QString::number(differentPixels(printedInk, drawnInk))));
}

// A batch menu's frame in a face without box drawing prints as lines, through another
// font, not as boxes for missing glyphs.
void TestPrinting::boxDrawingPrintsAsLines()
{
    const QString face = BoxDrawing::faceWithout();
    if (face.isEmpty())
        QSKIP("no installed face lacks box drawing (fonts-dejavu-extra has one)");
    constexpr int Dpi = 300;
    constexpr int Points = 24;
    QVERIFY(TestFiles::write(file("MENU.BAT"), QByteArray(8, BoxDrawing::DoubleHorizontal)));
    TForm1 *form = m_fx->make({file("MENU.BAT")}, LocalePages::forLocale("en_US.UTF-8"));
    QFont font(face);
    font.setPointSize(Points);
    control<TMemo>(form, "Memo1")->setFont(font);
    QPrinter *printer = form->printJob()->printer();
    printer->setOutputFileName(file("menu.pdf"));
    printer->setResolution(Dpi);
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    QCOMPARE(m_fx->dialogs().errors(), QStringList());
    const QImage page = rasterFirstPage(file("menu.pdf"), Dpi, file("menu"));
    QVERIFY(!page.isNull());
    QString why;
    QVERIFY2(BoxDrawing::isHorizontalLines(page, Points * Dpi / 72, &why),
        qPrintable(face + QStringLiteral(": ") + why));
}

// A scheduler that takes the connection and never answers holds the print command no
// longer than its bound: then the error box comes, and until then the window takes the
// user's typing and paints.
void TestPrinting::silentSchedulerDoesNotFreezeTheWindow()
{
    SilentScheduler scheduler;
    QVERIFY(scheduler.listening());
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(scheduler.socketPath()));
    TForm1 *form = makeForm(QStringLiteral("text\n"));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    constexpr int Bound = 1000;
    form->printJob()->setSchedulerTimeout(Bound);
    TMemo *memo = control<TMemo>(form, "Memo1");
    PaintCounter counter([form] { return form->printJob()->isPrinting(); });
    form->installEventFilter(&counter);
    bool typedWhileWaiting = false;
    QTimer::singleShot(200, form, [&] {
        typedWhileWaiting = form->printJob()->isPrinting();
        QTest::keyClick(memo, Qt::Key_A);
        form->update();
    });
    QElapsedTimer clock;
    clock.start();
    m_fx->dialogs().queuePrint(true);
    form->TransparentButton6Click(control<TTransparentButton>(form, "TransparentButton6"));
    const qint64 waited = clock.elapsed();
    qputenv("CUPS_SERVER", server);
    form->removeEventFilter(&counter);

    QCOMPARE(m_fx->dialogs().errors(), QStringList{NoPrinter});
    QVERIFY(m_fx->dialogs().callsOf(Kind::Print).isEmpty());
    QVERIFY(scheduler.accepted() > 0);
    QVERIFY2(waited < Bound + 4000, qPrintable(QString::number(waited)));
    QVERIFY(typedWhileWaiting);
    QVERIFY(counter.paints > 0);
    QCOMPARE(memo->text(), QStringLiteral("atext\n"));
    QVERIFY(!form->printJob()->isPrinting());
}

BOOTPAD_UI_MAIN(TestPrinting)
#include "tst_printing.moc"
