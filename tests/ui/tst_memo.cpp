#include "bytefont.h"
#include "core/text/codepage.h"
#include "fileform.h"
#include "memoclipboard.h"
#include "nulpicture.h"
#include "tmemo.h"
#include "uitestmain.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

// The editor on the document's bytes: keys, mouse, clipboard, input methods, undo, and
// that what is drawn lies where the caret and the mouse say it does.
class TestMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caretKeys_data();
    void caretKeys();
    void editingKeys_data();
    void editingKeys();
    void clipboardKeepsEveryByte_data();
    void clipboardKeepsEveryByte();
    void textFromOutside_data();
    void textFromOutside();
    void undo_data();
    void undo();
    void outOfCapacityLeavesTheText();
    void clicksCaretAndCellsAgree();
    void nulIsDrawnAsAPicture();
    void selectionShowsOnlyWithFocus();
    void mouseSelects();
    void dragPastTheEdgeScrolls();
    void wheelScrollsBothWays();
    void longLineEndIsReached_data();
    void longLineEndIsReached();
    void scrollRangeFollowsTheWidestLine();
    void accessibleText();
    void textTheWidgetWouldChangeIsConverted();
    void fontChangeIsNoEdit();

private:
    // A shown, focused editor holding bytes (1251 unless said otherwise).
    static std::unique_ptr<TMemo> makeMemo(const QByteArray &bytes, int page = 1251);
    static void typeText(TMemo &memo, const QString &text);
    static QImage render(TMemo &memo);
};

std::unique_ptr<TMemo> TestMemo::makeMemo(const QByteArray &bytes, int page)
{
    auto memo = std::make_unique<TMemo>(CodePage::get(page));
    memo->resize(300, 200);
    memo->show();
    memo->activateWindow();
    memo->setFocus();
    if (!QTest::qWaitForWindowActive(memo.get()))
        qWarning("the editor's window did not become active");
    memo->setBytes(bytes);
    return memo;
}

void TestMemo::typeText(TMemo &memo, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &press);
}

QImage TestMemo::render(TMemo &memo)
{
    QImage image(memo.viewport()->size(), QImage::Format_RGB32);
    memo.viewport()->render(&image);
    return image;
}

// ---- Keys ----

void TestMemo::caretKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("wantStart");
    QTest::addColumn<int>("wantLength");
    QTest::addColumn<int>("wantCaret");

    const QByteArray lines = "alpha beta\nxy\ngamma delta\n";
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("right") << lines << 2 << 0 << int(Qt::Key_Right) << 0 << 3 << 0 << 3;
    QTest::newRow("right at end of line crosses the break")
        << lines << 10 << 0 << int(Qt::Key_Right) << 0 << 11 << 0 << 11;
    QTest::newRow("right collapses a selection to its end")
        << lines << 2 << 3 << int(Qt::Key_Right) << 0 << 5 << 0 << 5;
    QTest::newRow("left at start of text")
        << lines << 0 << 0 << int(Qt::Key_Left) << 0 << 0 << 0 << 0;
    QTest::newRow("shift+right selects")
        << lines << 2 << 0 << int(Qt::Key_Right) << shift << 2 << 1 << 3;
    QTest::newRow("shift+left selects backwards")
        << lines << 2 << 0 << int(Qt::Key_Left) << shift << 1 << 1 << 1;
    QTest::newRow("ctrl+right to next word")
        << lines << 1 << 0 << int(Qt::Key_Right) << ctrl << 6 << 0 << 6;
    QTest::newRow("ctrl+right stops at the line break")
        << lines << 6 << 0 << int(Qt::Key_Right) << ctrl << 10 << 0 << 10;
    QTest::newRow("ctrl+left to word start")
        << lines << 8 << 0 << int(Qt::Key_Left) << ctrl << 6 << 0 << 6;
    QTest::newRow("ctrl+shift+left selects a word")
        << lines << 10 << 0 << int(Qt::Key_Left) << (ctrl | shift) << 6 << 4 << 6;
    QTest::newRow("home") << lines << 16 << 0 << int(Qt::Key_Home) << 0 << 14 << 0 << 14;
    QTest::newRow("end") << lines << 14 << 0 << int(Qt::Key_End) << 0 << 25 << 0 << 25;
    QTest::newRow("shift+end") << lines << 3 << 0 << int(Qt::Key_End) << shift << 3 << 7 << 10;
    QTest::newRow("ctrl+home") << lines << 16 << 0 << int(Qt::Key_Home) << ctrl << 0 << 0 << 0;
    QTest::newRow("ctrl+end") << lines << 3 << 0 << int(Qt::Key_End) << ctrl << 26 << 0 << 26;
    QTest::newRow("ctrl+shift+end")
        << lines << 3 << 0 << int(Qt::Key_End) << (ctrl | shift) << 3 << 23 << 26;
    QTest::newRow("down to a shorter line stops at its end")
        << lines << 8 << 0 << int(Qt::Key_Down) << 0 << 13 << 0 << 13;
    QTest::newRow("up to a shorter line")
        << lines << 25 << 0 << int(Qt::Key_Up) << 0 << 13 << 0 << 13;
    QTest::newRow("down on the last line stays on it")
        << lines << 26 << 0 << int(Qt::Key_Down) << 0 << 26 << 0 << 26;
    QTest::newRow("shift+down") << lines << 0 << 0 << int(Qt::Key_Down) << shift << 0 << 11 << 11;
    QTest::newRow("page down goes to the last line")
        << lines << 0 << 0 << int(Qt::Key_PageDown) << 0 << 26 << 0 << 26;
    QTest::newRow("shift+page up")
        << lines << 14 << 0 << int(Qt::Key_PageUp) << shift << 0 << 14 << 0;
    QTest::newRow("ctrl+a") << lines << 5 << 0 << int(Qt::Key_A) << ctrl << 0 << 26 << 26;
}

