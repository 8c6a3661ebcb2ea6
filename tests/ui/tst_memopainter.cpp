// SPDX-License-Identifier: GPL-3.0-or-later
#include "bytefont.h"
#include "core/text/codepage.h"
#include "drain.h"
#include "fileform.h"
#include "memoclipboard.h"
#include "memofixture.h"
#include "nulpicture.h"
#include "tmemo.h"
#include "uitestmain.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

// What the editor draws: every byte's glyph and NUL's picture, tabs, the selection and
// the caret, composed text, and that they lie where the caret and the mouse say they do;
// a repaint of a part draws what a whole repaint does.
class TestMemoPainter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPrintableByteHasAGlyph_data();
    void everyPrintableByteHasAGlyph();
    void upperHalfIsMeasuredWhereverFirstMeasured_data();
    void upperHalfIsMeasuredWhereverFirstMeasured();
    void clicksCaretAndCellsAgree();
    void tabStopsFollowTheFont_data();
    void tabStopsFollowTheFont();
    void nulIsDrawnAsAPicture();
    void italicOverhangShowsBesideASelection();
    void selectionShowsOnlyWithFocus();
    void composedTextPushesTheRestAside();
    void codePageChangeRedraws();
    void whatIsShownIsAWholeRepaint_data();
    void whatIsShownIsAWholeRepaint();
};

using namespace MemoFixture;

void TestMemoPainter::everyPrintableByteHasAGlyph_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("page");
    QFont sans("Liberation Sans");
    sans.setPointSizeF(8.25);
    QFont serif("DejaVu Serif");
    serif.setPointSize(14);
    serif.setBold(true);
    serif.setItalic(true);
    QTest::newRow("sans 1251") << sans << 1251;
    QTest::newRow("sans 1252") << sans << 1252;
    QTest::newRow("bold italic serif 1250") << serif << 1250;
}

void TestMemoPainter::everyPrintableByteHasAGlyph()
{
    QFETCH(QFont, font);
    QFETCH(int, page);
    // A byte without a glyph is drawn by itself, through a slow path of its own.
    const CodePage &codePage = CodePage::get(page);
    const ByteFont byteFont(font, codePage);
    const QRawFont raw = QRawFont::fromFont(font);
    for (int b = 0x20; b < 256; ++b) {
        const QChar ch = codePage.toUnicode(uchar(b));
        if (ch.category() == QChar::Other_Control || !raw.supportsCharacter(ch))
            continue;
        const QString where = QString("byte %1").arg(b, 0, 16);
        QVERIFY2(byteFont.hasGlyph(uchar(b)), qPrintable(where));
        // As wide as Qt lays the character out.
        QVERIFY2(byteFont.advance(uchar(b)) == QFontMetrics(font).horizontalAdvance(ch),
            qPrintable(where));
    }
    // The soft hyphen shows as a hyphen, as wide as one.
    QVERIFY(byteFont.hasGlyph(0xad));
    QCOMPARE(byteFont.advance(0xad), byteFont.advance('-'));
}

void TestMemoPainter::upperHalfIsMeasuredWhereverFirstMeasured_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byNext"); // one byte after the other, else all at once
    QTest::newRow("a word of upper bytes")
        << QByteArray("\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7") << false;
    QTest::newRow("one upper byte in a word") << QByteArray("abcdefg\xc8") << false;
    QTest::newRow("upper bytes past the last word") << QByteArray("abcdefgh\xc9\xca") << false;
    QTest::newRow("one by one") << QByteArray("\xcb\xcc") << true;
}

void TestMemoPainter::upperHalfIsMeasuredWhereverFirstMeasured()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byNext);
    // A font fresh for each row, so that this measure is its first of the upper half.
    QFont font("Liberation Sans");
    font.setPointSizeF(8.25);
    const CodePage &page = CodePage::get(1251);
    const ByteFont byteFont(font, page);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    int x = 0;
    if (byNext) {
        for (const uchar b : bytes)
            x = byteFont.next(x, b);
    } else {
        x = byteFont.advanceOver(0, data, bytes.size());
    }
    // Each character as wide as Qt lays it out alone.
    int want = 0;
    for (const QChar ch : page.decode(bytes))
        want += QFontMetrics(font).horizontalAdvance(ch);
    QCOMPARE(x, want);
}

