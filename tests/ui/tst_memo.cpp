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

// The editor as the user works it: keys, mouse, clipboard, input methods, undo, the
// accessibility interface, and that what comes in is held in the page.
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
    void mouseSelects();
    void clicksSelectRuns_data();
    void clicksSelectRuns();
    void inputMethodEdits_data();
    void inputMethodEdits();
    void accessibleText();
    void textTheWidgetWouldChangeIsConverted();
    void fontChangeIsNoEdit();
};

using namespace MemoFixture;

// Each row starts from a text and a selection, presses one key with its modifiers, and gives the
// selection and caret wanted afterwards; selStart is the lower end of the selection, and the caret
// may sit at either end.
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

    // Offsets in this text: "alpha beta" is 0 to 9 with its break at 10, "xy" is 11 and 12 with
    // its break at 13, and "gamma delta" is 14 to 24 with its break at 25. Offset 26 is the empty
    // line after the last break, so the text is 26 bytes long.
    const QByteArray lines = "alpha beta\nxy\ngamma delta\n";
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("right") << lines << 2 << 0 << int(Qt::Key_Right) << 0 << 3 << 0 << 3;
    QTest::newRow("right at end of line crosses the break")
        << lines << 10 << 0 << int(Qt::Key_Right) << 0 << 11 << 0 << 11;
    // The selection 2 to 4 ("pha") collapses to its end at 5 rather than stepping one past it.
    QTest::newRow("right collapses a selection to its end")
        << lines << 2 << 3 << int(Qt::Key_Right) << 0 << 5 << 0 << 5;
    QTest::newRow("left at start of text")
        << lines << 0 << 0 << int(Qt::Key_Left) << 0 << 0 << 0 << 0;
    QTest::newRow("shift+right selects")
        << lines << 2 << 0 << int(Qt::Key_Right) << shift << 2 << 1 << 3;
    // Shift+Left from 2 selects offset 1 with the caret at the selection's start, so wantCaret is
    // 1 and not wantStart + wantLength.
    QTest::newRow("shift+left selects backwards")
        << lines << 2 << 0 << int(Qt::Key_Left) << shift << 1 << 1 << 1;
    QTest::newRow("ctrl+right to next word")
        << lines << 1 << 0 << int(Qt::Key_Right) << ctrl << 6 << 0 << 6;
    QTest::newRow("ctrl+right stops at the line break")
        << lines << 6 << 0 << int(Qt::Key_Right) << ctrl << 10 << 0 << 10;
    QTest::newRow("ctrl+left to word start")
        << lines << 8 << 0 << int(Qt::Key_Left) << ctrl << 6 << 0 << 6;
    // From 10, the end of "beta", the word start is 6, which gives a 4-byte selection with the
    // caret at 6.
    QTest::newRow("ctrl+shift+left selects a word")
        << lines << 10 << 0 << int(Qt::Key_Left) << (ctrl | shift) << 6 << 4 << 6;
    QTest::newRow("home") << lines << 16 << 0 << int(Qt::Key_Home) << 0 << 14 << 0 << 14;
    QTest::newRow("end") << lines << 14 << 0 << int(Qt::Key_End) << 0 << 25 << 0 << 25;
    QTest::newRow("shift+end") << lines << 3 << 0 << int(Qt::Key_End) << shift << 3 << 7 << 10;
    QTest::newRow("ctrl+home") << lines << 16 << 0 << int(Qt::Key_Home) << ctrl << 0 << 0 << 0;
    QTest::newRow("ctrl+end") << lines << 3 << 0 << int(Qt::Key_End) << ctrl << 26 << 0 << 26;
    QTest::newRow("ctrl+shift+end")
        << lines << 3 << 0 << int(Qt::Key_End) << (ctrl | shift) << 3 << 23 << 26;
    // From column 8 on the first line, the line "xy" below has only two columns, so the caret
    // stops at its end, 13.
    QTest::newRow("down to a shorter line stops at its end")
        << lines << 8 << 0 << int(Qt::Key_Down) << 0 << 13 << 0 << 13;
    // From 25, column 11 on the third line, moving up to "xy" again stops at its end, 13.
    QTest::newRow("up to a shorter line")
        << lines << 25 << 0 << int(Qt::Key_Up) << 0 << 13 << 0 << 13;
    QTest::newRow("down on the last line stays on it")
        << lines << 26 << 0 << int(Qt::Key_Down) << 0 << 26 << 0 << 26;
    QTest::newRow("shift+down") << lines << 0 << 0 << int(Qt::Key_Down) << shift << 0 << 11 << 11;
    // The whole text is shorter than a page, so Page Down lands at the very end, 26.
    QTest::newRow("page down goes to the last line")
        << lines << 0 << 0 << int(Qt::Key_PageDown) << 0 << 26 << 0 << 26;
    // Shift+Page Up from 14 selects 0 to 14 with the caret at 0, while the other end stays at 14.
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
    // The length is set after the start, because each row counts it from that start.
    memo->setSelStart(start);
    memo->setSelLength(length);
    QTest::keyClick(memo.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(memo->selStart(), "wantStart");
    QTEST(memo->selLength(), "wantLength");
    QTEST(int(memo->caret()), "wantCaret");
    // No key in these rows edits anything, so the text must stay unmodified.
    QVERIFY(!memo->modified());
}

