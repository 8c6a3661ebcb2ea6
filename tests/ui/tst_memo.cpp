#include "bytefont.h"
#include "core/text/codepage.h"
#include "drain.h"
#include "fileform.h"
#include "memoclipboard.h"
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

// The editor on the document's bytes: keys, mouse, clipboard, input methods, undo, and
// that what is drawn lies where the caret and the mouse say it does.
class TestMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caretKeys_data();
    void caretKeys();
    void editingKeys_data();
    void editingKeys();
    void contextMenuKeys_data();
    void contextMenuKeys();
    void clipboardKeepsEveryByte_data();
    void clipboardKeepsEveryByte();
    void textFromOutside_data();
    void textFromOutside();
    void undo_data();
    void undo();
    void outOfCapacityLeavesTheText();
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
    void mouseSelects();
    void clicksSelectRuns_data();
    void clicksSelectRuns();
    void inputMethodEdits_data();
    void inputMethodEdits();
    void composedTextPushesTheRestAside();
    void dragPastTheEdgeScrolls();
    void wheelScrolls_data();
    void wheelScrolls();
    void longLineEndIsReached_data();
    void longLineEndIsReached();
    void scrollRangeFollowsTheWidestLine();
    void horizontalReachIsTheWidestLine_data();
    void horizontalReachIsTheWidestLine();
    void accessibleText();
    void textTheWidgetWouldChangeIsConverted();
    void fontChangeIsNoEdit();
    void codePageChangeRedraws();
    void whatIsShownIsAWholeRepaint_data();
    void whatIsShownIsAWholeRepaint();

private:
    // A shown, focused editor holding bytes (1251 unless said otherwise).
    static std::unique_ptr<TMemo> makeMemo(const QByteArray &bytes, int page = 1251);
    static void typeText(TMemo &memo, const QString &text);
    static QImage render(TMemo &memo);
    // The widest line of text in the editor's font, measured apart from the editor.
    static int widestLine(const TMemo &memo);
    // How far the horizontal scroll bar reaches: its range and one page.
    static int reach(const TMemo &memo);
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
    // Keys as "name" or a character, after "+" for Shift, "^" for Ctrl, "@" for Alt;
    // "=text" types text.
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
    QTest::newRow("alt+letter types nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"@x"} << QByteArray("ab") << 1;
    QTest::newRow("alt+digit types nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"@1"} << QByteArray("ab") << 1;
    QTest::newRow("alt+shift+letter types nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"@+F"} << QByteArray("ab") << 1;
    QTest::newRow("altgr as ctrl+alt types")
        << QByteArray("ab") << 1 << 0 << QStringList{"^@" + QString::fromUtf8("€")}
        << QByteArray("a\x88"
                      "b")
        << 2;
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
    const QHash<QChar, Qt::KeyboardModifier> prefixes{
        {'+', Qt::ShiftModifier}, {'^', Qt::ControlModifier}, {'@', Qt::AltModifier}};
    for (QString key : keys) {
        if (key.startsWith('=') || key.size() == 1) {
            typeText(*memo, key.startsWith('=') ? key.mid(1) : key);
            continue;
        }
        Qt::KeyboardModifiers mods;
        while (key.size() > 1 && prefixes.contains(key.front()))
            mods |= prefixes.value(key.front()), key = key.mid(1);
        if (named.contains(key)) {
            QTest::keyClick(memo.get(), named.value(key), mods);
            continue;
        }
        // A character key, with the text the keyboard gives it.
        QKeyEvent press(QEvent::KeyPress, key.front().toUpper().unicode(), mods, key);
        QApplication::sendEvent(memo.get(), &press);
    }
    QTEST(memo->bytes(), "want");
    QTEST(int(memo->caret()), "wantCaret");
    QCOMPARE(memo->modified(), memo->bytes() != text);
}

void TestMemo::contextMenuKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << 0 << true;
    QTest::newRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    QTest::newRow("f10 alone") << int(Qt::Key_F10) << 0 << false;
}

void TestMemo::contextMenuKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto memo = makeMemo("text");
    QSignalSpy wanted(memo.get(), &TMemo::contextMenuWanted);
    QTest::keyClick(memo.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(wanted.size() == 1, "opens");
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
    QTest::newRow("NUL from another program")
        << 1252 << QString(QChar(0)) + "a" << QByteArray("\0a", 2);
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
    // "altbs" Alt+Backspace,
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
    QTest::newRow("alt+backspace undoes")
        << QByteArray("ab") << QStringList{"end", "=xy", "altbs"} << QByteArray("ab");
    QTest::newRow("alt+backspace twice redoes")
        << QByteArray("ab") << QStringList{"end", "=xy", "altbs", "altbs"} << QByteArray("abxy");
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
        else if (step == "altbs")
            QTest::keyClick(memo.get(), Qt::Key_Backspace, Qt::AltModifier);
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

void TestMemo::everyPrintableByteHasAGlyph_data()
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

void TestMemo::everyPrintableByteHasAGlyph()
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

void TestMemo::upperHalfIsMeasuredWhereverFirstMeasured_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byNext"); // one byte after the other, else all at once
    QTest::newRow("a word of upper bytes")
        << QByteArray("\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7") << false;
    QTest::newRow("one upper byte in a word") << QByteArray("abcdefg\xc8") << false;
    QTest::newRow("upper bytes past the last word") << QByteArray("abcdefgh\xc9\xca") << false;
    QTest::newRow("one by one") << QByteArray("\xcb\xcc") << true;
}

void TestMemo::upperHalfIsMeasuredWhereverFirstMeasured()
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

void TestMemo::clicksCaretAndCellsAgree()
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

void TestMemo::tabStopsFollowTheFont_data()
{
    QTest::addColumn<double>("points");
    QTest::newRow("8 points") << 8.25;
    QTest::newRow("10 points") << 9.75;
    QTest::newRow("20 points") << 20.0;
}

void TestMemo::tabStopsFollowTheFont()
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

void TestMemo::italicOverhangShowsBesideASelection()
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

void TestMemo::clicksSelectRuns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("offset"); // the character clicked
    QTest::addColumn<bool>("rightHalf"); // on its right half, else on its left
    QTest::addColumn<QByteArray>("want");
    const QByteArray text = "one, two ==>   three\nnext";
    QTest::newRow("double on a word") << text << 2 << 6 << false << QByteArray("two");
    QTest::newRow("double on a word's last letter") << text << 2 << 7 << true << QByteArray("two");
    QTest::newRow("double on marks") << text << 2 << 10 << true << QByteArray("==>");
    QTest::newRow("double on blanks") << text << 2 << 13 << false << QByteArray("   ");
    QTest::newRow("double on a lone comma") << text << 2 << 3 << false << QByteArray(",");
    QTest::newRow("triple selects the line with its break")
        << text << 3 << 6 << false << QByteArray("one, two ==>   three\n");
    QTest::newRow("triple on the last line") << text << 3 << 22 << false << QByteArray("next");
}