void TestMemo::caretKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto memo = makeMemo(text);
    memo->setSelStart(start);
    memo->setSelLength(length);
    QTest::keyClick(memo.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(memo->selStart(), "wantStart");
    QTEST(memo->selLength(), "wantLength");
    QTEST(int(memo->caret()), "wantCaret");
    QVERIFY(!memo->modified());
}

void TestMemo::editingKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // Keys as "name" or "+name" for Shift, "^name" for Ctrl; "=text" types text.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("want");
    QTest::addColumn<int>("wantCaret");

    QTest::newRow("typing replaces the selection")
        << QByteArray("abcd") << 1 << 2 << QStringList{"=x", "=y"} << QByteArray("axyd") << 3;
    QTest::newRow("cyrillic typed in 1251")
        << QByteArray("") << 0 << 0 << QStringList{QString::fromUtf8("=Жё")}
        << QByteArray("\xc6\xb8") << 2;
    QTest::newRow("an emoji becomes one ?")
        << QByteArray("a") << 1 << 0 << QStringList{QString::fromUtf8("=\U0001F600")}
        << QByteArray("a?") << 2;
    QTest::newRow("a direction mark becomes ?")
        << QByteArray("") << 0 << 0 << QStringList{QString(QChar(0x200E))} << QByteArray("?") << 1;
    QTest::newRow("return") << QByteArray("ab") << 1 << 0 << QStringList{"Return"}
                            << QByteArray("a\nb") << 2;
    QTest::newRow("shift+return breaks the line alike")
        << QByteArray("ab") << 1 << 0 << QStringList{"+Return"} << QByteArray("a\nb") << 2;
    QTest::newRow("tab inserts nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"Tab"} << QByteArray("ab") << 1;
    QTest::newRow("backspace joins lines")
        << QByteArray("a\nb") << 2 << 0 << QStringList{"Backspace"} << QByteArray("ab") << 1;
    QTest::newRow("backspace at start does nothing")
        << QByteArray("ab") << 0 << 0 << QStringList{"Backspace"} << QByteArray("ab") << 0;
    QTest::newRow("delete") << QByteArray("abc") << 1 << 0 << QStringList{"Delete", "Delete"}
                            << QByteArray("a") << 1;
    QTest::newRow("delete a selection")
        << QByteArray("abcd") << 1 << 2 << QStringList{"Delete"} << QByteArray("ad") << 1;
    QTest::newRow("ctrl+backspace deletes a word")
        << QByteArray("one two") << 7 << 0 << QStringList{"^Backspace"} << QByteArray("one ") << 4;
    QTest::newRow("shift+del cuts, shift+ins pastes")
        << QByteArray("abcd") << 0 << 2 << QStringList{"+Delete", "Right", "+Insert"}
        << QByteArray("cabd") << 3;
    QTest::newRow("ctrl+ins copies")
        << QByteArray("abcd") << 0 << 2 << QStringList{"^Insert", "End", "+Insert"}
        << QByteArray("abcdab") << 6;
}

