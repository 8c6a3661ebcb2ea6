// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxdrawing.h"
#include "core/text/localepages.h"
#include "formcontrol.h"
#include "formfixture.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmemo.h"
#include "uitestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <memory>

// DOS's own files (*.BAT, *.SYS, ...) are read in the DOS page of the user's locale and
// every other file in the Windows page; the bytes are the same either way.
class TestDosPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new FormFixture for each test function, so that the files, dialogs and forms of one test
    // never reach the next; cleanup releases it.
    void init();
    void cleanup();

    void fileNameChoosesThePage_data();
    void fileNameChoosesThePage();
    void everyByteSurvivesCutAndPaste_data();
    void everyByteSurvivesCutAndPaste();
    void saveAsReadsTheSameBytesInTheNewName();
    void boxDrawingIsDrawnAsLines();

private:
    // Writes the bytes to the fixture's file first and returns null if that fails, so the caller's
    // QVERIFY catches a failed setup before any comparison; the form is then made for that file
    // with the code pages of the locale.
    TForm1 *open(const QString &locale, const QString &name, const QByteArray &bytes);
    TMemo *memo() const { return m_fx->memo(); }

    std::unique_ptr<FormFixture> m_fx;
};

void TestDosPages::init()
{
    m_fx = std::make_unique<FormFixture>();
}

void TestDosPages::cleanup()
{
    m_fx.reset();
}

TForm1 *TestDosPages::open(const QString &locale, const QString &name, const QByteArray &bytes)
{
    if (!TestFiles::write(m_fx->file(name), bytes))
        return nullptr;
    return m_fx->make({m_fx->file(name)}, LocalePages::forLocale(locale));
}

// The first two rows have the same bytes and the same locale, so only the file name, CONFIG.SYS or
// SYSTEM.INI, decides how they read and how typed text is saved.
void TestDosPages::fileNameChoosesThePage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("typedBytes");

    const QByteArray russian("REM \x8F\xE0\xA8\xA2\xA5\xE2");
    QTest::newRow("ru_RU CONFIG.SYS in 866")
        << "ru_RU.UTF-8"
        << "CONFIG.SYS" << russian << QString::fromUtf8("REM Привет") << QString::fromUtf8("Ёж")
        << QByteArray("\xF0\xA6");
    QTest::newRow("ru_RU SYSTEM.INI in 1251")
        << "ru_RU.UTF-8"
        << "SYSTEM.INI" << russian << QString::fromUtf8("REM ЏаЁўҐв") << QString::fromUtf8("Ёж")
        << QByteArray("\xA8\xE6");
    // The same four bytes read as a frame in a .BAT file and as Latin letters in notes.txt; the
    // typed frame character that 1252 lacks is saved as '?'.
    QTest::newRow("en_US MENU.BAT in 437")
        << "en_US.UTF-8"
        << "MENU.BAT" << QByteArray("\xC9\xCD\xCD\xBB") << QString::fromUtf8("╔══╗")
        << QString::fromUtf8("É║") << QByteArray("\x90\xBA");
    QTest::newRow("en_US notes.txt in 1252")
        << "en_US.UTF-8"
        << "notes.txt" << QByteArray("\xC9\xCD\xCD\xBB") << QString::fromUtf8("ÉÍÍ»")
        << QString::fromUtf8("É║") << QByteArray("\xC9?");
    QTest::newRow("de_DE autoexec.bat in 850")
        << "de_DE.UTF-8"
        << "autoexec.bat" << QByteArray("\x81\x9B\xE1") << QString::fromUtf8("üøß")
        << QString::fromUtf8("Ø€") << QByteArray("\x9D?");
    QTest::newRow("pl_PL Config.Sys in 852")
        << "pl_PL.UTF-8"
        << "Config.Sys" << QByteArray("\xA5\x86") << QString::fromUtf8("ąć")
        << QString::fromUtf8("ł") << QByteArray("\x88");
    // A .DOS name also takes the DOS page, as the other DOS names do.
    QTest::newRow("ru_RU SYSTEM.DOS in 866")
        << "ru_RU.UTF-8"
        << "SYSTEM.DOS" << QByteArray("\xEF") << QString::fromUtf8("я") << QString::fromUtf8("Я")
        << QByteArray("\x9F");
}

// What is shown and copied out is the page's reading of the bytes; typed characters
// become the page's bytes, and what the page cannot hold becomes '?'.
void TestDosPages::fileNameChoosesThePage()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, typedBytes);

    TForm1 *form = open(locale, name, bytes);
    QVERIFY(form);
    QCOMPARE(memo()->text(), shown);
    memo()->select(0, memo()->text().size());
    memo()->copy();
    QCOMPARE(QApplication::clipboard()->text(), shown);

    // The caret goes to the end of the text at position bytes.size(), which works because in every
    // row each byte reads as one character and none is a line break.
    memo()->select(bytes.size(), bytes.size());
    // As a keyboard of another language types them: one key event per character.
    for (const QChar ch : typed) {
        // Key code 0 with the character only as the event's text, so the memo has to insert it
        // from the text alone.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(memo(), &press);
    }
    // Saved under the same name, so the file must hold the bytes it had, followed by the typed
    // characters in the page's encoding.
    form->Save1Click(nullptr);
    QCOMPARE(TestFiles::read(m_fx->file(name)), bytes + typedBytes);
}

