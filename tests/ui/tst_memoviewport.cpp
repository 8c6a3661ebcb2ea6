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

// What the editor's view reaches: the scroll bars' ranges for the text and its widest
// line, the end of a long line, and scrolling by dragging and by the wheel.
class TestMemoViewport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dragPastTheEdgeScrolls();
    void wheelScrolls_data();
    void wheelScrolls();
    void longLineEndIsReached_data();
    void longLineEndIsReached();
    void scrollRangeFollowsTheWidestLine();
    void horizontalReachIsTheWidestLine_data();
    void horizontalReachIsTheWidestLine();
};

using namespace MemoFixture;

void TestMemoViewport::dragPastTheEdgeScrolls()
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    auto memo = makeMemo(text);
    QWidget *view = memo->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(1, 5));
    QMouseEvent below(QEvent::MouseMove, QPointF(20, view->height() + 30),
        view->mapToGlobal(QPointF(20, view->height() + 30)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(view, &below);
    QTRY_VERIFY(memo->verticalScrollBar()->value() >= 5);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, view->height() + 30));
    const int scrolled = memo->verticalScrollBar()->value();
    // Scrolling stops with the release: what was queued scrolls no further, and no timer
    // but the caret's blink is left to scroll later.
    drainEvents();
    QCOMPARE(memo->verticalScrollBar()->value(), scrolled);
    const int blink = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(memo.get()))
        QCOMPARE(timer.interval, blink);
    QCOMPARE(memo->selStart(), 0);
    // The selection reaches the last line in view.
    QVERIFY(memo->document().lineOf(memo->caret()) >= scrolled + 1);
}

void TestMemoViewport::wheelScrolls_data()
{
    QTest::addColumn<QList<QPoint>>("angles"); // one wheel event each
    QTest::addColumn<QPoint>("pixels"); // with each event, when not null
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("wantDown"); // lines; -1: the pixels' worth of whole lines
    QTest::addColumn<bool>("wantSideways");
    const QList<QPoint> notch{{0, -120}};
    const QList<QPoint> eighths(8, QPoint(0, -15));
    QTest::newRow("a notch") << notch << QPoint() << 0 << 3 << false;
    QTest::newRow("a notch down and up")
        << QList<QPoint>{{0, -120}, {0, 120}} << QPoint() << 0 << 0 << false;
    QTest::newRow("eight eighths of a notch") << eighths << QPoint() << 0 << 3 << false;
    QTest::newRow("an eighth each way is nothing")
        << QList<QPoint>{{0, -15}, {0, 15}, {0, -15}} << QPoint() << 0 << 0 << false;
    QTest::newRow("shift turns it sideways")
        << notch << QPoint() << int(Qt::ShiftModifier) << 0 << true;
    QTest::newRow("sideways wheel") << QList<QPoint>{{-120, 0}} << QPoint() << 0 << 0 << true;
    QTest::newRow("touchpad pixels")
        << QList<QPoint>(10, QPoint(0, -15)) << QPoint(0, -7) << 0 << -1 << false;
}

void TestMemoViewport::wheelScrolls()
{
    QFETCH(QList<QPoint>, angles);
    QFETCH(QPoint, pixels);
    QFETCH(int, modifiers);
    QFETCH(int, wantDown);
    QFETCH(bool, wantSideways);
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += QByteArray(300, 'w') + "\n";
    auto memo = makeMemo(text);
    QWidget *view = memo->viewport();
    for (const QPoint angle : angles) {
        QWheelEvent e(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), pixels, angle,
            Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
    if (wantDown < 0)
        wantDown = -pixels.y() * int(angles.size()) / QFontMetrics(memo->font()).height();
    else
        wantDown = wantDown * QApplication::wheelScrollLines() / 3;
    QCOMPARE(memo->verticalScrollBar()->value(), wantDown);
    QCOMPARE(memo->horizontalScrollBar()->value() > 0, wantSideways);
}

void TestMemoViewport::longLineEndIsReached_data()
{
    QTest::addColumn<int>("tabEvery"); // 0: no tab; a line without one is measured in halves
    QTest::newRow("tabs") << 1000;
    QTest::newRow("no tab") << 0;
}

void TestMemoViewport::longLineEndIsReached()
{
    QFETCH(int, tabEvery);
    // One line of 3 MB: its end is reached, shown and edited there.
    QByteArray text(3 << 20, 'a');
    for (qsizetype i = 0; i < text.size(); i += 7)
        text[i] = 'W';
    for (qsizetype i = 0; tabEvery && i < text.size(); i += tabEvery)
        text[i] = '\t';
    auto memo = makeMemo(text);
    // The end lies where the font's widths of every byte before it add up to.
    const int lineStartX = memo->characterRect(0).x();
    const int width
        = ByteFont(memo->font(), memo->codePage())
              .advanceOver(0, reinterpret_cast<const uchar *>(text.constData()), text.size());
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(
        memo->characterRect(text.size()).x() + memo->horizontalScrollBar()->value() - lineStartX,
        width);
    typeText(*memo, "Z");
    QCOMPARE(memo->caret(), text.size() + 1);
    const QRect caret = memo->characterRect(memo->caret());
    QVERIFY(memo->viewport()->rect().contains(caret.topLeft()));
    QCOMPARE(memo->horizontalScrollBar()->value(), memo->horizontalScrollBar()->maximum());
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
        memo->characterRect(text.size()).center() - QPoint(1, 0));
    QCOMPARE(memo->caret(), text.size());
    QCOMPARE(memo->document().at(memo->caret()), 'Z');
    QTest::keyClick(memo.get(), Qt::Key_Home);
    QCOMPARE(memo->horizontalScrollBar()->value(), 0);
}

