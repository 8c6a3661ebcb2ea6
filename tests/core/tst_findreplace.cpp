// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/linereader.h"
#include "core/find/findmatcher.h"
#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "documenteditcontrol.h"
#include "fakefinddialog.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Returns the code page whose upper-casing folds case in the reference search and whose byte
// encoding feeds FindMatcher in the random tests, so both sides fold the same letters.
const CodePage &page1251()
{
    return CodePage::get(1251);
}

using Box = FakeBox;
using FakeDialog = FakeFindDialog;

// A component set up as the main window sets up its own, working on a fake editor.
struct Rig {
    // The fake editor under test: load sets its text and selection, start and length are the
    // selection, value() reads the text back, and edits counts changes for the one-Undo check.
    DocumentEditControl edit;
    // Every message box the fake dialogs show lands here; tests read caption, text and owned, and
    // an empty list means no not-found box was shown.
    QList<Box> boxes;
    // Non-owning pointers to the newest dialog of each kind: the factory below overwrites them
    // each time the component creates one, while the component holds the dialog itself through the
    // returned unique_ptr.
    FakeDialog *find = nullptr;
    FakeDialog *replace = nullptr;
    // Counts OnFind calls, but only after countFinds installs the handler; the three counters
    // start at zero for each Rig.
    int found = 0;
    int replaced = 0;
    int notFound = 0;
    // Members are built in declaration order, so boxes, find and replace exist before the
    // component and outlive it; the factory may therefore write them whenever the component asks
    // for a dialog.
    TFindReplace component{[this](TFindReplace::DialogKind kind) {
        auto dialog = std::make_unique<FakeDialog>(&boxes);
        (kind == TFindReplace::DialogKind::Find ? find : replace) = dialog.get();
        return dialog;
    }};

    // With false the component keeps its defaults, which defaults() checks; otherwise setOptions
    // creates both dialogs at once, so rig.find and rig.replace are usable without calling Find or
    // Replace first.
    explicit Rig(bool mainWindowSettings = true)
    {
        component.OnReplace = [this](FindDialogControl *) { ++replaced; };
        component.OnNotFound = [this](FindDialogControl *) { ++notFound; };
        if (!mainWindowSettings)
            return;
        component.setOptions({frDown, frShowHelp});
        component.setEditControl(&edit);
        component.setKeepText(true);
    }
    // OnFind is left unset unless asked for, because a set OnFind makes Replace All go step by
    // step; replaceAllMatchesTheStepByStepChain runs both ways.
    void countFinds()
    {
        component.OnFind = [this](FindDialogControl *) { ++found; };
    }
};

// Words are split on spaces and empty parts dropped, so "" gives no options at all, which means an
// upward search because frDown is missing. An unknown word stops the run with qFatal, so a
// misspelt data row cannot pass silently.
TFindOptions parseOptions(const QString &words)
{
    TFindOptions options;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("down"))
            options.include(frDown);
        else if (word == QLatin1String("case"))
            options.include(frMatchCase);
        else if (word == QLatin1String("word"))
            options.include(frWholeWord);
        else
            qFatal("unknown option %s", qPrintable(word));
    }
    return options;
}

// ---- The literal Replace All, written out plainly, as the reference ----