void TestMemo::clicksSelectRuns()
{
    QFETCH(QByteArray, text);
    QFETCH(int, clicks);
    QFETCH(int, offset);
    QFETCH(bool, rightHalf);
    auto memo = makeMemo(text);
    const QRect cell = memo->characterRect(offset);
    const QPoint at(rightHalf ? cell.right() - 1 : cell.left() + 1, cell.center().y());
    QWidget *view = memo->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    if (clicks == 3)
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QTEST(memo->selText().toLatin1(), "want");
}

void TestMemo::inputMethodEdits_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("replaceFrom"); // from the caret
    QTest::addColumn<int>("replaceLength");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QByteArray>("want");
    QTest::addColumn<int>("wantCaret");
    QTest::newRow("delete surrounding text")
        << 3 << 0 << -2 << 2 << QString() << QByteArray("adef") << 1;
    QTest::newRow("delete after the caret")
        << 3 << 0 << 0 << 2 << QString() << QByteArray("abcf") << 3;
    QTest::newRow("replace before the caret") << 3 << 0 << -1 << 1 << QString::fromUtf8("Ж")
                                              << QByteArray("ab\xc6"
                                                            "def")
                                              << 3;
    QTest::newRow("commit replaces the selection")
        << 1 << 2 << 0 << 0 << QString("X") << QByteArray("aXdef") << 2;
    QTest::newRow("a stretch past the end is cut short")
        << 5 << 0 << 0 << 9 << QString() << QByteArray("abcde") << 5;
}

void TestMemo::inputMethodEdits()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, replaceFrom);
    QFETCH(int, replaceLength);
    QFETCH(QString, commit);
    auto memo = makeMemo("abcdef");
    memo->setSelStart(selStart);
    memo->setSelLength(selLength);
    QInputMethodEvent e;
    e.setCommitString(commit, replaceFrom, replaceLength);
    QApplication::sendEvent(memo.get(), &e);
    QTEST(memo->bytes(), "want");
    QTEST(int(memo->caret()), "wantCaret");
    QCOMPARE(memo->selLength(), 0);
}

void TestMemo::composedTextPushesTheRestAside()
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

void TestMemo::wheelScrolls_data()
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

void TestMemo::wheelScrolls()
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

int TestMemo::widestLine(const TMemo &memo)
{
    const ByteFont font(memo.font(), memo.codePage());
    int widest = 0;
    for (const QByteArray &line : memo.bytes().split('\n')) {
        widest = std::max(widest,
            font.advanceOver(0, reinterpret_cast<const uchar *>(line.constData()), line.size()));
    }
    return widest;
}

int TestMemo::reach(const TMemo &memo)
{
    return memo.horizontalScrollBar()->maximum() + memo.horizontalScrollBar()->pageStep();
}

void TestMemo::horizontalReachIsTheWidestLine_data()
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

void TestMemo::horizontalReachIsTheWidestLine()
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
    QCOMPARE(reach(*memo), widestLine(*memo) + margins);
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

void TestMemo::codePageChangeRedraws()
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

void TestMemo::whatIsShownIsAWholeRepaint_data()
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

void TestMemo::whatIsShownIsAWholeRepaint()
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

BOOTPAD_UI_MAIN(TestMemo)
#include "tst_memo.moc"
