// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepagerows.h"
#include "core/document/document.h"
#include "core/file/hostpath.h"
#include "formcontrol.h"
#include "formfixture.h"
#include "scripteddialogs.h"
#include "tdivider.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmemo.h"
#include "tmpanel.h"
#include "tpanelmanager.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

// Qt Test cases for the main TForm1 window, each run on a fresh FormFixture that init creates and
// cleanup destroys, so files and recorded dialog calls never carry over between cases. Tests call
// the form's menu and toolbar handlers directly, queue answers for save, open, question and font
// dialogs on the fixture's ScriptedDialogs beforehand, and check the memo, window title, file
// name, bytes on disk and the recorded calls. The cases cover starting untitled or with a file,
// saving and Save As with their failures, the close question, special and oddly named files,
// copies left by interrupted saves, byte round trips per code page, undo, paste conversion, fonts,
// layout and the memo's capacity limit.
class TestForm1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsUntitled();
    void startsWithExistingFile();
    void saveUntitledGoesThroughSaveAs();
    void saveAsSetsCaptionAndCancelKeepsIt();
    void saveFailureKeepsModified();
    void closeQuestion_data();
    void closeQuestion();
    void openCancelAndUnreadable();
    void startWithNonUtf8NameEditsThatFile();
    void specialFileIsNoDocument();
    void copyLeftByKilledSaveIsReported();
    void nulBytesRoundTrip();
    void everyByteRoundTripsThroughTheEditor_data();
    void everyByteRoundTripsThroughTheEditor();
    void undoTwiceRestores();
    void pasteOutsideTheCodePage();
    void fontDialog();
    void layout();
    void refusedEditIsReported_data();
    void refusedEditIsReported();

private:
    // The fixture keeps ownership of the form; the pointer stays valid until cleanup resets the
    // fixture.
    TForm1 *makeForm(const QStringList &args = {}, int codePage = 1252);
    // Builds a path inside the fixture's folder, the one the tests read and write.
    QString file(const QString &name) const { return m_fx->file(name); }
    static void type(TForm1 *form, const QString &text);

    std::unique_ptr<FormFixture> m_fx;
};

void TestForm1::init()
{
    m_fx = std::make_unique<FormFixture>();
}

void TestForm1::cleanup()
{
    m_fx.reset();
}

TForm1 *TestForm1::makeForm(const QStringList &args, int codePage)
{
    m_fx->make(args, codePage);
    return m_fx->form();
}

// Showing the form and focusing the memo first lets the key clicks reach it; the text lands at the
// caret, which starts at 0, so "abc" typed into "base" yields "abcbase".
void TestForm1::type(TForm1 *form, const QString &text)
{
    form->show();
    control<TMemo>(form, "Memo1")->setFocus();
    QTest::keyClicks(control<TMemo>(form, "Memo1"), text);
}

// An untitled form shows the title "Bootpad", names its file "Untitled", holds a single line end,
// and closes without asking anything.
void TestForm1::startsUntitled()
{
    TForm1 *form = makeForm();
    QCOMPARE(form->windowTitle(), QString("Bootpad"));
    QCOMPARE(form->fileName(), QString("Untitled"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("\n"));
    QVERIFY(!control<TMemo>(form, "Memo1")->modified());
    QVERIFY(form->close());
    QVERIFY(m_fx->dialogs().calls().isEmpty());
}

// Arguments after the first are ignored, and CRLF line ends in the file become LF in the memo.
void TestForm1::startsWithExistingFile()
{
    QVERIFY(TestFiles::write(file("a.ini"), "[boot]\r\nshell=progman.exe\r\n"));
    TForm1 *form = makeForm({file("a.ini"), "ignored"});
    QCOMPARE(form->fileName(), file("a.ini"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("[boot]\nshell=progman.exe\n"));
    QCOMPARE(form->windowTitle(), QString("Bootpad"));
    QVERIFY(!control<TMemo>(form, "Memo1")->modified());
}

// Saving an untitled document goes through the save dialog with "Untitled" offered; the one empty
// line is written as CRLF and the title becomes the chosen file's name.
void TestForm1::saveUntitledGoesThroughSaveAs()
{
    TForm1 *form = makeForm();
    m_fx->dialogs().queueSave(file("plan.txt"));
    form->Save1Click(control<TTransparentButton>(form, "Save1"));
    const auto saves = m_fx->dialogs().callsOf(Kind::Save);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].initialName, QString("Untitled"));
    QCOMPARE(TestFiles::read(file("plan.txt")), QByteArray("\r\n"));
    QCOMPARE(form->windowTitle(), QString("plan.txt"));
    QCOMPARE(form->fileName(), file("plan.txt"));
}