bool isWord(QChar c)
{
    // Only ASCII digits, ASCII letters and underscore count as word characters; a Cyrillic letter
    // next to a hit does not spoil a whole-word match, as the "Cyrillic neighbours" row expects.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

bool sameText(const QString &a, const QString &b, bool matchCase)
{
    // With matchCase the texts must be equal; otherwise both are upper-cased through the 1251
    // page, so "привет" and "ПРИВЕТ" compare equal.
    return matchCase ? a == b : page1251().toUpper(a) == page1251().toUpper(b);
}

// Tries every start from `from` on and returns the first where the text matches and, for a
// whole-word search, neither neighbour is a word character; an empty find text or a start past n -
// m gives -1. Example: "XHIMEM HIMEM", find "himem", word, ignoring case: start 1 matches but 'X'
// precedes it, so it goes on to 7.
qsizetype plainForward(
    const QString &text, const QString &find, qsizetype from, bool word, bool matchCase)
{
    const qsizetype n = text.size();
    const qsizetype m = find.size();
    if (m == 0)
        return -1;
    // The bound p + m <= n stops before a match would run off the end, so mid never returns a
    // short piece.
    for (qsizetype p = from; p + m <= n; ++p) {
        if (!sameText(text.mid(p, m), find, matchCase))
            continue;
        if (word && ((p > 0 && isWord(text[p - 1])) || (p + m < n && isWord(text[p + m]))))
            continue;
        return p;
    }
    return -1;
}

// Reverses the text character by character, which lets plainBackward reuse the forward search.
QString reversed(const QString &s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

// `from` counts characters back from the end. A hit at r in the reversed text covers n - r - m to
// n - r in the original, and the whole-word test looks at the same two neighbours either way.
// Example: "abcabc", find "abc", from 0: the reversed search hits at 0, giving 6 - 0 - 3 = 3.
qsizetype plainBackward(
    const QString &text, const QString &find, qsizetype from, bool word, bool matchCase)
{
    const qsizetype r = plainForward(reversed(text), reversed(find), from, word, matchCase);
    return r < 0 ? -1 : text.size() - r - find.size();
}

// What Replace All should leave behind: the text, the selection as start and length, and how many
// not-found reports it made, which the test compares with the number of boxes.
struct Outcome {
    QString text;
    int selStart;
    int selLength;
    int reports;
};

// Replace All as a chain of searches and replacements; a backward search never looks
// at or past the start of the last replacement.
Outcome literalReplaceAll(
    QString text, int s, int l, const QString &find, const QString &with, TFindOptions options)
{
    // The three flags are read once; the search and replaceSelection lambdas below share them
    // together with text, s, l and reports by reference.
    const bool down = options.contains(frDown);
    const bool word = options.contains(frWholeWord);
    const bool matchCase = options.contains(frMatchCase);
    int reports = 0;
    // skip is 0 only with the caret at 0 and nothing selected; otherwise a search starts one
    // character past the selection start, so "aa" in "aaa" is found at 0 and then at 1. A failed
    // search adds a report and leaves s and l as they were.
    auto search = [&](std::optional<int> limit) {
        const qsizetype n = text.size();
        const int skip = (s == 0 && l == 0) ? 0 : 1;
        qsizetype p;
        if (down) {
            p = plainForward(text, find, s + skip, word, matchCase);
        } else {
            // For a backward search a hit must end at or before s - skip. Example: "abcabc" with
            // the caret at 6 gives a = 1, so the last "abc" is skipped and the hit is 0.
            qsizetype a = n - s + skip;
            // The limit raises a so that a hit must also end at or before the start of the last
            // replacement; the whole-word test may still look at a replaced character beside it.
            if (limit)
                a = std::max<qsizetype>(a, n - *limit);
            p = plainBackward(text, find, a, word, matchCase);
        }
        if (p < 0) {
            ++reports;
        } else {
            s = int(p);
            l = int(find.size());
        }
    };
    // Replaces only when the selection is exactly the find text under the case rule, without any
    // whole-word test; afterwards the caret sits after the inserted text with nothing selected.
    // Returning false ends the chain.
    auto replaceSelection = [&] {
        if (!sameText(text.mid(s, l), find, matchCase) || l != find.size())
            return false;
        text.replace(s, l, with);
        s += int(with.size());
        l = 0;
        return true;
    };
    // With nothing selected Replace All first searches; a selection that is not the find text gets
    // no search and no report, as the "selection differs, no search" row expects.
    if (l < 1)
        search(std::nullopt);
    if (l >= 1) {
        // insertedAt keeps where the replacement began, because replaceSelection moves s past it.
        // Trace "aaaa", find "a", with "b", down: a hit at 0 gives "baaa" with the caret at 1; the
        // search starts at 2 and gives "baba" with the caret at 3; the search from 4 fails, making
        // one report.
        int insertedAt = s;
        bool replaced = replaceSelection();
        // After a failed search l is 0, so replaceSelection fails for any non-empty find text and
        // the loop ends with that search's single report.
        while (replaced) {
            search(down ? std::nullopt : std::optional<int>(insertedAt));
            insertedAt = s;
            replaced = replaceSelection();
        }
    }
    return {text, s, l, reports};
}

} // namespace

using Check = std::function<void(Rig &)>;
// Registers the std::function type so properties_data can store write and check steps as QTest
// data columns.
Q_DECLARE_METATYPE(Check)

class TestFindReplace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findNext_data();
    void findNext();
    void overlappingHitsOneAfterAnother();
    void dosPageFoldsCyrillicCase();
    void hitsAcrossTheGap_data();
    void hitsAcrossTheGap();
    void findNextFarFromTheCaret_data();
    void findNextFarFromTheCaret();
    void searchesAgreeWithThePlainOne_data();
    void searchesAgreeWithThePlainOne();
    void replaceAllKeepsLinesAndUndoes_data();
    void replaceAllKeepsLinesAndUndoes();
    void replace_data();
    void replace();
    void replaceAllMatchesTheStepByStepChain();
    void notFoundBox_data();
    void notFoundBox();
    void withoutDialogs();
    void keepText_data();
    void keepText();
    void syncResetsTheDialogs();
    void defaults();
    void properties_data();
    void properties();
    void removedEditControlStopsEverything();
};

// Each row loads a text with a selection, presses Find Next with the options and expects the hit's
// start, or -1 when nothing is found; empty options search upward.
void TestFindReplace::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("hit"); // -1: not found

    const QString cyr = QString::fromUtf8("я");
    QTest::newRow("caret at 0 finds at 0") << "abc"
                                           << "a" << 0 << 0 << "down" << 0;
    // With the caret at 1 and nothing selected the search starts at 2, so the "ab" at 1 is passed
    // over and the one at 4 is found.
    QTest::newRow("caret at k skips k") << "xab ab"
                                        << "ab" << 1 << 0 << "down" << 4;
    QTest::newRow("caret before k reaches k") << "xab ab"
                                              << "ab" << 0 << 0 << "down" << 1;
    QTest::newRow("caret at the end forward") << "abc"
                                              << "c" << 3 << 0 << "down" << -1;
    QTest::newRow("line break is one char") << "a\nb"
                                            << "b" << 0 << 0 << "down" << 2;
    QTest::newRow("empty find text") << "abc"
                                     << "" << 0 << 0 << "down" << -1;
    // With the caret at 6 a backward hit must end by 5, so the last "abc" is skipped and the first
    // is found.
    QTest::newRow("backward from the end skips the last") << "abcabc"
                                                          << "abc" << 6 << 0 << "" << 0;
    QTest::newRow("backward after a hit, adjacent") << "abcabc"
                                                    << "abc" << 3 << 3 << "" << -1;
    // The selection starts at 4, so the hit must end by 3, and "abc" at 0 ends there.
    QTest::newRow("backward after a hit, apart") << "abc abc"
                                                 << "abc" << 4 << 3 << "" << 0;
    QTest::newRow("backward at 0") << "abc"
                                   << "a" << 0 << 0 << "" << -1;
    QTest::newRow("backward at 0 selected") << "abc"
                                            << "a" << 0 << 1 << "" << -1;
    QTest::newRow("match case") << "DEVICE=A\nDevice=B"
                                << "Device" << 0 << 0 << "down case" << 9;
    QTest::newRow("ignoring case") << "DEVICE=A\nDevice=B"
                                   << "Device" << 0 << 0 << "down" << 0;
    // Case folding of Cyrillic comes from the 1251 page.
    QTest::newRow("ignoring case, national")
        << QString::fromUtf8("x привет") << QString::fromUtf8("ПРИВЕТ") << 0 << 0 << "down" << 2;
    QTest::newRow("match case backward") << "Device DEVICE"
                                         << "Device" << 13 << 0 << "case" << 0;
    QTest::newRow("word: alone") << "HIMEM"
                                 << "HIMEM" << 0 << 0 << "down word" << 0;
    QTest::newRow("word: HIMEM.SYS") << "HIMEM.SYS"
                                     << "HIMEM" << 0 << 0 << "down word" << 0;
    QTest::newRow("word: =HIMEM") << "=HIMEM"
                                  << "HIMEM" << 0 << 0 << "down word" << 1;
    QTest::newRow("word: HIMEMX") << "HIMEMX"
                                  << "HIMEM" << 0 << 0 << "down word" << -1;
    QTest::newRow("word: XHIMEM") << "XHIMEM"
                                  << "HIMEM" << 0 << 0 << "down word" << -1;
    QTest::newRow("word: _HIMEM") << "_HIMEM"
                                  << "HIMEM" << 0 << 0 << "down word" << -1;
    QTest::newRow("word: Cyrillic neighbours")
        << cyr + "HIMEM" + cyr << "HIMEM" << 0 << 0 << "down word" << 1;
    QTest::newRow("word: goes on past a rejected one") << "XHIMEM HIMEM"
                                                       << "himem" << 0 << 0 << "down word" << 7;
    // Going up, "HIMEMX" is the nearer hit but fails the word test, so the search goes on to 0.
    QTest::newRow("word backward: goes on past a rejected one")
        << "HIMEM HIMEMX"
        << "HIMEM" << 12 << 0 << "word" << 0;
    QTest::newRow("case: goes on past a rejected one, backward") << "ab xab Ab"
                                                                 << "ab" << 9 << 0 << "case" << 4;
}