// Each row sets a text and a selection, sends a list of keys or typed text, and gives the bytes
// and caret wanted. makeMemo without a page gives 1251 here, as the bytes for Ж (0xC6), ё (0xB8)
// and € (0x88) show.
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
    // The emoji is one character made of two UTF-16 units, and it becomes a single '?'.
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
    QTest::newRow("ctrl+delete deletes to the next word")
        << QByteArray("one two") << 1 << 0 << QStringList{"^Delete"} << QByteArray("otwo") << 1;
    QTest::newRow("ctrl+backspace deletes a selection alone")
        << QByteArray("one two") << 5 << 2 << QStringList{"^Backspace"} << QByteArray("one t") << 5;
    QTest::newRow("delete at the end does nothing")
        << QByteArray("ab\n") << 3 << 0 << QStringList{"Delete"} << QByteArray("ab\n") << 3;
    // Cutting "ab" leaves "cd" with the caret at 0. Right moves the caret to 1, and pasting "ab"
    // there gives "cabd" with the caret at 3.
    QTest::newRow("shift+del cuts, shift+ins pastes")
        << QByteArray("abcd") << 0 << 2 << QStringList{"+Delete", "Right", "+Insert"}
        << QByteArray("cabd") << 3;
    // Copying "ab" leaves "abcd" as it was. End puts the caret at 4, so the paste appends and
    // leaves the caret at 6.
    QTest::newRow("ctrl+ins copies")
        << QByteArray("abcd") << 0 << 2 << QStringList{"^Insert", "End", "+Insert"}
        << QByteArray("abcdab") << 6;
    QTest::newRow("alt+letter types nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"@x"} << QByteArray("ab") << 1;
    QTest::newRow("alt+digit types nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"@1"} << QByteArray("ab") << 1;
    QTest::newRow("alt+shift+letter types nothing")
        << QByteArray("ab") << 1 << 0 << QStringList{"@+F"} << QByteArray("ab") << 1;
    // Ctrl+Alt carrying the text "€" is typed as byte 0x88, while plain Alt with a letter or digit
    // types nothing.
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
    // The clipboard is emptied first, so the cut and copy rows paste only what their own keys put
    // there.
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
        // Text after "=" goes through typeText, and so does any lone character, such as U+200E; a
        // lone "+", "^" or "@" is therefore typed, not taken as a prefix.
        if (key.startsWith('=') || key.size() == 1) {
            typeText(*memo, key.startsWith('=') ? key.mid(1) : key);
            continue;
        }
        Qt::KeyboardModifiers mods;
        // Prefixes are removed while more than one character remains. So "@+F" gives Alt and Shift
        // with the key "F", and "^@€" gives Ctrl and Alt with "€".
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
    // The modified flag must follow whether the bytes changed: "tab inserts nothing" stays
    // unmodified, while "delete" becomes modified.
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

// The spy counts contextMenuWanted emissions; a row that opens the menu must emit exactly once,
// and F10 alone must emit none.
void TestMemo::contextMenuKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto memo = makeMemo("text");
    QSignalSpy wanted(memo.get(), &TMemo::contextMenuWanted);
    QTest::keyClick(memo.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(wanted.size() == 1, "opens");
}

// There are two rows for each page in CodePage::supported, one that copies and one that cuts.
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
    // All 256 byte values in order, NUL included.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // The brackets at offsets 0 and 257 show that the selection 1 to 256 takes exactly the 256
    // bytes and that nothing beside them changes.
    auto memo = makeMemo("<" + all + ">", page);
    memo->setSelStart(1);
    memo->setSelLength(256);
    if (cut) {
        memo->cut();
        QCOMPARE(memo->bytes(), QByteArray("<>"));
    } else {
        memo->copy();
        // After a copy the caret moves to 258, past the closing bracket, so the paste appends a
        // second copy. After a cut the caret already sits at 1, between the brackets.
        memo->setSelStart(258);
    }
    // Other programs get the characters the bytes stand for.
    QCOMPARE(QApplication::clipboard()->text(), CodePage::get(page).decode(all));
    // The paste must give back the exact bytes, even though the clipboard's plain text holds only
    // the page's decoding of them.
    memo->paste();
    QCOMPARE(memo->bytes(), cut ? "<" + all + ">" : "<" + all + ">" + all);
}

// Unicode text from other programs is stored as the page's bytes. Characters the page lacks become
// '?', and every kind of line break becomes a single '\n'.
void TestMemo::textFromOutside_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("want");
    QTest::newRow("cyrillic in 1251")
        << 1251 << QString::fromUtf8("Привет") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2");
    QTest::newRow("cyrillic in 1252") << 1252 << QString::fromUtf8("Ж") << QByteArray("?");
    QTest::newRow("no-break space kept") << 1252 << QString(QChar(0xA0)) << QByteArray("\xa0");
    // CR LF, a lone CR, LF, U+2029 and U+2028 each become one '\n', giving "a\nb\nc\nd\ne\nf".
    QTest::newRow("line breaks") << 1252
                                 << QString("a\r\nb\rc\nd") + QChar(0x2029) + "e" + QChar(0x2028)
            + "f" << QByteArray("a\nb\nc\nd\ne\nf");
    QTest::newRow("emoji and private use")
        << 1252 << QString::fromUtf8("x\U0001F600") + QChar(0xE000) << QByteArray("x??");
    QTest::newRow("euro in 1250") << 1250 << QString::fromUtf8("€") << QByteArray("\x80");
    // The explicit length keeps the leading NUL; without it, construction from the C string would
    // stop at that NUL.
    QTest::newRow("NUL from another program")
        << 1252 << QString(QChar(0)) + "a" << QByteArray("\0a", 2);
}