// With no save answer queued the dialog counts as cancelled, so title and file name stay; the
// second Save As writes "ba" to the new file, leaves the old one as it was and clears the modified
// flag.
void TestForm1::saveAsSetsCaptionAndCancelKeepsIt()
{
    QVERIFY(TestFiles::write(file("a.txt"), "a"));
    TForm1 *form = makeForm({file("a.txt")});
    form->SaveAs1Click(control<TTransparentButton>(form, "SaveAs1"));
    QCOMPARE(form->windowTitle(), QString("Bootpad"));
    QCOMPARE(form->fileName(), file("a.txt"));
    // The dialog starts in the file's folder with its name.
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Save).at(0).startDirectory, m_fx->dir());
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Save).at(0).initialName, QString("a.txt"));
    type(form, "b");
    m_fx->dialogs().queueSave(file("b.txt"));
    form->SaveAs1Click(control<TTransparentButton>(form, "SaveAs1"));
    QCOMPARE(form->windowTitle(), QString("b.txt"));
    QCOMPARE(TestFiles::read(file("b.txt")), QByteArray("ba"));
    QCOMPARE(TestFiles::read(file("a.txt")), QByteArray("a"));
    QVERIFY(!control<TMemo>(form, "Memo1")->modified());
}

// The file becomes read-only only after loading, so the failure comes at save time: one "Cannot
// create file" error, the old bytes on disk, and the edits still marked modified.
void TestForm1::saveFailureKeepsModified()
{
    QVERIFY(TestFiles::write(file("ro.txt"), "old"));
    TForm1 *form = makeForm({file("ro.txt")});
    QVERIFY(TestFiles::makeReadOnly(file("ro.txt")));
    type(form, "new ");
    form->Save1Click(control<TTransparentButton>(form, "Save1"));
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QVERIFY(m_fx->dialogs().errors().at(0).startsWith("Cannot create file " + file("ro.txt")));
    QVERIFY(control<TMemo>(form, "Memo1")->modified());
    QCOMPARE(TestFiles::read(file("ro.txt")), QByteArray("old"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("new old"));
}

// Each row sets the answer to the save-changes question, whether the file is read-only by then,
// whether close succeeds, and the expected bytes on disk.
void TestForm1::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("cancel") << int(Answer::Cancel) << false << false << QByteArray("old");
    QTest::newRow("no") << int(Answer::No) << false << true << QByteArray("old");
    QTest::newRow("yes") << int(Answer::Yes) << false << true << QByteArray("xold");
    // Yes with a failing write refuses to close, so the unsaved edits stay in the window.
    QTest::newRow("yes, write fails") << int(Answer::Yes) << true << false << QByteArray("old");
}

void TestForm1::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, readOnly);
    QFETCH(bool, closes);
    QFETCH(QByteArray, onDisk);
    QVERIFY(TestFiles::write(file("c.txt"), "old"));
    TForm1 *form = makeForm({file("c.txt")});
    type(form, "x");
    if (readOnly)
        QVERIFY(TestFiles::makeReadOnly(file("c.txt")));
    m_fx->dialogs().queueAnswer(Answer(answer));
    QCOMPARE(form->close(), closes);
    const auto questions = m_fx->dialogs().callsOf(Kind::Question);
    QCOMPARE(questions.size(), 1);
    // The question names the file by its full path.
    QCOMPARE(questions[0].text, QString::fromUtf8("Сохранить изменения в %1?").arg(file("c.txt")));
    QCOMPARE(TestFiles::read(file("c.txt")), onDisk);
    // Whatever the answer, the memo keeps the edited text.
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("xold"));
}