// A CONFIG.SYS in the Russian DOS page: the letters are folded as that page reads them,
// where the Windows page sees other characters in the same bytes.
void TestFindReplace::dosPageFoldsCyrillicCase()
{
    // FindMatcher is given the find text, whole word, match case and a code page, and searches
    // bytes in that page, returning byte offsets. "rem " puts the first hit at 4; starting at 5
    // passes it and reaches 12; backward from the end finds the last at 20. The same bytes read as
    // the 1251 page hold other characters, so nothing is found.
    const CodePage &cp866 = CodePage::get(866);
    const QByteArray text = cp866.encode(QString::fromUtf8("rem ПРИВЕТ, Привет, привет"));
    const FindMatcher folding(QString::fromUtf8("привет"), false, false, cp866);
    QCOMPARE(folding.forward(QByteArrayView(text), 0), 4);
    QCOMPARE(folding.forward(QByteArrayView(text), 5), 12);
    QCOMPARE(folding.backward(QByteArrayView(text), text.size()), 20);
    const FindMatcher exact(QString::fromUtf8("Привет"), false, true, cp866);
    QCOMPARE(exact.forward(QByteArrayView(text), 0), 12);
    const FindMatcher windowsPage(QString::fromUtf8("привет"), false, false, page1251());
    QCOMPARE(windowsPage.forward(QByteArrayView(text), 0), -1);
}

// Nothing else stands between pressing Find Next and the result: a hit selects exactly the find
// text and fires OnFind once with no box, a miss leaves the selection, shows one box and fires
// OnNotFound once, and the text never changes.
void TestFindReplace::findNext()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, options);
    QFETCH(int, hit);

    Rig rig;
    rig.countFinds();
    rig.edit.load(text, selStart, selLength);
    rig.find->find = find;
    rig.find->press(frFindNext, parseOptions(options));

    if (hit < 0) {
        QCOMPARE(rig.edit.start, selStart);
        QCOMPARE(rig.edit.length, selLength);
        QCOMPARE(rig.found, 0);
        QCOMPARE(rig.boxes.size(), 1);
        QCOMPARE(rig.notFound, 1);
    } else {
        QCOMPARE(rig.edit.start, hit);
        QCOMPARE(rig.edit.length, find.size());
        QCOMPARE(rig.found, 1);
        QVERIFY(rig.boxes.isEmpty());
    }
    QCOMPARE(rig.edit.value(), text);
}

// A box is recorded as -1; each press starts one past the current selection's start, so the
// overlapping hits at 0 and 1 are both found before the third press fails.
void TestFindReplace::overlappingHitsOneAfterAnother()
{
    Rig rig;
    rig.edit.load("aaa", 0, 0);
    rig.find->find = "aa";
    QList<int> hits;
    for (int i = 0; i < 3; ++i) {
        rig.find->press(frFindNext, {frDown});
        hits << (rig.boxes.isEmpty() ? rig.edit.start : -1);
    }
    QCOMPARE(hits, QList<int>({0, 1, -1}));
}