// The same text goes in twice, once by a clipboard paste and once by an input method commit, and
// both routes must store the same bytes.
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

// Each row runs a list of steps on a starting text and gives the bytes left at the end. Since the
// last step is usually an undo, the rows show where one undo step ends and the next begins.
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
    // Typing turns "line" into "2line", which is then saved. Copying "2l" and pasting it at the
    // end gives "2line2l", and undo takes back only the paste.
    QTest::newRow("type, save, copy, paste at the end, undo keeps the typing")
        << QByteArray("line")
        << QStringList{"=2", "save", "sel 0 2", "copy", "end", "paste", "undo"}
        << QByteArray("2line");
    // The paste gives "aba" and typing gives "abax"; undo removes just the "x".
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
    // A second undo restores what the first one took back, and Alt+Backspace behaves the same way.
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
    // The flag is cleared before the steps run, so the final check sees only what the steps did.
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
            // Finds each occurrence without overlap by moving past the whole match. In "a.a.a"
            // with "a" the ranges are at 0, 2 and 4, each one byte long.
            for (qsizetype at = 0; (at = bytes.indexOf(words[1].toLatin1(), at)) >= 0;
                 at += words[1].size())
                ranges.push_back({at, words[1].size()});
            const QByteArray with = words[2].toLatin1();
            // All ranges are replaced in one call on the document, with the same bytes for each
            // range; the row expects one undo to take back all of them.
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

// With a capacity of 5 bytes, setBytes and setText refuse a 6-byte text as a whole. A paste that
// would make "keepxy" (6 bytes) is dropped without marking a change, while one typed byte brings
// the text to exactly 5 and fits.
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