// Open on a modified document: a cancelled dialog changes nothing, and a chosen file that cannot
// be read leaves the current document as it was while the dialog remembers the name for next time.
void TestForm1::openCancelAndUnreadable()
{
    QVERIFY(TestFiles::write(file("a.txt"), "a"));
    TForm1 *form = makeForm({file("a.txt")});
    type(form, "z");
    form->btnOpenClick(control<TTransparentButton>(form, "btnOpen"));
    const auto opens = m_fx->dialogs().callsOf(Kind::Open);
    QCOMPARE(opens.size(), 1);
    QCOMPARE(opens[0].initialName, QString());
    QCOMPARE(opens[0].filters.size(), 3);
    QVERIFY(opens[0].filters[0].startsWith("In,iBat,Cfg.Inf,Sys ("));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("za"));
    QVERIFY(control<TMemo>(form, "Memo1")->modified());

    m_fx->dialogs().queueOpen(file("missing.txt"));
    // Answering No to the save-changes question lets the open go ahead without writing the
    // modified text.
    m_fx->dialogs().queueAnswer(Answer::No);
    form->N1Click(nullptr);
    QCOMPARE(m_fx->dialogs().errors(), QStringList{"Cannot open file " + file("missing.txt")});
    QCOMPARE(form->fileName(), file("a.txt"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("za"));
    // The dialog starts with the name last chosen.
    m_fx->dialogs().clear();
    form->btnOpenClick(control<TTransparentButton>(form, "btnOpen"));
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Open).at(0).initialName, QString("missing.txt"));
}