void TestMemo::editingKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QStringList, keys);
    QApplication::clipboard()->clear();
    auto memo = makeMemo(text);
    memo->setSelStart(start);
    memo->setSelLength(length);
    const QHash<QString, Qt::Key> named{{"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab},
        {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete}, {"Insert", Qt::Key_Insert},
        {"Right", Qt::Key_Right}, {"End", Qt::Key_End}};
    for (QString key : keys) {
        if (key.startsWith('=') || (!named.contains(key.mid(1)) && !named.contains(key))) {
            typeText(*memo, key.startsWith('=') ? key.mid(1) : key);
            continue;
        }
        Qt::KeyboardModifiers mods;
        if (key.startsWith('+'))
            mods = Qt::ShiftModifier;
        else if (key.startsWith('^'))
            mods = Qt::ControlModifier;
        if (mods)
            key = key.mid(1);
        QTest::keyClick(memo.get(), named.value(key), mods);
    }
    QTEST(memo->bytes(), "want");
    QTEST(int(memo->caret()), "wantCaret");
    QCOMPARE(memo->modified(), memo->bytes() != text);
}

// ---- Clipboard ----

void TestMemo::clipboardKeepsEveryByte_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("cut");
    for (const int page : CodePage::supported()) {
        QTest::addRow("%d copy", page) << page << false;
        QTest::addRow("%d cut", page) << page << true;
    }
}

void TestMemo::clipboardKeepsEveryByte()
{
    QFETCH(int, page);
    QFETCH(bool, cut);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    auto memo = makeMemo("<" + all + ">", page);
    memo->setSelStart(1);
    memo->setSelLength(256);
    if (cut) {
        memo->cut();
        QCOMPARE(memo->bytes(), QByteArray("<>"));
    } else {
        memo->copy();
        memo->setSelStart(258);
    }
    // Other programs get the characters the bytes stand for.
    QCOMPARE(QApplication::clipboard()->text(), CodePage::get(page).decode(all));
    memo->paste();
    QCOMPARE(memo->bytes(), cut ? "<" + all + ">" : "<" + all + ">" + all);
}

void TestMemo::textFromOutside_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("want");
    QTest::newRow("cyrillic in 1251")
        << 1251 << QString::fromUtf8("Привет") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2");
    QTest::newRow("cyrillic in 1252") << 1252 << QString::fromUtf8("Ж") << QByteArray("?");
    QTest::newRow("no-break space kept") << 1252 << QString(QChar(0xA0)) << QByteArray("\xa0");
    QTest::newRow("line breaks") << 1252
                                 << QString("a\r\nb\rc\nd") + QChar(0x2029) + "e" + QChar(0x2028)
            + "f" << QByteArray("a\nb\nc\nd\ne\nf");
    QTest::newRow("emoji and private use")
        << 1252 << QString::fromUtf8("x\U0001F600") + QChar(0xE000) << QByteArray("x??");
    QTest::newRow("euro in 1250") << 1250 << QString::fromUtf8("€") << QByteArray("\x80");
}

void TestMemo::textFromOutside()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QByteArray, want);
    auto memo = makeMemo("", page);
    QApplication::clipboard()->setText(text);
    memo->paste();
    QCOMPARE(memo->bytes(), want);
    memo->setBytes("");
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(memo.get(), &commit);
    QCOMPARE(memo->bytes(), want);
}

// ---- Undo ----