void TestMemoViewport::scrollRangeFollowsTheWidestLine()
{
    auto memo = makeMemo(QByteArray(100, 'w') + "\nab");
    const int range = memo->horizontalScrollBar()->maximum();
    QVERIFY(range > 0);
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 30; ++i)
        typeText(*memo, "i");
    QCOMPARE(memo->horizontalScrollBar()->maximum(), range);
    // A line typed wider than the widest widens the range.
    for (int i = 0; i < 150; ++i)
        typeText(*memo, "W");
    QVERIFY(memo->horizontalScrollBar()->maximum() > range);
    QCOMPARE(memo->horizontalScrollBar()->value(), memo->horizontalScrollBar()->maximum());
}

void TestMemoViewport::horizontalReachIsTheWidestLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("points");
    // "font" sets the point size, "type x" types at the caret, "caret n" moves it,
    // "delete a n" deletes n characters from a, "undo", "all x y" replaces every x by y.
    QTest::addColumn<QStringList>("steps");
    const QByteArray wide = QByteArray(100, 'W');
    const QByteArray narrow = QByteArray(200, 'i');
    const QByteArray mid = QByteArray(80, 'W');
    QByteArray big; // over a megabyte, with its widest line in the middle
    while (big.size() < (1 << 20))
        big += "DEVICE=C:\\WINDOWS\\HIMEM.SYS\n";
    big += wide + "\nend";
    QTest::newRow("more bytes of narrow letters")
        << QByteArray(narrow + "\n" + wide) << 9.75 << QStringList();
    QTest::newRow("font change on a megabyte") << big << 9.75 << QStringList{"font 20"};
    QTest::newRow("the widest line deleted")
        << QByteArray(wide + "\n" + mid + "\nab") << 9.75 << QStringList{"delete 0 101"};
    QTest::newRow("the widest line shortened")
        << QByteArray(mid + "\n" + wide) << 9.75 << QStringList{"delete 81 50"};
    QTest::newRow("deleted, then undone")
        << QByteArray(wide + "\n" + mid) << 9.75 << QStringList{"delete 0 101", "undo"};
    QTest::newRow("a line typed wider")
        << QByteArray(mid + "\nab") << 9.75 << QStringList{"caret 83", "type " + QString(100, 'W')};
    QTest::newRow("a line broken in two")
        << QByteArray(wide + "\n" + mid) << 9.75 << QStringList{"caret 50", "type \n"};
    QTest::newRow("replace all narrows")
        << QByteArray(wide + "\n" + mid + "\n" + narrow) << 8.25 << QStringList{"all W i"};
    // Measured once the window has painted, then only the lines replaced.
    QTest::newRow("replace all narrows the widest of a megabyte")
        << big << 9.75 << QStringList{"all W i"};
    QTest::newRow("replace all widens every line of a megabyte")
        << big << 9.75 << QStringList{"all E W"};
    QTest::newRow("replace all widens a megabyte, then undone")
        << big << 9.75 << QStringList{"all E W", "undo"};
    // A narrower text leaves every other line no wider: only the widest are measured,
    // and an undo brings back the widths from before, a redo those after.
    QTest::newRow("replace all narrows the widest of a megabyte, then undone")
        << big << 9.75 << QStringList{"all W i", "undo"};
    QTest::newRow("replace all narrows the widest of a megabyte, undone and redone")
        << big << 9.75 << QStringList{"all W i", "undo", "undo"};
    QTest::newRow("replace all narrows lines of a megabyte but not the widest")
        << big << 9.75 << QStringList{"all E e"};
    QTest::newRow("replace all narrows, then an edit, then undone")
        << QByteArray(wide + "\n" + mid + "\n" + narrow) << 9.75
        << QStringList{"all W i", "caret 1", "type " + QString(150, 'W'), "undo"};
    // A tab's advance depends on where it starts: a narrower text before it may not
    // narrow the line, and the lines holding one are measured.
    QTest::newRow("replace all by a tab in a megabyte") << big << 9.75 << QStringList{"all W \t"};
    QTest::newRow("replace all joins the lines of a megabyte")
        << big << 9.75 << QStringList{"all \n _"};
    // More lines with more bytes than the widest line has than the editor remembers.
    QByteArray narrowMany;
    for (int i = 0; i < 40; ++i)
        narrowMany += QByteArray(150, 'i') + "\n";
    QTest::newRow("fewer bytes of wide letters among many lines")
        << QByteArray(narrowMany + wide) << 9.75 << QStringList();
    QByteArray longNarrow;
    for (int i = 0; i < 40; ++i)
        longNarrow += QByteArray(160, 'i') + "\n";
    const QByteArray shortWide = longNarrow + QByteArray(50, 'W') + "\n" + longNarrow;
    QTest::newRow("a short line of the widest letters after many long narrow lines")
        << shortWide << 9.75 << QStringList();
    // Over 4 MiB, which is measured on two threads, lines too short to count skipped.
    const QByteArray bigShortWide = longNarrow.repeated(330) + shortWide + longNarrow.repeated(330);
    QTest::newRow("the same among 4 MiB") << bigShortWide << 9.75 << QStringList();
    // The editor's gap in the middle of the widest line, a few bytes past a whole word.
    const QStringList typeInWidest
        = {QString("caret %1").arg(bigShortWide.indexOf('W') + 25), "type x", "font 12"};
    QTest::newRow("4 MiB, the widest line split by the gap, measured again")
        << bigShortWide << 9.75 << typeInWidest;
    QTest::newRow("one line of 4 MiB")
        << QByteArray(QByteArray(1 << 21, 'i') + QByteArray(1 << 21, 'W')) << 9.75 << QStringList();
    // The widest line made so by tabs, in either half.
    QTest::newRow("4 MiB, tabs at the start")
        << QByteArray(QByteArray(20, '\t') + "x\n" + bigShortWide) << 9.75 << typeInWidest;
    QTest::newRow("4 MiB, tabs at the end")
        << QByteArray(bigShortWide + QByteArray(20, '\t') + "x") << 9.75 << QStringList();
    QTest::newRow("fewer bytes made wide by tabs among many lines")
        << QByteArray(narrowMany + QByteArray(20, '\t') + "x") << 9.75 << QStringList();
    QByteArray widening; // lines ever wider, the widest 40 deleted at once
    for (int i = 0; i < 60; ++i)
        widening += QByteArray(40 + i, 'W') + "\n";
    QTest::newRow("every remembered line deleted")
        << widening << 9.75 << QStringList{"delete 1000 9999"};
}