// The name holds the byte 0xE9, which is not valid UTF-8; started through HostPath::arguments, the
// form must read and save that exact file, asking nothing and creating no other file, hidden ones
// included.
void TestForm1::startWithNonUtf8NameEditsThatFile()
{
    const QByteArray name = QFile::encodeName(m_fx->dir()) + "/caf\xe9 menu.ini";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    // Writes the 8 bytes of "[menu]\r\n" through the system call, since the name is built as raw
    // bytes.
    QCOMPARE(::write(fd, "[menu]\r\n", 8), ssize_t(8));
    ::close(fd);
    const char *argv[] = {"bootpad", name.constData()};
    const QStringList args = HostPath::arguments(2, argv);

    TForm1 *form = makeForm(args);
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("[menu]\n"));
    type(form, "x");
    form->Save1Click(control<TTransparentButton>(form, "Save1"));
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    // Nothing was created beside it under the name Qt would decode it to.
    QVERIFY(!QFileInfo::exists(file(QString::fromUtf8("caf\uFFFD menu.ini"))));
    QVERIFY(QDir(m_fx->dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    char buffer[16] = {};
    const int again = ::open(name.constData(), O_RDONLY);
    QVERIFY(again >= 0);
    const ssize_t n = ::read(again, buffer, sizeof buffer);
    ::close(again);
    ::unlink(name.constData()); // a name Qt cannot remove
    // The buffer of 16 holds the 9 bytes expected, so one read gets them all.
    QCOMPARE(QByteArray(buffer, int(n)), QByteArray("x[menu]\r\n"));
}

void TestForm1::specialFileIsNoDocument()
{
    // A FIFO with no writer: opening it for reading the ordinary way never returns.
    const QString fifo = file("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Putting AUTOEXEC.BAT in the prefix gives the form a file to fall back to when the FIFO is
    // refused.
    QVERIFY(m_fx->prefix().put("AUTOEXEC.BAT", "@echo off\r\n"));
    TForm1 *form = makeForm({fifo});
    QCOMPARE(m_fx->dialogs().errors(),
        QStringList{fifo + QString::fromUtf8("Не может быть открытым в данной программе")});
    // Starting with the FIFO reports it as unopenable and leaves the form on the prefix's
    // autoexec.bat.
    QCOMPARE(form->fileName(), QString("C:\\autoexec.bat"));

    m_fx->dialogs().clear();
    m_fx->dialogs().queueOpen(fifo);
    // Opening the FIFO through the dialog is refused with its file type named, and the current
    // document stays.
    form->btnOpenClick(control<TTransparentButton>(form, "btnOpen"));
    QCOMPARE(m_fx->dialogs().errors(),
        QStringList{"Cannot open file " + fifo + "\nNot a regular file: it is a FIFO"});
    QCOMPARE(form->fileName(), QString("C:\\autoexec.bat"));

    // A reader, so that a write into the FIFO would not block but show up here.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    m_fx->dialogs().clear();
    type(form, "x");
    m_fx->dialogs().queueSave(fifo);
    form->SaveAs1Click(control<TTransparentButton>(form, "SaveAs1"));
    char c;
    // With the reader non-blocking, a read of 0 means no byte was written into the FIFO.
    const ssize_t got = ::read(reader, &c, 1);
    ::close(reader);
    QCOMPARE(got, ssize_t(0));
    // Save As onto the FIFO fails with one error, and the text stays modified.
    QCOMPARE(m_fx->dialogs().errors().size(), 1);
    QVERIFY(m_fx->dialogs().errors().first().startsWith("Cannot create file " + fifo + "\n"));
    QVERIFY(control<TMemo>(form, "Memo1")->modified());
}

// A leftover ".bootpad-old" copy is reported on load only when it has mode 0600 and no other
// process holds a lock on it.
void TestForm1::copyLeftByKilledSaveIsReported()
{
    QVERIFY(TestFiles::write(file("cut.ini"), "[cut"));
    QVERIFY(TestFiles::write(file("cut.ini.bootpad-old"), "[cut short]\r\n"));
    // Mode 0600 is what marks this copy as the editor's own, in contrast with the 0644 copy below.
    QVERIFY(::chmod(QFile::encodeName(file("cut.ini.bootpad-old")).constData(), 0600) == 0);
    // Not made with the mode we give our copies: someone else's.
    QVERIFY(TestFiles::write(file("other.ini"), "x"));
    QVERIFY(TestFiles::write(file("other.ini.bootpad-old"), "not a copy of ours"));
    QVERIFY(::chmod(QFile::encodeName(file("other.ini.bootpad-old")).constData(), 0644) == 0);
    TForm1 *form = makeForm({file("cut.ini")});
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("[cut"));
    const QString notice
        = QString::fromUtf8("Bootpad|Прерванное сохранение оставило копию прежнего "
                            "содержимого этого файла:\n")
        + file("cut.ini.bootpad-old");
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Information).size(), 1);
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Information).first().text, notice);
    m_fx->dialogs().clear();
    form->document().LoadDocument(file("other.ini"));
    QVERIFY(m_fx->dialogs().calls().isEmpty());

    // A copy still locked belongs to a save running now, in another window.
    QVERIFY(TestFiles::write(file("busy.ini"), "x"));
    QVERIFY(TestFiles::write(file("busy.ini.bootpad-old"), "old"));
    QVERIFY(::chmod(QFile::encodeName(file("busy.ini.bootpad-old")).constData(), 0600) == 0);
    const int held = ::open(QFile::encodeName(file("busy.ini.bootpad-old")).constData(), O_RDONLY);
    // An exclusive flock held on the copy while loading; the load must then report nothing.
    QCOMPARE(::flock(held, LOCK_EX), 0);
    form->document().LoadDocument(file("busy.ini"));
    ::close(held);
    QVERIFY(m_fx->dialogs().calls().isEmpty());
}

void TestForm1::refusedEditIsReported_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("paste") << "paste";
    QTest::newRow("a key") << "key";
    QTest::newRow("replace all") << "replace";
}

