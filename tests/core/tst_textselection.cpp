// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/codepage.h"
#include "core/text/textdocument.h"
#include "core/text/textselection.h"

#include <QTest>

using Change = TextDocument::Change;
// Without this declaration QTest::addColumn<Change> and QFETCH could not hold a Change in the data
// table.
Q_DECLARE_METATYPE(Change)

class TestTextSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsChanges_data();
    void followsChanges();
    void followsADocument();
    void staysInsideTheText();
};

void TestTextSelection::followsChanges_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("newAnchor");
    QTest::addColumn<int>("newCaret");

    // A Change lists its start, then its removed length, then its inserted length, so an insertion
    // removes nothing and a removal inserts nothing.
    const auto insert = [](qsizetype at, qsizetype n) { return Change{at, 0, n}; };
    const auto remove = [](qsizetype at, qsizetype n) { return Change{at, n, 0}; };
    // Before, after, at and around the selection [5, 8).
    QTest::newRow("insert before") << 5 << 8 << insert(2, 3) << 8 << 11;
    QTest::newRow("insert after") << 5 << 8 << insert(10, 3) << 5 << 8;
    // Text inserted exactly at the anchor pushes it along: 5 + 2 = 7, and the caret goes from 8 to
    // 10.
    QTest::newRow("insert at its start") << 5 << 8 << insert(5, 2) << 7 << 10;
    // Text inserted exactly at the caret grows the selection: the caret goes from 8 to 10 and the
    // anchor stays at 5.
    QTest::newRow("insert at its end") << 5 << 8 << insert(8, 2) << 5 << 10;
    QTest::newRow("insert inside") << 5 << 8 << insert(6, 2) << 5 << 10;
    QTest::newRow("remove before") << 5 << 8 << remove(0, 2) << 3 << 6;
    QTest::newRow("remove after") << 5 << 8 << remove(9, 2) << 5 << 8;
    // Removing [3, 7) drops the anchor, which lay inside it, to 3 and moves the caret back by 4,
    // from 8 to 4.
    QTest::newRow("remove over its start") << 5 << 8 << remove(3, 4) << 3 << 4;
    QTest::newRow("remove over its end") << 5 << 8 << remove(7, 3) << 5 << 7;
    // Both ends lie inside the removed span [3, 13), so both fall to its start.
    QTest::newRow("remove around it") << 5 << 8 << remove(3, 10) << 3 << 3;
    // Replacing 2 bytes with 5 is a net shift of 3: from 5 to 8 and from 8 to 11.
    QTest::newRow("replace before") << 5 << 8 << Change{1, 2, 5} << 8 << 11;
    // An edit of the selection or at the caret, as the editor makes it.
    QTest::newRow("type at the caret") << 5 << 5 << insert(5, 1) << 6 << 6;
    QTest::newRow("type a line break") << 5 << 5 << Change{5, 0, 1, true} << 6 << 6;
    // An edit that replaces the selection collapses both ends after the inserted text: 5 + 1 = 6.
    QTest::newRow("type over the selection") << 5 << 8 << Change{5, 3, 1} << 6 << 6;
    // Which end is the caret makes no difference to the result.
    QTest::newRow("type over a backward selection") << 8 << 5 << Change{5, 3, 1} << 6 << 6;
    QTest::newRow("backspace") << 5 << 5 << remove(4, 1) << 4 << 4;
    QTest::newRow("delete") << 5 << 5 << remove(5, 1) << 5 << 5;
    QTest::newRow("delete the selection") << 8 << 5 << remove(5, 3) << 5 << 5;
    // After the paste, both ends sit at 5 + 40 = 45.
    QTest::newRow("paste over the selection") << 5 << 8 << Change{5, 3, 40} << 45 << 45;
    // An undo takes the caret to the end of what it put back, wherever it was.
    QTest::newRow("undo before")
        << 20 << 20 << Change{.start = 5, .removedLength = 1, .insertedLength = 3, .undo = true}
        << 8 << 8;
    // After an undo, both ends go to start + inserted length (5 + 3 = 8 in the row above, 5 + 0 =
    // 5 here), whatever the selection was before.
    QTest::newRow("undo after")
        << 0 << 2 << Change{.start = 5, .removedLength = 3, .insertedLength = 0, .undo = true} << 5
        << 5;
    // A new text starts with the caret at its start.
    QTest::newRow("new text") << 5 << 8 << Change{0, 10, 4, true, true} << 0 << 0;
}

void TestTextSelection::followsChanges()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(Change, change);
    QFETCH(int, newAnchor);
    QFETCH(int, newCaret);
    TextSelection selection;
    // The selection is clamped to a length of 100, which lies beyond every position in the table,
    // so clamping changes no row.
    selection.select(anchor, caret, 100);
    selection.follow(change);
    QCOMPARE(selection.anchor(), qsizetype(newAnchor));
    QCOMPARE(selection.caret(), qsizetype(newCaret));
}

void TestTextSelection::followsADocument()
{
    // Listening to the document's notices keeps the caret where an editor expects it
    // through edits, an undo and an undo of the undo.
    TextDocument document(CodePage::get(1252));
    TextSelection selection;
    // Every change the document reports reaches the selection through this lambda.
    QObject::connect(&document, &TextDocument::changed, &document,
        [&selection](const Change &change) { selection.follow(change); });
    QVERIFY(document.setBytes("hello"));
    selection.select(5, 5, document.length());
    // Typing " world" at the caret (5) moves it to 11.
    QVERIFY(document.replace(5, 0, " world", TextDocument::EditKind::Typing));
    QCOMPARE(selection.caret(), qsizetype(11));
    // The caret is moved away first, so the asserts below show that the undo sets it and does not
    // just keep it.
    selection.select(0, 0, document.length());
    QVERIFY(document.undo());
    QCOMPARE(selection.caret(), qsizetype(5));
    // Undoing the undo puts " world" back, and the caret ends after it.
    QVERIFY(document.undo());
    QCOMPARE(selection.caret(), qsizetype(11));
    selection.select(0, 5, document.length());
    QVERIFY(document.replace(0, 5, "bye"));
    QCOMPARE(selection.anchor(), qsizetype(3));
    QCOMPARE(selection.caret(), qsizetype(3));
    // A whole new text puts the caret back at 0.
    QVERIFY(document.setBytes("x"));
    QCOMPARE(selection.caret(), qsizetype(0));
}

void TestTextSelection::staysInsideTheText()
{
    TextSelection selection;
    // Both ends are clamped into [0, 10]: -3 becomes 0 and 12 becomes 10.
    selection.select(-3, 12, 10);
    QCOMPARE(selection.anchor(), qsizetype(0));
    QCOMPARE(selection.caret(), qsizetype(10));
    QCOMPARE(selection.start(), qsizetype(0));
    QCOMPARE(selection.length(), qsizetype(10));
    // A backward selection still reports start as the smaller end and end as the larger one.
    selection.select(7, 2, 10);
    QCOMPARE(selection.start(), qsizetype(2));
    QCOMPARE(selection.end(), qsizetype(7));
    QVERIFY(!selection.isEmpty());
}

QTEST_APPLESS_MAIN(TestTextSelection)
#include "tst_textselection.moc"