// caret is the selection start afterwards; reports is both the number of boxes and of OnNotFound
// calls; onReplace says whether OnReplace fired once.
void TestFindReplace::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret"); // nothing selected afterwards, unless unchanged
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("onReplace");

    // A single Replace with nothing selected finds the first "device" and replaces it at once,
    // leaving the caret after "disk" at 2 + 4 = 6.
    QTest::newRow("nothing selected: found and replaced at once")
        << "a device, a device" << 0 << 0 << "device"
        << "disk"
        << "down" << false << "a disk, a device" << 6 << 0 << true;
    QTest::newRow("again: the following one")
        << "a disk, a device" << 6 << 0 << "device"
        << "disk"
        << "down" << false << "a disk, a disk" << 14 << 0 << true;
    QTest::newRow("selection differs in case, ignoring case")
        << "device=x" << 0 << 6 << "DEVICE"
        << "DEV"
        << "down" << false << "DEV=x" << 3 << 0 << true;
    // With match case the selection is not the find text, so the text stays, yet OnReplace still
    // fires once.
    QTest::newRow("selection differs in case, match case: left alone")
        << "device=x" << 0 << 6 << "DEVICE"
        << "DEV"
        << "down case" << false << "device=x" << 0 << 0 << true;
    // The selected "device" is replaced although inside "devices", giving "disks" with the caret
    // at 4.
    QTest::newRow("no whole-word test on the selection")
        << "devices" << 0 << 6 << "device"
        << "disk"
        << "down word" << false << "disks" << 4 << 0 << true;
    QTest::newRow("nothing found: no OnReplace") << "xyz" << 0 << 0 << "a"
                                                 << "b"
                                                 << "down" << false << "xyz" << 0 << 1 << false;
    QTest::newRow("all: aaaa") << "aaaa" << 0 << 0 << "a"
                               << "b"
                               << "down" << true << "baba" << 3 << 1 << true;
    QTest::newRow("all: a b a b") << "a b a b" << 0 << 0 << "a"
                                  << "c"
                                  << "down" << true << "c b c b" << 5 << 1 << true;
    QTest::newRow("all: selection differs, no search") << "abc" << 0 << 1 << "b"
                                                       << "x"
                                                       << "down" << true << "abc" << 0 << 0 << true;
    QTest::newRow("all: nothing found") << "xyz" << 0 << 0 << "a"
                                        << "b"
                                        << "down" << true << "xyz" << 0 << 1 << false;
    // The caret stays at 0 with nothing selected after the first removal, so the next search
    // starts at 0 again: "aXaXa" becomes "XaXa", then "XXa" with the caret at 1, then "XX" with
    // the caret at 2.
    QTest::newRow("all: removing, caret stays at 0") << "aXaXa" << 0 << 0 << "a"
                                                     << ""
                                                     << "down" << true << "XX" << 2 << 1 << true;
    QTest::newRow("all: removing whole words at 0")
        << "a a ab" << 0 << 0 << "a"
        << ""
        << "down word" << true << "  ab" << 1 << 1 << true;
    QTest::newRow("all: whole word") << "a ab a" << 0 << 0 << "a"
                                     << "c"
                                     << "down word" << true << "c ab c" << 6 << 1 << true;
    QTest::newRow("all: match case") << "aAa" << 0 << 0 << "a"
                                     << "b"
                                     << "down case" << true << "bAb" << 3 << 1 << true;
    // The selected "a" at 6 is replaced first; the backward search must end by 6 and finds 2,
    // giving "x b x b" with the caret at 3.
    QTest::newRow("all backward") << "x a x a" << 6 << 1 << "a"
                                  << "b"
                                  << "" << true << "x b x b" << 3 << 1 << true;
    // The caret at 5 skips the last "a" and hits 2; the limit then keeps the next search out of
    // the inserted "aa", so it goes to 0 and the text becomes "aa aa a".
    QTest::newRow("all backward, replacement holds the find text")
        << "a a a" << 5 << 0 << "a"
        << "aa"
        << "" << true << "aa aa a" << 2 << 1 << true;
    // Each replacement starts one earlier than the last, at 3, 2, 1 and 0, and the limit keeps
    // each search out of what was just inserted, so eight "a" remain with the caret at 2.
    QTest::newRow("all backward, replacement is the find text twice, adjacent")
        << "aaaa" << 3 << 1 << "a"
        << "aa"
        << "" << true << "aaaaaaaa" << 2 << 1 << true;
    // After "a" at 1 becomes "-", the "a" at 0 has a non-word neighbour and is replaced too.
    QTest::newRow("all backward, whole word sees the replacement")
        << "aa" << 1 << 1 << "a"
        << "-"
        << "word" << true << "--" << 1 << 1 << true;
    // "_" is a word character, so the "a" at 0 beside it fails the word test and Replace All stops
    // with one report.
    QTest::newRow("all backward, whole word rejects next to the replacement")
        << "aa" << 1 << 1 << "a"
        << "_"
        << "word" << true << "a_" << 2 << 1 << true;
}

// Presses Replace or Replace All on the Replace dialog and checks the text, the caret, the boxes
// and their wording, OnReplace and that the whole operation is at most one edit for Undo.
void TestFindReplace::replace()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(QString, options);
    QFETCH(bool, all);
    QFETCH(QString, result);
    QFETCH(int, caret);
    QFETCH(int, reports);
    QFETCH(bool, onReplace);

    Rig rig;
    rig.edit.load(text, selStart, selLength);
    rig.replace->find = find;
    rig.replace->replace = with;
    rig.replace->press(all ? frReplaceAll : frReplace, parseOptions(options));

    QCOMPARE(rig.edit.value(), result);
    // When nothing changed the selection may stay where it was, so the original start is accepted
    // as well as the caret column.
    if (result == text) {
        QVERIFY(rig.edit.start == selStart || rig.edit.start == caret);
    } else {
        QCOMPARE(rig.edit.start, caret);
        QCOMPARE(rig.edit.length, 0);
    }
    QCOMPARE(rig.boxes.size(), reports);
    QCOMPARE(rig.notFound, reports);
    for (const Box &box : rig.boxes) {
        QCOMPARE(box.caption, "Replace");
        QCOMPARE(box.text, "Search string '" + find + "' not found");
    }
    QCOMPARE(rig.replaced, onReplace ? 1 : 0);
    QVERIFY(rig.edit.edits <= 1); // one edit for Undo
}

