#include "codepage.h"
#include "cupsfixture.h"
#include "printercanvas.h"
#include "printjob.h"
#include "scripteddialogs.h"
#include "testprefix.h"
#include "tform1.h"
#include "tmemo.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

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
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\""));
    const QRegularExpressionMatch m = word.match(html);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : -1;
}

QFont tenPoints()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(10);
    return font;
}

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

private:
    TForm1 *makeForm(const QString &text);
    void addQueue();
    void verifyUnchanged(TForm1 *form, const QString &text);
    QString file(const QString &name) const { return m_dir->filePath(name); }

    CupsFixture m_cups;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPrefix> m_prefix;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestPrinting::initTestCase()
{
    QString error;
    QVERIFY2(m_cups.start(&error), qPrintable(QStringLiteral("private CUPS scheduler: ") + error));
}

void TestPrinting::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefix = std::make_unique<TestPrefix>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestPrinting::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
    m_prefix.reset();
    m_dir.reset();
}

TForm1 *TestPrinting::makeForm(const QString &text)
{
    m_form = std::make_unique<TForm1>(m_dialogs.get(), QStringList(), CodePage::get(1252));
    m_form->Memo1->setFont(tenPoints());
    m_form->Memo1->setText(text);
    m_form->Memo1->setModified(false);
    return m_form.get();
}

void TestPrinting::addQueue()
{
    QString error;
    QVERIFY2(m_cups.addPdfQueue(Queue, &error), qPrintable(error));
}

void TestPrinting::verifyUnchanged(TForm1 *form, const QString &text)
{
    QCOMPARE(form->Memo1->text(), text);
    QVERIFY(!form->Memo1->modified());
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
    m_dialogs->queuePrint(true);
    form->TransparentButton6Click(form->TransparentButton6);
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_dialogs->callsOf(Kind::Print).size(), 1);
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
    m_dialogs->queuePrint(false);
    form->TransparentButton6Click(form->TransparentButton6);
    QCOMPARE(m_dialogs->callsOf(Kind::Print).size(), 1);
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_cups.endedJobs(Queue) + m_cups.activeJobs(Queue), before);
    verifyUnchanged(form, QStringLiteral("text\n"));
}

// With no printer at all the error comes instead of the print dialog.
void TestPrinting::noPrinterShowsError()
{
    QString error;
    m_cups.removeQueue(Queue, &error); // when an earlier test added it
    TForm1 *form = makeForm(QStringLiteral("text\n"));
    m_dialogs->queuePrint(true);
    form->TransparentButton6Click(form->TransparentButton6);
    QCOMPARE(m_dialogs->errors(), QStringList{NoPrinter});
    QVERIFY(m_dialogs->callsOf(Kind::Print).isEmpty());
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
    m_dialogs->queuePrint(true);
    form->TransparentButton6Click(form->TransparentButton6);
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(pageCount(file("out.pdf")), 1);
    QCOMPARE(pageTexts(file("out.pdf")), QList<QStringList>{QStringList()});
}

void TestPrinting::printerThatCannotOpen()
{
    TForm1 *form = makeForm(QStringLiteral("text\n"));
    form->printJob()->printer()->setOutputFileName(file("missing folder/out.pdf"));
    m_dialogs->queuePrint(true);
    form->TransparentButton6Click(form->TransparentButton6);
    QCOMPARE(m_dialogs->errors(), QStringList{InvalidPrinter});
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
        form->TransparentButton6Click(form->TransparentButton6);
    });
    m_dialogs->queuePrint(true);
    m_dialogs->queuePrint(true);
    form->TransparentButton6Click(form->TransparentButton6);
    QVERIFY(refusedWhilePrinting);
    QCOMPARE(m_dialogs->errors(), QStringList{"Printing in progress"});
    QCOMPARE(m_dialogs->callsOf(Kind::Print).size(), 1);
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
        m_dialogs->queuePrint(true);
        form->TransparentButton6Click(form->TransparentButton6);
        QCOMPARE(m_dialogs->errors(), QStringList());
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

BOOTPAD_UI_MAIN(TestPrinting)
#include "tst_printing.moc"