void TestMemoPainter::clicksCaretAndCellsAgree()
{
    // A tab, a NUL, Cyrillic, a soft hyphen and a wide letter on one line, and a line
    // under it.
    const QByteArray line = QByteArray("W\tab") + '\0' + "\xc6\xe8\xadm|\n";
    auto memo = makeMemo(line + "x");
    const QImage image = render(*memo);
    const QColor paper = memo->palette().color(QPalette::Base);
    for (int offset = 0; offset < line.size() - 1; ++offset) {
        const QRect cell = memo->characterRect(offset);
        const QString where = QString("offset %1").arg(offset);
        // Left of the middle puts the caret before the character, right of it after.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
            QPoint(cell.left() + (cell.width() - 1) / 3, cell.center().y()));
        QVERIFY2(memo->caret() == offset, qPrintable(where));
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
            QPoint(cell.right() - (cell.width() - 1) / 3, cell.center().y()));
        QVERIFY2(memo->caret() == offset + 1, qPrintable(where));
        QCOMPARE(memo->characterRect(offset + 1).left(), cell.left() + cell.width());
        // Every visible character has ink inside its own cell; a tab has none, but for the
        // smoothed edge of the letter before it, which may fall on its first column.
        bool ink = false;
        const int from = line[offset] == '\t' ? cell.left() + 1 : cell.left();
        for (int x = from; x <= cell.right(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                ink = ink || image.pixelColor(x, y) != paper;
        }
        QVERIFY2(ink == (line[offset] != '\t'), qPrintable(where));
    }
}

void TestMemoPainter::tabStopsFollowTheFont_data()
{
    QTest::addColumn<double>("points");
    QTest::newRow("8 points") << 8.25;
    QTest::newRow("10 points") << 9.75;
    QTest::newRow("20 points") << 20.0;
}

void TestMemoPainter::tabStopsFollowTheFont()
{
    QFETCH(double, points);
    // Stops every eight average characters of the font, counted from the line's start.
    auto memo = makeMemo("\tx\nabc\ty");
    QFont font("Liberation Sans");
    font.setPointSizeF(points);
    memo->setFont(font);
    const int stop = 8 * QFontMetrics(font).averageCharWidth();
    const int lineStart = memo->characterRect(0).left();
    QCOMPARE(memo->characterRect(1).left() - lineStart, stop);
    QCOMPARE(memo->characterRect(7).left() - lineStart, stop);
}

void TestMemoPainter::nulIsDrawnAsAPicture()
{
    auto memo = makeMemo(QByteArray(1, '\0'));
    memo->setSelStart(1);
    memo->clearFocus();
    const QRect cell = memo->characterRect(0);
    QCOMPARE(cell.width(), NulPicture::width(cell.height()));
    QImage want(memo->viewport()->size(), QImage::Format_RGB32);
    const QColor paper = memo->palette().color(QPalette::Base);
    want.fill(paper);
    {
        QPainter p(&want);
        NulPicture::draw(p, cell, memo->textColor(), paper);
    }
    QCOMPARE(render(*memo), want);
}

void TestMemoPainter::italicOverhangShowsBesideASelection()
{
    QFont font("DejaVu Serif");
    font.setPointSize(28);
    font.setItalic(true);
    const QFontMetrics metrics(font);
    if (metrics.boundingRect(QChar('f')).right() <= metrics.horizontalAdvance(QChar('f')))
        QSKIP("this font's italic f keeps inside its cell");
    // The top of a selected italic f reaches past the selection into the paper beside it.
    auto memo = makeMemo("f");
    memo->setFont(font);
    memo->setSelStart(0);
    memo->setSelLength(1);
    const QRect cell = memo->characterRect(0);
    const QImage image = render(*memo);
    const QColor paper = memo->palette().color(QPalette::Base);
    int ink = 0;
    for (int x = cell.right() + 2; x < cell.right() + 12; ++x) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            ink += image.pixelColor(x, y) != paper;
    }
    QVERIFY(ink > 0);
}

void TestMemoPainter::selectionShowsOnlyWithFocus()
{
    auto memo = makeMemo("selected text");
    memo->setSelStart(0);
    memo->setSelLength(8);
    const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
    const QPoint inside = memo->characterRect(3).center();
    QCOMPARE(render(*memo).pixelColor(inside.x(), memo->characterRect(3).top()), highlight);
    memo->clearFocus();
    QVERIFY(render(*memo).pixelColor(inside.x(), memo->characterRect(3).top()) != highlight);
}