void TestMemo::undo_data()
{
    QTest::addColumn<QByteArray>("text");
    // "=text" types, "save" clears the modified flag, "copy", "paste", "cut", "undo",
    // "sel a b" selects, "end" is Ctrl+End, "left" a caret key, "bs" Backspace, "del" Delete,
    // "replace text" replaces the selection, "all x y" is Replace All of x by y.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("want");

    QTest::newRow("a typing run is one step")
        << QByteArray("") << QStringList{"=a", "=b", "=c", "undo"} << QByteArray("");
    QTest::newRow("a caret move ends the run")
        << QByteArray("") << QStringList{"=a", "=b", "left", "=c", "undo"} << QByteArray("ab");
    QTest::newRow("type, save, copy, paste at the end, undo keeps the typing")
        << QByteArray("line")
        << QStringList{"=2", "save", "sel 0 2", "copy", "end", "paste", "undo"}
        << QByteArray("2line");
    QTest::newRow("typing after a paste is its own step")
        << QByteArray("ab") << QStringList{"sel 0 1", "copy", "end", "paste", "=x", "undo"}
        << QByteArray("aba");
    QTest::newRow("a backspace run is one step")
        << QByteArray("abcd") << QStringList{"end", "bs", "bs", "undo"} << QByteArray("abcd");
    QTest::newRow("typing then backspace are two steps")
        << QByteArray("") << QStringList{"=ab", "bs", "undo"} << QByteArray("ab");
    QTest::newRow("a delete run is one step")
        << QByteArray("abcd") << QStringList{"sel 1 0", "del", "del", "undo"} << QByteArray("abcd");
    QTest::newRow("cut") << QByteArray("abcd") << QStringList{"sel 1 2", "cut", "undo"}
                         << QByteArray("abcd");
    QTest::newRow("replace") << QByteArray("abcd") << QStringList{"sel 1 2", "replace XYZ", "undo"}
                             << QByteArray("abcd");
    QTest::newRow("replace all is one step")
        << QByteArray("a.a.a") << QStringList{"all a bb", "undo"} << QByteArray("a.a.a");
    QTest::newRow("undo twice redoes")
        << QByteArray("") << QStringList{"=ab", "undo", "undo"} << QByteArray("ab");
    QTest::newRow("nothing to undo") << QByteArray("x") << QStringList{"undo"} << QByteArray("x");
}