void TestMemoViewport::horizontalReachIsTheWidestLine()
{
    QFETCH(QByteArray, text);
    QFETCH(double, points);
    QFETCH(QStringList, steps);
    // The scroll bar reaches the widest line's end and the margins around the text, which
    // are the same for any text wider than the view.
    auto memo = makeMemo(text);
    QFont font("Liberation Sans");
    font.setPointSizeF(points);
    memo->setFont(font);
    for (const QString &step : steps) {
        const QStringList words = step.split(' ');
        if (words[0] == "font") {
            font.setPointSizeF(words[1].toDouble());
            memo->setFont(font);
        } else if (words[0] == "type") {
            typeText(*memo, step.mid(5));
        } else if (words[0] == "caret") {
            memo->setSelStart(words[1].toInt());
        } else if (words[0] == "delete") {
            memo->setSelStart(words[1].toInt());
            memo->setSelLength(words[2].toInt());
            QTest::keyClick(memo.get(), Qt::Key_Delete);
        } else if (words[0] == "undo") {
            memo->undoLast();
        } else if (words[0] == "all") {
            std::vector<TextDocument::Range> ranges;
            const QByteArray bytes = memo->bytes();
            for (qsizetype at = 0; (at = bytes.indexOf(words[1].toLatin1(), at)) >= 0; ++at)
                ranges.push_back({at, 1});
            const QByteArray with = words[2].toLatin1();
            QVERIFY(memo->document().replaceRanges(
                ranges, [&with](qsizetype) { return QByteArrayView(with); }));
        }
    }
    auto other = makeMemo(QByteArray(200, 'm'));
    other->setFont(font);
    const int margins = reach(*other) - widestLine(*other);
    QVERIFY(widestLine(*memo) > memo->viewport()->width());
    // A text of a megabyte or more is measured after the events pending are done.
    QTRY_COMPARE(reach(*memo), widestLine(*memo) + margins);
}

BOOTPAD_UI_MAIN(TestMemoViewport)
#include "tst_memoviewport.moc"