// The memo holds "keep" with a capacity of 4 and the caret at its end, so each kind of edit would
// exceed the limit; each must raise one capacity error and leave bytes and modified flag
// untouched.
void TestForm1::refusedEditIsReported()
{
    QFETCH(QString, edit);
    TForm1 *form = makeForm();
    auto *memo = control<TMemo>(form, "Memo1");
    QVERIFY(memo->setBytes("keep"));
    memo->setModified(false);
    memo->document().setCapacity(4);
    memo->setSelStart(4);
    if (edit == "paste") {
        QApplication::clipboard()->setText("more");
        form->PasteClipClick(nullptr);
    } else if (edit == "key") {
        type(form, "!");
    } else {
        // As Replace All applies its replacements.
        const TextDocument::Range everyE[] = {{1, 1}, {2, 1}};
        QVERIFY(!memo->document().replaceRanges(
            everyE, [](qsizetype) { return QByteArrayView("ee"); }));
    }
    QCOMPARE(m_fx->dialogs().errors(), QStringList{"Text exceeds memo capacity"});
    QCOMPARE(memo->bytes(), QByteArray("keep"));
    QVERIFY(!memo->modified());
}

void TestForm1::nulBytesRoundTrip()
{
    // The explicit length keeps the embedded NUL, which a plain C-string constructor would stop
    // at.
    const QByteArray bytes("ab\0cd\r\nef", 9);
    QVERIFY(TestFiles::write(file("nul.bin"), bytes));
    TForm1 *form = makeForm({file("nul.bin")});
    // The NUL shows as U+2400 and CRLF as LF, yet saving writes the original 9 bytes back.
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("ab") + QChar(0x2400) + "cd\nef");
    form->Save1Click(nullptr);
    QCOMPARE(TestFiles::read(file("nul.bin")), bytes);
}

void TestForm1::everyByteRoundTripsThroughTheEditor_data()
{
    CodePageRows::add();
}

// For each code page from the data rows, a file with every byte value must load and save back
// unchanged.
void TestForm1::everyByteRoundTripsThroughTheEditor()
{
    QFETCH(int, id);
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    // CR and LF are left out of the loop and added only as CRLF pairs, the form in which the
    // editor writes line ends, and 0xA0 also appears at the start of a line.
    all.append("\r\n\xA0\r\n");
    QVERIFY(TestFiles::write(file("all.bin"), all));
    TForm1 *form = makeForm({file("all.bin")}, id);
    form->Save1Click(nullptr);
    QCOMPARE(TestFiles::read(file("all.bin")), all);
}

void TestForm1::undoTwiceRestores()
{
    QVERIFY(TestFiles::write(file("u.txt"), "base"));
    TForm1 *form = makeForm({file("u.txt")});
    type(form, "abc");
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("abcbase"));
    // All of "abc" is one undo step, and a second press restores it.
    form->TransparentButton3Click(control<TTransparentButton>(form, "TransparentButton3"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("base"));
    form->TransparentButton3Click(control<TTransparentButton>(form, "TransparentButton3"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("abcbase"));
    form->N10Click(nullptr);
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("base"));
    // The editor's own undo keys do nothing on their own; Ctrl+Z is the Undo command.
    QTest::keyClick(control<TMemo>(form, "Memo1"), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("base"));
    QTest::keyClick(control<TMemo>(form, "Memo1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("abcbase"));
    QVERIFY(control<TMemo>(form, "Memo1")->modified());
}

void TestForm1::pasteOutsideTheCodePage()
{
    // Under code page 1251, characters it cannot hold become "?"; the pasted CRLF becomes LF, and
    // the untitled document's own line end stays after the pasted text.
    TForm1 *form = makeForm({}, 1251);
    form->show();
    QApplication::clipboard()->setText(QString::fromUtf8("Ёж ☺ é\r\nдва"));
    form->TransparentButton5Click(control<TTransparentButton>(form, "TransparentButton5"));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString::fromUtf8("Ёж ? ?\nдва\n"));
    QVERIFY(control<TMemo>(form, "Memo1")->modified());
    // Typed text goes the same way.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("é"));
    QApplication::sendEvent(control<TMemo>(form, "Memo1"), &typed);
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString::fromUtf8("Ёж ? ?\nдва?\n"));
    // An image on the clipboard changes nothing.
    auto *image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    form->PasteClipClick(nullptr);
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString::fromUtf8("Ёж ? ?\nдва?\n"));
}