// The clicks go to the viewport at points from characterRect; 2 pixels below a character's
// top-left corner lies inside its line, at the character's left edge.
void TestMemo::mouseSelects()
{
    auto memo = makeMemo("one two three");
    QWidget *view = memo->viewport();
    // Offset 5 is the "w" of "two" (offsets 4 to 6), so the double click selects that word.
    QTest::mouseDClick(view, Qt::LeftButton, {}, memo->characterRect(5).center());
    QCOMPARE(memo->selText(), QString("two"));
    QTest::mouseClick(view, Qt::LeftButton, {}, memo->characterRect(1).topLeft() + QPoint(0, 2));
    // A click at 1 followed by a Shift+click at 9 selects offsets 1 to 8, "ne two t".
    QTest::mouseClick(
        view, Qt::LeftButton, Qt::ShiftModifier, memo->characterRect(9).topLeft() + QPoint(0, 2));
    QCOMPARE(memo->selText(), QString("ne two t"));
    // Dragging from the left edge of 4 to the left edge of 7 selects 4 to 6, "two".
    QTest::mousePress(view, Qt::LeftButton, {}, memo->characterRect(4).topLeft() + QPoint(0, 2));
    QTest::mouseMove(view, memo->characterRect(7).topLeft() + QPoint(0, 2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, memo->characterRect(7).topLeft() + QPoint(0, 2));
    QCOMPARE(memo->selText(), QString("two"));
    QVERIFY(!memo->modified());
}

// Offsets in the text: "one" is 0 to 2, "," is 3, "two" is 5 to 7, "==>" is 9 to 11, blanks are 12
// to 14, "three" is 15 to 19, the break is 20 and "next" is 21 to 24. A double click selects the
// run of letters, marks or blanks it falls on, and a triple click selects the line.
void TestMemo::clicksSelectRuns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("offset"); // the character clicked
    QTest::addColumn<bool>("rightHalf"); // on its right half, else on its left
    QTest::addColumn<QByteArray>("want");
    const QByteArray text = "one, two ==>   three\nnext";
    QTest::newRow("double on a word") << text << 2 << 6 << false << QByteArray("two");
    // On the right half of 7, the final "o", the word is still "two" and not the blank after it.
    QTest::newRow("double on a word's last letter") << text << 2 << 7 << true << QByteArray("two");
    QTest::newRow("double on marks") << text << 2 << 10 << true << QByteArray("==>");
    QTest::newRow("double on blanks") << text << 2 << 13 << false << QByteArray("   ");
    QTest::newRow("double on a lone comma") << text << 2 << 3 << false << QByteArray(",");
    // From offset 6 the selection runs from 0 to 20, the break included. On the last line, which
    // has no break after it, only "next" is selected.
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
    // The point is one pixel in from the chosen edge, at the cell's vertical middle.
    const QPoint at(rightHalf ? cell.right() - 1 : cell.left() + 1, cell.center().y());
    QWidget *view = memo->viewport();
    // A single click and then a double click at the same point, plus a third click for a triple.
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    if (clicks == 3)
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QTEST(memo->selText().toLatin1(), "want");
}

// The text is "abcdef", and replaceFrom counts from the caret. With the caret at 3, a range
// starting at -2 with length 2 removes "bc" and leaves the caret at 1.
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
    // The "c" before the caret is replaced by Ж, byte 0xC6, and the caret ends after it at 3.
    QTest::newRow("replace before the caret") << 3 << 0 << -1 << 1 << QString::fromUtf8("Ж")
                                              << QByteArray("ab\xc6"
                                                            "def")
                                              << 3;
    QTest::newRow("commit replaces the selection")
        << 1 << 2 << 0 << 0 << QString("X") << QByteArray("aXdef") << 2;
    // From the caret at 5 only "f" is left, so the 9-byte stretch shrinks to 1 byte.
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

// The bytes "ab\n" and 0xC6 show through the accessibility interface as the 4 characters "ab\nЖ".
// The selection 1 to 3 has an exclusive end, and the cursor sits at that end, 3.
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
    // Text inserted through the interface is stored as the page's bytes: ё becomes byte 0xB8 at
    // the front.
    editable->insertText(0, QString::fromUtf8("ё"));
    QCOMPARE(memo->bytes(),
        QByteArray("\xb8"
                   "ab\n\xc6"));
}

// A lone CR and U+263A arrive through setText. In the file form the CR becomes a CR LF break and
// the character becomes '?', and a later edit keeps both that way.
void TestMemo::textTheWidgetWouldChangeIsConverted()
{
    TMemo memo(CodePage::get(1252));
    memo.setText(QString("a\rb") + QChar(0x263A));
    QCOMPARE(fileFormOf(memo.document()), QByteArray("a\r\nb?"));
    memo.setSelStart(0);
    memo.replaceSel("z");
    QCOMPARE(fileFormOf(memo.document()), QByteArray("za\r\nb?"));
}

// A new size and weight for the font change no byte and leave the modified flag clear; the file
// form is still "abc\r\ndef".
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