void TestMemoPainter::composedTextPushesTheRestAside()
{
    // "xy" being composed after the a of "abc" looks like "axybc" for the bc.
    auto composing = makeMemo("abc");
    composing->setSelStart(1);
    QInputMethodEvent e(QStringLiteral("xy"), {});
    QApplication::sendEvent(composing.get(), &e);
    auto typed = makeMemo("axybc");
    typed->setSelStart(0);
    const QRect rest = typed->characterRect(3).united(typed->characterRect(4));
    QCOMPARE(render(*composing).copy(rest), render(*typed).copy(rest));
    QCOMPARE(composing->bytes(), QByteArray("abc"));
}

void TestMemoPainter::codePageChangeRedraws()
{
    // Bytes whose characters differ between the pages, 'æø ÆØ' in 1252 and 'жш ЖШ' in
    // 1251: the editor of a document whose page changes draws what an editor made for
    // the new page draws.
    const QByteArray bytes("\xe6\xf8 \xc6\xd8\nx");
    auto switched = makeMemo(bytes, 1252);
    switched->clearFocus();
    const QImage before = render(*switched);
    switched->document().setCodePage(CodePage::get(1251));
    auto fresh = makeMemo(bytes, 1251);
    fresh->clearFocus();
    const QImage after = render(*switched);
    QVERIFY(after != before);
    QCOMPARE(after, render(*fresh));
    QVERIFY(!switched->modified());
}

void TestMemoPainter::whatIsShownIsAWholeRepaint_data()
{
    // Steps: 'text types it, @offset puts the caret there, anything else is a key.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("typing and deleting on a line")
        << QStringList{"@30", "'abc", "Backspace", "Delete", "Ctrl+Backspace"};
    QTest::newRow("line breaks move the lines below")
        << QStringList{"@30", "Return", "'x", "Return", "Backspace", "Backspace", "Backspace"};
    QTest::newRow("a selection grows, shrinks and collapses")
        << QStringList{"@30", "Shift+Down", "Shift+Down", "Shift+Right", "Shift+Up", "Shift+Up",
               "Shift+Up", "Right", "Shift+End", "Left"};
    QTest::newRow("undo far from a selection")
        << QStringList{"@2", "'typed", "@200", "Shift+Down", "Shift+Down", "Alt+Backspace"};
    QTest::newRow("typing widens the widest line") << QStringList{
        "@5", "'a long stretch of typing", "'that keeps on going past", "'the edge", "Home"};
    QTest::newRow("paging down and back")
        << QStringList{"@30", "PgDown", "PgDown", "Shift+PgUp", "Up", "Ctrl+End", "Ctrl+Home"};
    QTest::newRow("the last lines deleted") << QStringList{"Ctrl+End", "Shift+Up", "Shift+Up",
        "Shift+Up", "Shift+Up", "Delete", "Backspace", "Ctrl+Home"};
}

void TestMemoPainter::whatIsShownIsAWholeRepaint()
{
    QFETCH(QStringList, steps);
    // The caret stays on, so that both pictures show it alike.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flash = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flash); });
    QByteArray text;
    for (int line = 0; line < 30; ++line)
        text += "line " + QByteArray::number(line) + QByteArray(line % 7 * 3, 'w') + " \xe0\xe1\n";
    auto memo = makeMemo(text);
    memo->setSelStart(0);
    for (const QString &step : steps) {
        if (step.startsWith('\''))
            typeText(*memo, step.mid(1));
        else if (step.startsWith('@'))
            memo->setSelStart(step.mid(1).toInt());
        else
            QTest::keySequence(memo.get(), QKeySequence(step));
        QCoreApplication::processEvents();
        // The window as it is on the screen, after whatever parts the step repainted,
        // against the editor, scroll bars and all, painted afresh.
        const QImage shown = memo->screen()
                                 ->grabWindow(memo->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QImage whole(memo->size(), QImage::Format_RGB32);
        memo->render(&whole);
        QVERIFY2(shown == whole, qPrintable("after " + step));
    }
}

BOOTPAD_UI_MAIN(TestMemoPainter)
#include "tst_memopainter.moc"