// The font dialog first offers 8.25 points; with nothing queued the memo keeps its font, a queued
// choice sets size, weight and colour, and the next offer starts from that choice.
void TestForm1::fontDialog()
{
    TForm1 *form = makeForm();
    const QFont original = control<TMemo>(form, "Memo1")->font();
    form->TransparentButton1Click(control<TTransparentButton>(form, "TransparentButton1"));
    QCOMPARE(m_fx->dialogs().lastFontOffered.font.pointSizeF(), 8.25);
    QCOMPARE(control<TMemo>(form, "Memo1")->font(), original);
    QFont bold = original;
    bold.setPointSize(12);
    bold.setBold(true);
    m_fx->dialogs().queueFont(FontChoice{bold, QColor(128, 0, 0)});
    form->TransparentButton1Click(nullptr);
    QCOMPARE(control<TMemo>(form, "Memo1")->font().pointSize(), 12);
    QVERIFY(control<TMemo>(form, "Memo1")->font().bold());
    QCOMPARE(control<TMemo>(form, "Memo1")->textColor(), QColor(128, 0, 0));
    form->TransparentButton1Click(nullptr);
    QCOMPARE(m_fx->dialogs().lastFontOffered.font.pointSize(), 12);
    QCOMPARE(m_fx->dialogs().lastFontOffered.color, QColor(128, 0, 0));
}

void TestForm1::layout()
{
    TForm1 *form = makeForm();
    // Exact pixel geometry of the client area, memo, panels and buttons.
    QCOMPARE(form->clientArea()->size(), QSize(413, 328));
    QCOMPARE(control<TMemo>(form, "Memo1")->geometry(), QRect(10, 51, 402, 277));
    QCOMPARE(control<TPanelManager>(form, "PanelManager1")->geometry(), QRect(0, 0, 413, 51));
    QCOMPARE(control<TMPanel>(form, "MPanel1")->geometry(), QRect(10, 0, 403, 25));
    QCOMPARE(control<TMPanel>(form, "MPanel2")->geometry(), QRect(10, 25, 403, 25));
    QCOMPARE(control<TTransparentButton>(form, "btnOpen")->geometry(), QRect(18, 2, 21, 21));
    QCOMPARE(control<TTransparentButton>(form, "win")->geometry(), QRect(255, 4, 81, 17));
    QCOMPARE(control<TTransparentButton>(form, "btnOpen")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(control<TTransparentButton>(form, "btnOpen")->glyph().size(), QSize(18, 18));
    QCOMPARE(
        control<TTransparentButton>(form, "TransparentButton7")->glyph().size(), QSize(19, 19));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(control<TTransparentButton>(form, "btnOpen")->toolTip(),
        QString::fromUtf8("Открыть \nфайл..."));
    // Dividers lie above the buttons they overlap.
    QCOMPARE(control<TMPanel>(form, "MPanel1")->childAt(140, 10),
        static_cast<QWidget *>(control<TDivider>(form, "Divider1")));
    QCOMPARE(control<TMPanel>(form, "MPanel1")->childAt(237, 10),
        static_cast<QWidget *>(control<TDivider>(form, "Divider2")));
    QCOMPARE(control<TMPanel>(form, "MPanel1")->childAt(250, 10),
        static_cast<QWidget *>(control<TTransparentButton>(form, "btnFind")));
}

BOOTPAD_UI_MAIN(TestForm1)
#include "tst_form1.moc"