// One locale for each DOS page; the test checks that the locale picks that page for AUTOEXEC.BAT.
void TestDosPages::everyByteSurvivesCutAndPaste_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("page");
    QTest::newRow("437") << "en_US" << 437;
    QTest::newRow("720") << "ar_EG" << 720;
    QTest::newRow("737") << "el_GR" << 737;
    QTest::newRow("775") << "lt_LT" << 775;
    QTest::newRow("850") << "fr_FR" << 850;
    QTest::newRow("852") << "cs_CZ" << 852;
    QTest::newRow("857") << "tr_TR" << 857;
    QTest::newRow("862") << "he_IL" << 862;
    QTest::newRow("866") << "ru_RU" << 866;
}

// Line breaks are CR LF on disk; every other byte stands alone.
void TestDosPages::everyByteSurvivesCutAndPaste()
{
    QFETCH(QString, locale);
    QFETCH(int, page);
    // Every byte value except CR and LF: a lone CR or LF would be read as a line break and saved
    // back as CR LF, so the bytes would not match.
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    // Line breaks are tested both between other bytes and as the last bytes of the file.
    all.append("\r\n\xCD\r\n");
    TForm1 *form = open(locale + ".UTF-8", "AUTOEXEC.BAT", all);
    QVERIFY(form);
    QCOMPARE(memo()->codePage().id(), page);

    // Cutting everything and pasting it back takes each character through the clipboard, so every
    // byte has to come back from its Unicode form to the same byte.
    memo()->select(0, memo()->text().size());
    memo()->cut();
    QCOMPARE(memo()->text(), QString());
    memo()->paste();
    form->Save1Click(nullptr);
    QCOMPARE(TestFiles::read(m_fx->file("AUTOEXEC.BAT")), all);
}

// The new name decides how the same bytes read; nothing on disk changes by it.
void TestDosPages::saveAsReadsTheSameBytesInTheNewName()
{
    // In the DOS page these bytes read as "Привет"; under a name that takes page 1251 they read
    // differently.
    const QByteArray bytes("\x8F\xE0\xA8\xA2\xA5\xE2");
    TForm1 *form = open("ru_RU.UTF-8", "CONFIG.SYS", bytes);
    QVERIFY(form);
    QCOMPARE(memo()->text(), QString::fromUtf8("Привет"));

    // Answers the Save As dialog with the new path; ScriptedDialogs would cancel a dialog with no
    // answer queued, and nothing would be written.
    m_fx->dialogs().queueSave(m_fx->file("config.txt"));
    form->SaveAs1Click(nullptr);
    QCOMPARE(TestFiles::read(m_fx->file("config.txt")), bytes);
    // After Save As, the page follows the new name while the file gets the unchanged bytes, and
    // the document is not marked modified.
    QCOMPARE(memo()->codePage().id(), 1251);
    QCOMPARE(memo()->text(), QString::fromUtf8("ЏаЁўҐв"));
    QVERIFY(!memo()->modified());

    // A CONFIG.W40 name takes the DOS page again, so the text reads as it did at first while the
    // bytes on disk stay the same.
    m_fx->dialogs().queueSave(m_fx->file("CONFIG.W40"));
    form->SaveAs1Click(nullptr);
    QCOMPARE(memo()->codePage().id(), 866);
    QCOMPARE(memo()->text(), QString::fromUtf8("Привет"));
    QCOMPARE(TestFiles::read(m_fx->file("CONFIG.W40")), bytes);
}

// A face without box drawing still shows a batch menu's frame as lines, not as boxes for
// missing glyphs.
void TestDosPages::boxDrawingIsDrawnAsLines()
{
    // An empty name means no installed face lacks box drawing, and the test is skipped instead of
    // failing.
    const QString face = BoxDrawing::faceWithout();
    if (face.isEmpty())
        QSKIP("no installed face lacks box drawing (fonts-dejavu-extra has one)");
    // Eight DoubleHorizontal bytes in a .BAT file under en_US, which read in the DOS page as one
    // horizontal frame line.
    TForm1 *form = open("en_US.UTF-8", "MENU.BAT", QByteArray(8, BoxDrawing::DoubleHorizontal));
    QVERIFY(form);
    // A large size and black text make the lines thick and dark enough to be found in the grabbed
    // image; the font's line height tells the check how tall a line is.
    QFont font(face);
    font.setPointSize(24);
    memo()->setFont(font);
    memo()->setTextColor(Qt::black);
    const QImage shot = memo()->viewport()->grab().toImage();
    QString why;
    QVERIFY2(BoxDrawing::isHorizontalLines(shot, QFontMetrics(font).height(), &why),
        qPrintable(face + QStringLiteral(": ") + why));
}

BOOTPAD_UI_MAIN(TestDosPages)
#include "tst_dospages.moc"