// Random cases compared with literalReplaceAll. The alphabet mixes case pairs, a space, an
// underscore (a word character) and a Cyrillic case pair; the selection may be empty or run up to
// the end of the text.
void TestFindReplace::replaceAllMatchesTheStepByStepChain()
{
    const QString alphabet = QString::fromUtf8("aAb _яЯ");
    // A fixed seed makes every round the same on each run, so a reported case can be run again.
    QRandomGenerator random(20240611);
    auto randomText = [&](int minLength, int maxLength) {
        QString s;
        const int length = random.bounded(minLength, maxLength + 1);
        for (int i = 0; i < length; ++i)
            s += alphabet[random.bounded(int(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        // Every fourth text is long enough for the 16-byte scans of the byte search.
        const QString text = randomText(0, round % 4 == 0 ? 70 : 12);
        const QString find = randomText(1, 3);
        const QString with = randomText(0, 3);
        const int s = random.bounded(int(text.size()) + 1);
        // The length is bounded by size - s, so the selection never runs past the text.
        const int l = random.bounded(2) ? 0 : random.bounded(int(text.size()) - s + 1);
        TFindOptions options{frReplaceAll};
        // Down is chosen half the time, match case one time in four and whole word one time in
        // three.
        options.set(frDown, random.bounded(2)).set(frMatchCase, random.bounded(4) == 0);
        options.set(frWholeWord, random.bounded(3) == 0);
        const Outcome expected = literalReplaceAll(text, s, l, find, with, options);

        // An OnFind handler must see every hit, so Replace All then goes step by step.
        for (const bool watched : {false, true}) {
            // A fresh Rig for each pass, so boxes and counters start empty; both passes must give
            // the reference's text, selection and report count.
            Rig rig;
            if (watched)
                rig.countFinds();
            rig.edit.load(text, s, l);
            rig.replace->find = find;
            rig.replace->replace = with;
            rig.replace->press(frReplaceAll, options);
            const QString what = QStringLiteral("'%1' (%2,%3) '%4'->'%5' opts %6 watched %7")
                                     .arg(text)
                                     .arg(s)
                                     .arg(l)
                                     .arg(find, with)
                                     .arg(options.bits())
                                     .arg(watched);
            if (rig.edit.value() != expected.text || rig.edit.start != expected.selStart
                || rig.edit.length != expected.selLength || rig.boxes.size() != expected.reports)
                QFAIL(qPrintable(
                    what + " gave '" + rig.edit.value() + "' instead of '" + expected.text + "'"));
        }
    }
}

// owned is what the fake box records about its owner; the last row calls FindNext before any
// dialog has been shown and expects false.
void TestFindReplace::notFoundBox_data()
{
    QTest::addColumn<bool>("fromReplaceDialog");
    QTest::addColumn<bool>("viaFindNext");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("owned");
    QTest::newRow("Find dialog") << false << false << "Find" << true;
    QTest::newRow("Replace dialog's Find Next") << true << false << "Replace" << true;
    QTest::newRow("Find next before any search") << false << true << "Find" << false;
}

// execute shows the dialog before the search; with no search ever made FindNext looks for an empty
// text and reports it as ''.
void TestFindReplace::notFoundBox()
{
    QFETCH(bool, fromReplaceDialog);
    QFETCH(bool, viaFindNext);
    QFETCH(QString, caption);
    QFETCH(bool, owned);

    Rig rig;
    rig.edit.load("text", 0, 0);
    if (viaFindNext) {
        rig.component.FindNext();
        QCOMPARE(rig.boxes.size(), 1);
        QCOMPARE(rig.boxes[0].text, "Search string '' not found");
    } else {
        FakeDialog *dialog = fromReplaceDialog ? rig.replace : rig.find;
        dialog->execute();
        dialog->find = "zz";
        dialog->press(frFindNext, {frDown});
        QCOMPARE(rig.boxes.size(), 1);
        QCOMPARE(rig.boxes[0].text, "Search string 'zz' not found");
    }
    QCOMPARE(rig.boxes[0].caption, caption);
    QCOMPARE(rig.boxes[0].owned, owned);
}

// With ShowDialogs off, Find searches the stored text at once without opening a dialog; "dos"
// matches "Dos" because case is ignored.
void TestFindReplace::withoutDialogs()
{
    Rig rig;
    rig.component.setFindText("dos");
    rig.component.setShowDialogs(false);
    rig.edit.load("Dos=high", 0, 0);
    rig.component.Find();
    QVERIFY(!rig.find->open);
    QCOMPARE(rig.edit.start, 0);
    QCOMPARE(rig.edit.length, 3);

    // Nothing more: OnNotFound, but no box.
    rig.component.Find();
    QCOMPARE(rig.notFound, 1);
    QVERIFY(rig.boxes.isEmpty());

    // Replace uses the stored texts and options.
    rig.component.setReplaceText("DOS");
    rig.edit.load("dos dos", 0, 0);
    rig.component.setOptions({frDown, frReplaceAll});
    rig.component.Replace();
    QVERIFY(!rig.replace->open);
    QCOMPARE(rig.edit.value(), "DOS DOS");
}

void TestFindReplace::keepText_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept") << true;
    QTest::newRow("not kept") << false;
}

// After a search from the Find dialog, the stored texts are the dialog texts only when KeepText is
// on; otherwise the earlier stored ones remain.
void TestFindReplace::keepText()
{
    QFETCH(bool, keep);
    Rig rig;
    rig.component.setKeepText(keep);
    rig.component.setFindText("old");
    rig.component.setReplaceText("older");
    rig.edit.load("a new text", 0, 0);
    rig.replace->replace = "newer";
    rig.find->find = "new";
    rig.find->press(frFindNext, {frDown});

    rig.component.setShowDialogs(false); // read the stored texts
    QCOMPARE(rig.component.FindText(), keep ? "new" : "old");
    QCOMPARE(rig.component.ReplaceText(), keep ? "newer" : "older");
}

// Opening Replace copies the Find dialog's text and position. Closing it resets both dialogs'
// options and the Replace dialog's find text to the stored ones, so options chosen in a dialog do
// not stay.
void TestFindReplace::syncResetsTheDialogs()
{
    Rig rig;
    rig.edit.load("one two", 0, 0);
    rig.component.Find();
    rig.find->find = "two";
    rig.find->pos = QPoint(40, 50);
    rig.find->press(frFindNext, {frMatchCase}); // the user chose Up and Match case

    rig.component.Replace();
    QVERIFY(rig.replace->open);
    QCOMPARE(rig.replace->find, "two");
    QCOMPARE(rig.replace->pos, QPoint(40, 50));
    rig.replace->find = "typed only here";
    rig.replace->opts = {frWholeWord};
    rig.replace->requestClose();

    const TFindOptions stored{frDown, frShowHelp};
    QCOMPARE(rig.replace->find, "two");
    QCOMPARE(rig.replace->opts, stored);
    QCOMPARE(rig.find->opts, stored);
    QCOMPARE(rig.component.Options(), stored);

    // Find next searches for the Find dialog's text with the stored options.
    rig.edit.load("two one two", 0, 0);
    rig.component.FindNext();
    QCOMPARE(rig.edit.start, 0);
    rig.component.FindNext();
    QCOMPARE(rig.edit.start, 8);
}

// Rig(false) leaves the component as constructed: no edit control, empty texts, dialogs shown, 3D
// on, help context 0 and no dialogs yet.
void TestFindReplace::defaults()
{
    Rig rig(false);
    TFindReplace &c = rig.component;
    QCOMPARE(c.Options(), TFindOptions());
    QVERIFY(!c.EditControl());
    QCOMPARE(c.FindText(), QString());
    QVERIFY(!c.KeepText());
    QCOMPARE(c.ReplaceText(), QString());
    QVERIFY(c.ShowDialogs());
    QVERIFY(c.Ctl3D());
    QCOMPARE(c.HelpContext(), 0);
    QVERIFY(!c.FindDialog());
    QVERIFY(!c.ReplaceDialog());

    // Writing Options creates both dialogs, as new ones with the stored settings.
    c.setOptions({frShowHelp});
    QVERIFY(rig.find && rig.replace);
    // Both new dialogs get the written options and the position (-1, -1).
    for (FakeDialog *dialog : {rig.find, rig.replace}) {
        QCOMPARE(dialog->opts, TFindOptions({frShowHelp}));
        QCOMPARE(dialog->pos, QPoint(-1, -1));
    }
}

// Each row's write step runs on a fresh Rig before its check step; most checks also show that
// reading a property returns what was typed into a dialog.
void TestFindReplace::properties_data()
{
    QTest::addColumn<Check>("write");
    QTest::addColumn<Check>("check");

    QTest::newRow("Ctl3D reaches both dialogs")
        << Check([](Rig &r) { r.component.setCtl3D(false); }) << Check([](Rig &r) {
               QVERIFY(!r.find->threeD && !r.replace->threeD && !r.component.Ctl3D());
           });
    QTest::newRow("HelpContext reaches both dialogs")
        << Check([](Rig &r) { r.component.setHelpContext(7); }) << Check([](Rig &r) {
               QCOMPARE(r.find->help, 7);
               QCOMPARE(r.replace->help, 7);
               r.find->help = 9;
               QCOMPARE(r.component.HelpContext(), 9); // read from the Find dialog
           });
    QTest::newRow("FindText reaches both dialogs")
        << Check([](Rig &r) { r.component.setFindText("abc"); }) << Check([](Rig &r) {
               QCOMPARE(r.find->find, "abc");
               QCOMPARE(r.replace->find, "abc");
               r.find->find = "typed";
               QCOMPARE(r.component.FindText(), "typed");
           });
    QTest::newRow("ReplaceText reaches the Replace dialog")
        << Check([](Rig &r) { r.component.setReplaceText("xyz"); }) << Check([](Rig &r) {
               QCOMPARE(r.replace->replace, "xyz");
               r.replace->replace = "typed";
               QCOMPARE(r.component.ReplaceText(), "typed");
           });
    QTest::newRow("Options are the Find dialog's current ones")
        << Check([](Rig &r) { r.component.setOptions({frMatchCase}); }) << Check([](Rig &r) {
               QCOMPARE(r.replace->opts, TFindOptions({frMatchCase}));
               r.find->opts = {frWholeWord};
               QCOMPARE(r.component.Options(), TFindOptions({frWholeWord}));
           });
    QTest::newRow("ShowDialogs false closes open dialogs") << Check([](Rig &r) {
        r.component.Find();
        r.component.Replace();
        r.component.setShowDialogs(false);
    }) << Check([](Rig &r) { QVERIFY(!r.find->open && !r.replace->open); });
    QTest::newRow("KeepText is stored") << Check([](Rig &r) { r.component.setKeepText(false); })
                                        << Check([](Rig &r) { QVERIFY(!r.component.KeepText()); });
}

// Runs the row's write step, then its check step, on the same Rig.
void TestFindReplace::properties()
{
    QFETCH(Check, write);
    QFETCH(Check, check);
    Rig rig;
    write(rig);
    check(rig);
}

// Once the edit control is destroyed the component reports none, and from then on nothing reaches
// the handlers or the boxes.
void TestFindReplace::removedEditControlStopsEverything()
{
    Rig rig;
    auto edit = std::make_unique<DocumentEditControl>();
    rig.component.setEditControl(edit.get());
    QCOMPARE(rig.component.EditControl(), edit.get());
    int shown = 0;
    rig.component.OnShow = [&](FindDialogControl *) { ++shown; };
    edit.reset();
    QVERIFY(!rig.component.EditControl());

    rig.component.Find();
    rig.component.FindNext();
    // Marking the dialog closed makes execute a fresh show, which would fire OnShow if an edit
    // control were set.
    rig.find->open = false;
    rig.find->execute(); // the dialog's own show: no event without an edit control
    rig.find->press(frFindNext, {frDown});
    QCOMPARE(shown, 0);
    QVERIFY(rig.boxes.isEmpty());
    QCOMPARE(rig.notFound, 0);
}

// d runs from -3 to 1, so the three-letter hit ends at the split, crosses it by one or two
// characters, starts at it, or starts one past it.
void TestFindReplace::hitsAcrossTheGap_data()
{
    // The document holds its text in two pieces, split where it was last edited; hits
    // placed across the split must be found as a search of one piece finds them. "glued"
    // puts a letter beside the first hit (after it going down, before it going up) so
    // that a whole-word search has to go on to the next one.
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("glued");
    for (int gap : {16384, 40000}) {
        for (int d = -3; d <= 1; ++d) {
            const QString at = QString::number(gap + d);
            QTest::newRow(qPrintable("down " + at)) << gap << gap + d << "down" << false;
            QTest::newRow(qPrintable("down word glued " + at))
                << gap << gap + d << "down word" << true;
            QTest::newRow(qPrintable("up " + at)) << gap << gap + d << "" << false;
            QTest::newRow(qPrintable("up word glued " + at)) << gap << gap + d << "word" << true;
        }
    }
}

void TestFindReplace::hitsAcrossTheGap()
{
    QFETCH(int, gap);
    QFETCH(int, at);
    QFETCH(QString, options);
    QFETCH(bool, glued);
    // A capital "Abc" is placed at `at`, since no row matches case, and a plain "abc" 1000
    // characters on in the search direction.
    QString text(70000, QLatin1Char('.'));
    text.replace(at, 3, QStringLiteral("Abc"));
    const bool down = options.contains("down");
    // The 'z' goes right after the hit when searching down and right before it when searching up,
    // so only a whole-word search rejects it.
    if (glued)
        text[down ? at + 3 : at - 1] = QLatin1Char('z');
    const int other = down ? at + 1000 : at - 1000;
    text.replace(other, 3, QStringLiteral("abc"));
    Rig rig;
    // The caret starts at the far end from the hits: 0 going down, the text's end going up.
    rig.edit.load(text, down ? 0 : int(text.size()), 0);
    // An edit that changes nothing leaves the split at its place.
    QVERIFY(rig.edit.document().replace(gap, 0, {}));
    // The first piece being gap long shows the split is where the row asked.
    QCOMPARE(rig.edit.document().all().first.size(), gap);
    rig.component.setOptions(parseOptions(options));
    rig.component.setFindText(QStringLiteral("abc"));
    rig.component.FindNext();
    // The text holds no other "abc", so the hit is known from how it was made.
    QCOMPARE(rig.edit.start, glued ? other : at);
    QCOMPARE(rig.edit.length, 3);
}

void TestFindReplace::findNextFarFromTheCaret_data()
{
    // One 'Q' in a long run of 'a': searches that read the text piece by piece must not
    // mistake one piece for another of the same length. Lengths and carets chosen so that
    // successive pieces are equally long are among them.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("down");
    QTest::newRow("down, 32771, caret 1") << 32771 << 32761 << 1 << true;
    QTest::newRow("down, 32772, caret 1") << 32772 << 32761 << 1 << true;
    QTest::newRow("down, 32770, caret 0") << 32770 << 32769 << 0 << true;
    QTest::newRow("down, 98307, caret 1") << 98307 << 98300 << 1 << true;
    QTest::newRow("up, 32770, caret at the end") << 32770 << 5 << 32770 << false;
    QTest::newRow("up, 32771, caret at the end") << 32771 << 5 << 32771 << false;
    QTest::newRow("up, 32771, caret before the end") << 32771 << 0 << 32770 << false;
}

// The one 'Q' must be selected from the row's caret in one FindNext, with no box.
void TestFindReplace::findNextFarFromTheCaret()
{
    QFETCH(int, length);
    QFETCH(int, at);
    QFETCH(int, caret);
    QFETCH(bool, down);
    QString text(length, QLatin1Char('a'));
    text[at] = QLatin1Char('Q');
    Rig rig;
    rig.edit.load(text, caret, 0);
    rig.component.setFindText(QStringLiteral("Q"));
    rig.component.setOptions(down ? TFindOptions{frDown} : TFindOptions{});
    rig.component.FindNext();
    QVERIFY(rig.boxes.isEmpty());
    QCOMPARE(rig.edit.start, at);
    QCOMPARE(rig.edit.length, 1);
}

void TestFindReplace::searchesAgreeWithThePlainOne_data()
{
    // Patterns whose first letter is the commonest of the text, in either case; a text
    // that holds the pattern's rarest letters everywhere, so that a search comparing at
    // its rarest letters must fall back to a scan that stays linear; and a pattern longer
    // than the part of it that is looked at to choose those letters.
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("options");
    const QString latin = QStringLiteral("eEeE tTn_d");
    const QString cyrillic = QString::fromUtf8("оОоО рРтт ");
    for (const QString &options : {QStringLiteral(""), QStringLiteral("case"),
             QStringLiteral("word"), QStringLiteral("case word")}) {
        QTest::newRow(qPrintable("common first letter " + options)) << latin << "ete" << options;
        QTest::newRow(qPrintable("one letter " + options)) << latin << "E" << options;
        QTest::newRow(qPrintable("Cyrillic " + options))
            << cyrillic << QString::fromUtf8("Орт") << options;
        QTest::newRow(qPrintable("rare letters everywhere " + options))
            << QStringLiteral("aaaaaaab") << "aaab" << options;
    }
    QTest::newRow("longer than the letters chosen from")
        << QStringLiteral("ab") << QString(70, QLatin1Char('a')) + "b"
        << "";
}

// FindMatcher forward and backward from many places of random texts split in two pieces,
// against the plain search of every place.
void TestFindReplace::searchesAgreeWithThePlainOne()
{
    QFETCH(QString, alphabet);
    QFETCH(QString, find);
    QFETCH(QString, options);
    const bool word = options.contains("word");
    const bool matchCase = options.contains("case");
    QRandomGenerator random(quint32(qHash(find) ^ qHash(options)));
    for (int round = 0; round < 60; ++round) {
        QString text;
        const int length = random.bounded(1, 400);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        // The 1251 page has one byte per character here, so byte offsets equal character offsets
        // and the matcher's results compare directly with plainForward.
        const QByteArray bytes = TextDocument::toPage(text, page1251());
        const qsizetype split = random.bounded(int(bytes.size()) + 1);
        const FindMatcher::Pieces pieces{
            QByteArrayView(bytes).first(split), QByteArrayView(bytes).sliced(split)};
        // Each round checks the two-piece forward and backward searches and a ForwardScan over the
        // whole text against the plain search.
        const FindMatcher matcher(find, word, matchCase, page1251());
        // One run of searches over the whole text, as Replace All makes them.
        FindMatcher::ForwardScan scan(matcher, bytes);
        for (int k = 0; k < 8; ++k) {
            const qsizetype at = random.bounded(int(bytes.size()) + 1);
            const qsizetype n = text.size();
            const qsizetype expected = plainForward(text, find, at, word, matchCase);
            QCOMPARE(matcher.forward(pieces, at), expected);
            QCOMPARE(scan.next(at), expected);
            QCOMPARE(
                matcher.backward(pieces, at), plainBackward(text, find, n - at, word, matchCase));
            if (QTest::currentTestFailed()) {
                qWarning("round %d, text '%s', split %lld, at %lld", round, qPrintable(text),
                    qint64(split), qint64(at));
                return;
            }
        }
    }
}

// Three kinds of line break, each with four find and replacement pairs; "lines joined" removes
// every LF, including the one in CR LF.
void TestFindReplace::replaceAllKeepsLinesAndUndoes_data()
{
    // Files with each kind of line break, Replace All of words with and without line
    // breaks in what is found and what replaces it, with the text in two pieces.
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    const std::pair<const char *, QByteArray> breaks[]
        = {{"CR LF", "\r\n"}, {"bare CR", "\r"}, {"LF", "\n"}};
    for (const auto &[name, lineBreak] : breaks) {
        const QString kind = QString::fromLatin1(name);
        QTest::newRow(qPrintable(kind + ", word for word")) << lineBreak << "needle"
                                                            << "pin";
        QTest::newRow(qPrintable(kind + ", a line break in")) << lineBreak << "needle"
                                                              << "p\nn";
        QTest::newRow(qPrintable(kind + ", a line break out")) << lineBreak << "le\nne"
                                                               << "_";
        QTest::newRow(qPrintable(kind + ", lines joined")) << lineBreak << "\n"
                                                           << "";
    }
}

void TestFindReplace::replaceAllKeepsLinesAndUndoes()
{
    QFETCH(QByteArray, lineBreak);
    QFETCH(QString, find);
    QFETCH(QString, with);
    // Capitalised "NEEDLE" stays untouched under match case, and "need", "le" and "ne" form near
    // misses and, across line breaks, the "le\nne" hits.
    const char *const words[] = {"needle", "need", "le", "ne", "x", "NEEDLE"};
    QRandomGenerator random(quint32(qHash(lineBreak) ^ qHash(find)));
    for (int round = 0; round < 40; ++round) {
        QByteArray file;
        const int count = random.bounded(0, 300);
        for (int i = 0; i < count; ++i) {
            file += words[random.bounded(int(std::size(words)))];
            file += random.bounded(3) == 0 ? lineBreak : QByteArray(" ");
        }
        LineReader reader;
        reader.begin(file.size());
        reader.append(file);
        LineText lines = reader.take();
        // The bytes are copied before lines is moved into the document, so the original is kept
        // for the undo comparison.
        const QByteArray original = lines.bytes;
        Rig rig;
        TextDocument &document = rig.edit.textDocument;
        QVERIFY(document.setLines(std::move(lines)));
        // An edit that changes nothing leaves the text in two pieces, split there.
        QVERIFY(document.replace(random.bounded(int(original.size()) + 1), 0, {}));
        // Caret at 0 with nothing selected, as the reference starts, so the first search also
        // looks at offset 0.
        rig.edit.start = rig.edit.length = 0;
        // The file holds ASCII only, so Latin-1 gives one character per byte and the reference
        // text lines up with the document bytes.
        const Outcome expected = literalReplaceAll(QString::fromLatin1(original), 0, 0, find, with,
            TFindOptions{frReplaceAll, frDown, frMatchCase});
        rig.replace->find = find;
        rig.replace->replace = with;
        rig.replace->press(frReplaceAll, {frDown, frMatchCase});
        QCOMPARE(rig.edit.value(), expected.text);
        // The line index is the places of the line breaks, after the edit and its undo.
        for (const bool undone : {false, true}) {
            if (undone)
                QVERIFY(document.undo());
            const QByteArray bytes = document.bytes();
            if (undone)
                QCOMPARE(bytes, original);
            // Only LF counts toward the line count, and each line must start one byte after the
            // previous LF, both after Replace All and after its undo, which must restore the
            // original bytes.
            QCOMPARE(document.lineCount(), bytes.count('\n') + 1);
            qsizetype start = 0;
            for (qsizetype line = 0; line < document.lineCount(); ++line) {
                QCOMPARE(document.lineStart(line), start);
                start = bytes.indexOf('\n', start) + 1;
            }
        }
        if (QTest::currentTestFailed()) {
            qWarning("round %d: '%s'", round, original.constData());
            return;
        }
    }
}

// Runs the test class without starting a GUI application.
QTEST_GUILESS_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
