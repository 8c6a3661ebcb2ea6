// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/find/findmatcher.h"
#include "core/find/replaceplan.h"
#include "core/text/codepage.h"
#include "core/text/textdocument.h"

#include <QTest>

namespace {

// Every case encodes its text and patterns through code page 1251, where each character used here
// is one byte, so the positions below count characters and bytes alike.
const CodePage &page1251()
{
    return CodePage::get(1251);
}

// The ranges as "start:length start:length ...".
QString written(const std::vector<TextBuffer::Range> &ranges)
{
    // Each range becomes "start:length", joined by spaces; e.g. {0,1} and {4,1} give "0:1 4:1",
    // and no ranges give an empty string.
    QStringList parts;
    for (const TextBuffer::Range &r : ranges)
        parts << QStringLiteral("%1:%2").arg(r.start).arg(r.length);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestReplacePlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void firstReplacementMayDiffer();
};

void TestReplacePlan::plan_data()
{
    // What the chain of one search and one replacement per request would replace, and
    // where it would leave the caret, from a selection that matches.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("ranges");
    // selection is the index in ranges of the hit the chain starts from; caret is its place in the
    // text after every replacement.
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("caret");

    // The text becomes "xy b xy b xy", 12 long, so the caret ends after the last replacement, at
    // 12.
    QTest::newRow("down from the first") << "a b a b a"
                                         << "a"
                                         << "xy" << 0 << true << ""
                                         << "0:1 4:1 8:1" << 0 << 12;
    // Going up, the starting hit is the third range, and the caret stays after the last
    // replacement made, the 2-long one at 0.
    QTest::newRow("up from the last") << "a b a b a"
                                      << "a"
                                      << "xy" << 8 << false << ""
                                      << "0:1 4:1 8:1" << 2 << 2;
    // Only "a b xy b xy" results, 11 long; the hit at 0 lies before the start and is left alone.
    QTest::newRow("down from the middle leaves what is before") << "a b a b a"
                                                                << "a"
                                                                << "xy" << 4 << true << ""
                                                                << "4:1 8:1" << 0 << 11;
    // Both cases of the letter match, giving "- - -" with the caret at 5.
    QTest::newRow("any case, Cyrillic in 1251")
        << QString::fromUtf8("Я я Я") << QString::fromUtf8("я") << "-" << 0 << true << ""
        << "0:1 2:1 4:1" << 0 << 5;
    QTest::newRow("case matched") << "A a A"
                                  << "A"
                                  << "-" << 0 << true << "case"
                                  << "0:1 4:1" << 0 << 5;
    // From 3 only the free-standing letters at 3 and 8 count; the one in "ba" at 6 is part of a
    // word.
    QTest::newRow("whole words only") << "ab a ba a"
                                      << "a"
                                      << "-" << 3 << true << "word"
                                      << "3:1 8:1" << 0 << 9;
    // A search never starts at the caret, unless the caret is at the very start: after
    // "aa" became "b" the next search starts past the caret, after it became nothing it
    // starts right there.
    QTest::newRow("overlap, the caret skipped") << "aaaa"
                                                << "aa"
                                                << "b" << 0 << true << ""
                                                << "0:2" << 0 << 1;
    // "aaaa" becomes "aa" with the caret still at 0, so the second "aa" (at 2 in the original) is
    // found and replaced too.
    QTest::newRow("overlap, replaced by nothing at the start") << "aaaa"
                                                               << "aa"
                                                               << "" << 0 << true << ""
                                                               << "0:2 2:2" << 0 << 0;
    // Going up, a whole word before a replacement sees the replacement's first character.
    QTest::newRow("up, a word glued to the replacement") << "aa"
                                                         << "a"
                                                         << "x" << 1 << false << "word"
                                                         << "1:1" << 0 << 2;
    // Here the result "a " leaves the 'a' at 0 apart, so it is replaced as well, and the caret
    // ends after it, at 1.
    QTest::newRow("up, a word apart from the replacement") << "aa"
                                                           << "a"
                                                           << " " << 1 << false << "word"
                                                           << "0:1 1:1" << 1 << 1;
    // "a\nb\na" becomes "a\na", and the caret sits after the new line break, at 2.
    QTest::newRow("line breaks in and out") << "a\nb\na"
                                            << "\nb\n"
                                            << "\n"
                                            << 1 << true << ""
                                            << "1:3" << 0 << 2;
    // The text becomes "axyzc", with the caret after "xyz", at 4.
    QTest::newRow("no other hit") << "abc"
                                  << "b"
                                  << "xyz" << 1 << true << ""
                                  << "1:1" << 0 << 4;
}

void TestReplacePlan::plan()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(int, start);
    QFETCH(bool, down);
    QFETCH(QString, options);
    QFETCH(QString, ranges);
    QFETCH(int, selection);
    QFETCH(int, caret);
    const CodePage &page = page1251();
    // The text and the replacement are converted to the code page's bytes, which ReplacePlan works
    // on.
    const QByteArray bytes = TextDocument::toPage(text, page);
    const QByteArray replacement = TextDocument::toPage(with, page);
    // The options column turns whole-word and case matching on just by containing "word" or
    // "case".
    const FindMatcher matcher(find, options.contains("word"), options.contains("case"), page);
    // The selected hit is as long as the pattern, and the same replacement serves both the
    // selection and every later hit.
    const ReplacePlan plan = ReplacePlan::make(
        matcher, bytes, start, matcher.length(), down, replacement, replacement, page);
    QCOMPARE(written(plan.ranges), ranges);
    QCOMPARE(plan.selection, selection);
    QCOMPARE(plan.caret, caret);
}

void TestReplacePlan::firstReplacementMayDiffer()
{
    // The selection gets the first text, every later hit the second.
    const CodePage &page = page1251();
    const FindMatcher matcher(QStringLiteral("a"), false, false, page);
    // The selection starts at 0 with length 1; the first replacement "123" goes there and "4" to
    // the hits at 2 and 4.
    const ReplacePlan plan = ReplacePlan::make(matcher, "a-a-a", 0, 1, true, "123", "4", page);
    QCOMPARE(written(plan.ranges), QStringLiteral("0:1 2:1 4:1"));
    // "123-4-4": the caret after the last replacement.
    QCOMPARE(plan.caret, 7);
}

QTEST_GUILESS_MAIN(TestReplacePlan)
#include "tst_replaceplan.moc"
