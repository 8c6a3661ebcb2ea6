// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/codepage.h"
#include "core/text/textbuffer.h"
#include "core/text/textmotion.h"

#include <QTest>

using Range = TextBuffer::Range;
// Registers Range so it can be a test-data column and be read with QFETCH.
Q_DECLARE_METATYPE(Range)

class TestTextMotion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void runs_data();
    void runs();
    void lines_data();
    void lines();
};

// Columns: the code page number, the text, the starting offset, and the expected results of
// wordRight and wordLeft.
void TestTextMotion::words_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("left");

    // A word, then the blanks after it; a mark is a stop of its own.
    QTest::newRow("into a word") << 1252 << QByteArray("ab, cd") << 1 << 2 << 0;
    QTest::newRow("word before a mark") << 1252 << QByteArray("ab, cd") << 0 << 2 << 0;
    // From the comma at 2, right takes the mark and the blank after it and lands at 4.
    QTest::newRow("mark, then blanks") << 1252 << QByteArray("ab, cd") << 2 << 4 << 0;
    // From 4, left skips back over the blank to the comma at 2.
    QTest::newRow("left over blanks to a mark") << 1252 << QByteArray("ab, cd") << 4 << 6 << 2;
    QTest::newRow("marks one at a time") << 1252 << QByteArray("a+=b") << 1 << 2 << 0;
    // "a_1" is one word, so right from 0 takes it and the blank, landing at 4.
    QTest::newRow("underscore and digits are word") << 1252 << QByteArray("a_1 b") << 0 << 4 << 0;
    QTest::newRow("tabs are blanks") << 1252 << QByteArray("ab\t\tcd") << 0 << 4 << 0;
    QTest::newRow("blanks at the start") << 1252 << QByteArray("  ab") << 0 << 2 << 0;
    QTest::newRow("left from after blanks") << 1252 << QByteArray("  ab") << 2 << 4 << 0;
    // The line break is a stop of its own both ways, with or without blanks before it.
    QTest::newRow("word up to a break") << 1252 << QByteArray("ab\ncd") << 0 << 2 << 0;
    QTest::newRow("at a break") << 1252 << QByteArray("ab\ncd") << 2 << 3 << 0;
    QTest::newRow("after a break") << 1252 << QByteArray("ab\ncd") << 3 << 5 << 2;
    // From 0 right takes "ab" and the blank, stopping at 3 on the break.
    QTest::newRow("blanks before a break") << 1252 << QByteArray("ab \ncd") << 0 << 3 << 0;
    // From 5 left skips the two blanks and stops at 3, the start of the line after the break.
    QTest::newRow("left over blanks to a break") << 1252 << QByteArray("ab\n  cd") << 5 << 7 << 3;
    QTest::newRow("empty lines") << 1252 << QByteArray("\n\n") << 1 << 2 << 0;
    // A CR without its LF is a byte like any other mark.
    QTest::newRow("lone CR") << 1252 << QByteArray("ab\r\ncd") << 2 << 3 << 0;
    // From the LF at 3, right passes the break to 4, and left stops at the CR at 2.
    QTest::newRow("left from after a lone CR") << 1252 << QByteArray("ab\r\ncd") << 3 << 4 << 2;
    // NUL is a mark.
    QTest::newRow("NUL after a word") << 1252 << QByteArray("a\0b", 3) << 0 << 1 << 0;
    QTest::newRow("NUL") << 1252 << QByteArray("a\0b", 3) << 1 << 2 << 0;
    QTest::newRow("left to NUL") << 1252 << QByteArray("a\0b", 3) << 2 << 3 << 1;
    // Letters are the page's: the same bytes are a word in 1251 and box drawing in 866.
    QTest::newRow("1251 letters") << 1251 << QByteArray("\xc4\xc4 x") << 0 << 3 << 0;
    QTest::newRow("866 box drawing") << 866 << QByteArray("\xc4\xc4 x") << 0 << 1 << 0;
    QTest::newRow("1251 words and a comma")
        << 1251 << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0") << 0 << 6 << 0;
    // From 8, the start of the last three-byte word, right reaches the end at 11, and left stops
    // at the comma at 6.
    QTest::newRow("1251 left to the comma")
        << 1251 << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0") << 8 << 11 << 6;
    // From 2, inside the six-byte first word, right takes the rest and the blank to 7, and left
    // returns to 0.
    QTest::newRow("866 words") << 866 << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2 \xac\xa8\xe0") << 2
                               << 7 << 0;
    QTest::newRow("866 left from the end")
        << 866 << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2 \xac\xa8\xe0") << 10 << 10 << 7;
    // A no-break space is no blank to the edit control: a mark.
    QTest::newRow("1251 no-break space") << 1251 << QByteArray("a\xa0 b") << 1 << 3 << 0;
    QTest::newRow("1251 en dash") << 1251 << QByteArray("a\x96z") << 1 << 2 << 0;
    // The ends of the text.
    QTest::newRow("end of the text") << 1252 << QByteArray("ab cd") << 5 << 5 << 3;
    QTest::newRow("start of the text") << 1252 << QByteArray("ab cd") << 0 << 3 << 0;
    QTest::newRow("empty text") << 1252 << QByteArray() << 0 << 0 << 0;
}