void TestMemo::undo()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, steps);
    auto memo = makeMemo(text);
    memo->setModified(false);
    for (const QString &step : steps) {
        const QStringList words = step.split(' ');
        if (step.startsWith('='))
            typeText(*memo, step.mid(1));
        else if (step == "save")
            memo->setModified(false);
        else if (step == "copy")
            memo->copy();
        else if (step == "cut")
            memo->cut();
        else if (step == "paste")
            memo->paste();
        else if (step == "undo")
            memo->undoLast();
        else if (step == "end")
            QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
        else if (step == "left")
            QTest::keyClick(memo.get(), Qt::Key_Left);
        else if (step == "bs")
            QTest::keyClick(memo.get(), Qt::Key_Backspace);
        else if (step == "del")
            QTest::keyClick(memo.get(), Qt::Key_Delete);
        else if (words[0] == "sel") {
            memo->setSelStart(words[1].toInt());
            memo->setSelLength(words[2].toInt());
        } else if (words[0] == "replace") {
            memo->replaceSel(words[1]);
        } else if (words[0] == "all") {
            // As the find component does it: on the document, beside the editor.
            std::vector<TextDocument::Range> ranges;
            const QByteArray bytes = memo->bytes();
            for (qsizetype at = 0; (at = bytes.indexOf(words[1].toLatin1(), at)) >= 0;
                 at += words[1].size())
                ranges.push_back({at, words[1].size()});
            const QByteArray with = words[2].toLatin1();
            QVERIFY(memo->document().replaceRanges(
                ranges, [&with](qsizetype) { return QByteArrayView(with); }));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QTEST(memo->bytes(), "want");
    // Undo is a change the user made.
    QCOMPARE(memo->modified(), steps.size() > 1 || memo->bytes() != text);
}

void TestMemo::outOfCapacityLeavesTheText()
{
    auto memo = makeMemo("keep");
    memo->document().setCapacity(5);
    QVERIFY(!memo->setBytes("123456"));
    QVERIFY(!memo->setText("123456"));
    QCOMPARE(memo->bytes(), QByteArray("keep"));
    QApplication::clipboard()->setText("xy");
    memo->setSelStart(4);
    memo->paste();
    QCOMPARE(memo->bytes(), QByteArray("keep"));
    QVERIFY(!memo->modified());
    typeText(*memo, "!");
    QCOMPARE(memo->bytes(), QByteArray("keep!"));
}

// ---- What is drawn ----

void TestMemo::clicksCaretAndCellsAgree()
{
    // A tab, a NUL, Cyrillic and a wide letter on one line, and a line under it.
    const QByteArray line = QByteArray("W\tab") + '\0' + "\xc6\xe8m|\n";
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
    // The tab reaches the next tab stop.
    QCOMPARE(memo->characterRect(2).left() - memo->characterRect(0).left(), ByteFont::TabWidth);
}

void TestMemo::nulIsDrawnAsAPicture()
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

void TestMemo::selectionShowsOnlyWithFocus()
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

void TestMemo::mouseSelects()
{
    auto memo = makeMemo("one two three");
    QWidget *view = memo->viewport();
    QTest::mouseDClick(view, Qt::LeftButton, {}, memo->characterRect(5).center());
    QCOMPARE(memo->selText(), QString("two"));
    QTest::mouseClick(view, Qt::LeftButton, {}, memo->characterRect(1).topLeft() + QPoint(0, 2));
    QTest::mouseClick(
        view, Qt::LeftButton, Qt::ShiftModifier, memo->characterRect(9).topLeft() + QPoint(0, 2));
    QCOMPARE(memo->selText(), QString("ne two t"));
    QTest::mousePress(view, Qt::LeftButton, {}, memo->characterRect(4).topLeft() + QPoint(0, 2));
    QTest::mouseMove(view, memo->characterRect(7).topLeft() + QPoint(0, 2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, memo->characterRect(7).topLeft() + QPoint(0, 2));
    QCOMPARE(memo->selText(), QString("two"));
    QVERIFY(!memo->modified());
}

void TestMemo::dragPastTheEdgeScrolls()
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
    QTest::qWait(200);
    QCOMPARE(memo->verticalScrollBar()->value(), scrolled);
    QCOMPARE(memo->selStart(), 0);
    // The selection reaches the last line in view.
    QVERIFY(memo->document().lineOf(memo->caret()) >= scrolled + 1);
}

void TestMemo::wheelScrollsBothWays()
{
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += QByteArray(300, 'w') + "\n";
    auto memo = makeMemo(text);
    QWidget *view = memo->viewport();
    const auto wheel = [&](QPoint delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), delta,
            Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    wheel(QPoint(0, -120), {});
    QCOMPARE(memo->verticalScrollBar()->value(), QApplication::wheelScrollLines());
    wheel(QPoint(0, 120), {});
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QVERIFY(memo->horizontalScrollBar()->value() > 0);
    wheel(QPoint(-120, 0), {});
    QVERIFY(memo->horizontalScrollBar()->value() > memo->horizontalScrollBar()->singleStep());
}

void TestMemo::longLineEndIsReached_data()
{
    QTest::addColumn<int>("tabEvery"); // 0: no tab; a line without one is measured in halves
    QTest::newRow("tabs") << 1000;
    QTest::newRow("no tab") << 0;
}

void TestMemo::longLineEndIsReached()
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

void TestMemo::scrollRangeFollowsTheWidestLine()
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

void TestMemo::accessibleText()
{
    auto memo = makeMemo("ab\n\xc6");
    memo->setSelStart(1);
    memo->setSelLength(2);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(memo.get());
    QVERIFY(iface);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 4);
    QCOMPARE(text->text(0, 4), QString::fromUtf8("ab\nЖ"));
    QCOMPARE(text->cursorPosition(), 3);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 3);
    text->setCursorPosition(4);
    QCOMPARE(memo->caret(), 4);
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    editable->insertText(0, QString::fromUtf8("ё"));
    QCOMPARE(memo->bytes(),
        QByteArray("\xb8"
                   "ab\n\xc6"));
}

void TestMemo::textTheWidgetWouldChangeIsConverted()
{
    TMemo memo(CodePage::get(1252));
    memo.setText(QString("a\rb") + QChar(0x263A));
    QCOMPARE(fileFormOf(memo.document()), QByteArray("a\r\nb?"));
    memo.setSelStart(0);
    memo.replaceSel("z");
    QCOMPARE(fileFormOf(memo.document()), QByteArray("za\r\nb?"));
}

void TestMemo::fontChangeIsNoEdit()
{
    TMemo memo(CodePage::get(1252));
    memo.setText("abc\ndef");
    memo.setModified(false);
    QFont font = memo.font();
    font.setPointSize(14);
    font.setBold(true);
    memo.setFont(font);
    QVERIFY(!memo.modified());
    QCOMPARE(fileFormOf(memo.document()), QByteArray("abc\r\ndef"));
}

BOOTPAD_UI_MAIN(TestMemo)
#include "tst_memo.moc"