void TestTextMotion::words()
{
    QFETCH(int, page);
    QFETCH(QByteArray, text);
    QFETCH(int, offset);
    QFETCH(int, right);
    QFETCH(int, left);
    TextBuffer buffer;
    buffer.setBytes(text);
    const TextMotion motion(buffer, CodePage::get(page));
    QCOMPARE(motion.wordRight(offset), qsizetype(right));
    QCOMPARE(motion.wordLeft(offset), qsizetype(left));
}

// runAt returns the run of same-class bytes containing the offset, as a start and a length.
void TestTextMotion::runs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<Range>("run");

    QTest::newRow("word") << 1252 << QByteArray("ab,, cd\nx") << 1 << Range{0, 2};
    QTest::newRow("marks") << 1252 << QByteArray("ab,, cd\nx") << 2 << Range{2, 2};
    // The space, tab and space all count as blanks: {2, 3}.
    QTest::newRow("blanks") << 1252 << QByteArray("ab \t cd") << 3 << Range{2, 3};
    // On a break the run is empty at the break's offset.
    QTest::newRow("line break") << 1252 << QByteArray("ab,, cd\nx") << 7 << Range{7, 0};
    // The run for "cd" does not extend back across the break: {3, 2}.
    QTest::newRow("stops at a break") << 1252 << QByteArray("ab\ncd") << 4 << Range{3, 2};
    QTest::newRow("end of the text") << 1252 << QByteArray("ab") << 2 << Range{2, 0};
    // The NUL joins the marks around it into one run {1, 3}.
    QTest::newRow("NUL among marks") << 1252 << QByteArray("a-\0-b", 5) << 2 << Range{1, 3};
    QTest::newRow("1251 word") << 1251 << QByteArray("x \xc4\xc4.") << 3 << Range{2, 2};
    // In 866 the two bytes and the '.' are all marks, so the run is {2, 3}; in 1251 the '.' ends
    // the letter run at {2, 2}.
    QTest::newRow("866 marks") << 866 << QByteArray("x \xc4\xc4.") << 3 << Range{2, 3};
}

void TestTextMotion::runs()
{
    QFETCH(int, page);
    QFETCH(QByteArray, text);
    QFETCH(int, offset);
    QFETCH(Range, run);
    TextBuffer buffer;
    buffer.setBytes(text);
    QCOMPARE(TextMotion(buffer, CodePage::get(page)).runAt(offset), run);
}

// Columns: the text, an offset, the expected lineStart and lineEnd (before the break), and lineAt
// as a range that includes the break.
void TestTextMotion::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<Range>("line");

    QTest::newRow("first line") << QByteArray("ab\ncd") << 1 << 0 << 2 << Range{0, 3};
    // The break at 2 belongs to the first line, whose range {0, 3} includes it.
    QTest::newRow("on the break") << QByteArray("ab\ncd") << 2 << 0 << 2 << Range{0, 3};
    QTest::newRow("last line, no break") << QByteArray("ab\ncd") << 5 << 3 << 5 << Range{3, 2};
    // After a final break there is an empty last line at 3.
    QTest::newRow("empty last line") << QByteArray("ab\n") << 3 << 3 << 3 << Range{3, 0};
    // The empty middle line is just its break: {2, 1}.
    QTest::newRow("empty line between") << QByteArray("a\n\nb") << 2 << 2 << 2 << Range{2, 1};
    QTest::newRow("empty text") << QByteArray() << 0 << 0 << 0 << Range{0, 0};
}

void TestTextMotion::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(Range, line);
    TextBuffer buffer;
    buffer.setBytes(text);
    const TextMotion motion(buffer, CodePage::get(1252));
    QCOMPARE(motion.lineStart(offset), qsizetype(start));
    QCOMPARE(motion.lineEnd(offset), qsizetype(end));
    QCOMPARE(motion.lineAt(offset), line);
}

QTEST_APPLESS_MAIN(TestTextMotion)
#include "tst_textmotion.moc"
