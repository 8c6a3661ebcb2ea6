// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/codepage.h"
#include "core/text/textdocument.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <new>

// Allocations through operator new fail once this many more have been made (-1: never),
// so that an edit can be made to run out of memory at each of its steps in turn.
static int g_allocationsLeft = -1;

void *operator new(std::size_t size)
{
    if (g_allocationsLeft == 0)
        throw std::bad_alloc();
    if (g_allocationsLeft > 0)
        --g_allocationsLeft;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

using Kind = TextDocument::EditKind;
using Edit = std::function<bool(TextDocument &)>;
Q_DECLARE_METATYPE(Edit)

namespace {

// A watcher that keeps its own copy of the text from the change notices alone, as a
// view that draws only what changed would.
struct Watcher {
    QByteArray copy;
    int notices = 0;
    bool linesTold = true;
    // The ranges of an edit of many lie in its span in increasing order, and when they
    // are told to move no line, none brings a line break and the lines stay as many.
    bool rangesTold = true;

    explicit Watcher(TextDocument &document)
        : copy(document.bytes())
    {
        QObject::connect(
            &document, &TextDocument::changed, [this, &document](const TextDocument::Change &c) {
                ++notices;
                const QByteArray inserted = document.copy(c.start, c.insertedLength);
                const bool breaks
                    = copy.mid(c.start, c.removedLength).contains('\n') || inserted.contains('\n');
                linesTold = linesTold && (c.linesChanged || !breaks);
                const qsizetype linesBefore = copy.count('\n');
                copy.replace(c.start, c.removedLength, inserted);
                qsizetype from = c.start;
                for (const TextDocument::Range &r : c.ranges) {
                    rangesTold = rangesTold && r.start >= from
                        && r.start + r.length <= c.start + c.insertedLength
                        && (c.rangesMovedLines || !copy.mid(r.start, r.length).contains('\n'));
                    from = r.start + r.length;
                }
                if (!c.ranges.empty() && !c.rangesMovedLines)
                    rangesTold = rangesTold && copy.count('\n') == linesBefore;
            });
    }
};

QByteArray randomText(QRandomGenerator &random, int maxLength)
{
    QByteArray text;
    const int n = random.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i) {
        const int pick = random.bounded(8);
        text.append(pick == 0 ? '\n' : pick == 1 ? char(random.bounded(256)) : char('a' + pick));
    }
    return text;
}

// Ranges over text with textOf giving each one's new bytes, and the text they make.
struct RangeEdit {
    std::vector<TextDocument::Range> ranges;
    QList<QByteArray> texts;
    QByteArray result;

    bool apply(TextDocument &document) const
    {
        return document.replaceRanges(
            ranges, [this](qsizetype i) { return QByteArrayView(texts[i]); });
    }
};

RangeEdit randomRanges(QRandomGenerator &random, const QByteArray &text)
{
    RangeEdit edit;
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype start = at + random.bounded(int(text.size() - at + 1)) / 3;
        const qsizetype length = random.bounded(int(text.size() - start + 1)) / 5;
        edit.ranges.push_back({start, length});
        edit.texts.append(randomText(random, 3));
        edit.result += text.mid(from, start - from) + edit.texts.last();
        from = start + length;
        at = from + 1;
    }
    edit.result += text.mid(from);
    return edit;
}

} // namespace

class TestTextDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsUndoAndNotices_data();
    void editsUndoAndNotices();
    void capacityRefusesWholeEdits_data();
    void capacityRefusesWholeEdits();
    void outOfMemoryChangesNothing_data();
    void outOfMemoryChangesNothing();
    void badRangesAreRefused();
    void codePageChangeIsTold();
};

void TestTextDocument::editsUndoAndNotices_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

// Random edits, Replace All, undo and loads: undo reverses the most recent edit and undo
// right after undo puts it back; every change advances the revision once and is told
// exactly; every edit, undo included, sets the modified flag, and a load leaves it.
void TestTextDocument::editsUndoAndNotices()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TextDocument document(CodePage::get(1252));
    document.setBytes(randomText(random, 200));
    Watcher watcher(document);
    QByteArray model = document.bytes();
    QByteArray beforeRecord;
    bool canUndo = false;
    for (int step = 0; step < 300; ++step) {
        const int op = random.bounded(12);
        const quint64 revision = document.revision();
        const int notices = watcher.notices;
        document.setModified(random.bounded(2));
        const bool modifiedBefore = document.modified();
        bool edit = true;
        if (op < 6) {
            const qsizetype start = random.bounded(int(model.size() + 1));
            const qsizetype remove = random.bounded(int(model.size() - start + 1)) / 4;
            const QByteArray text = randomText(random, op == 0 ? 30 : 3);
            if (random.bounded(3) == 0)
                document.breakUndoRun();
            QVERIFY(document.replace(start, remove, text, Kind(random.bounded(4))));
            model.replace(start, remove, text);
            // Where the record starts depends on the run it joined: undo checked below.
            canUndo = false;
        } else if (op < 8) {
            const RangeEdit ranges = randomRanges(random, model);
            QVERIFY(ranges.apply(document));
            beforeRecord = model;
            model = ranges.result;
            canUndo = true;
        } else if (op < 11) {
            if (canUndo) {
                QVERIFY(document.undo());
                std::swap(model, beforeRecord);
            } else {
                // The record may be a run of several edits: undo and redo it.
                const QByteArray edited = document.bytes();
                const bool had = document.canUndo();
                document.undo();
                document.undo();
                QCOMPARE(document.bytes(), edited);
                QCOMPARE(document.canUndo(), had);
                edit = had;
                if (had)
                    QCOMPARE(watcher.notices, notices + 2);
            }
        } else {
            model = randomText(random, 100);
            QVERIFY(document.setBytes(model));
            QVERIFY(!document.canUndo());
            edit = false;
            canUndo = false;
        }
        QCOMPARE(document.bytes(), model);
        QCOMPARE(watcher.copy, model);
        QVERIFY(watcher.linesTold);
        QVERIFY(watcher.rangesTold);
        QCOMPARE(document.revision(), revision + quint64(watcher.notices - notices));
        QCOMPARE(document.modified(), edit || modifiedBefore);
        if (QTest::currentTestFailed()) {
            qWarning("seed %u, step %d, op %d", seed, step, op);
            return;
        }
    }
}

void TestTextDocument::capacityRefusesWholeEdits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("accepted");
    // The document holds "abcd" with capacity 6, after an edit that undo would reverse.
    QTest::newRow("typing to the capacity")
        << Edit([](TextDocument &d) { return d.replace(4, 0, "ef", Kind::Typing); }) << true;
    QTest::newRow("typing past it")
        << Edit([](TextDocument &d) { return d.replace(4, 0, "efg", Kind::Typing); }) << false;
    QTest::newRow("a replacement that does not grow")
        << Edit([](TextDocument &d) { return d.replace(0, 3, "xyz"); }) << true;
    QTest::newRow("Replace All to the capacity") << Edit([](TextDocument &d) {
        const TextDocument::Range ranges[] = {{0, 1}, {2, 1}};
        return d.replaceRanges(ranges, [](qsizetype) { return QByteArrayView("xx"); });
    }) << true;
    QTest::newRow("Replace All past it by one") << Edit([](TextDocument &d) {
        const TextDocument::Range ranges[] = {{0, 1}, {2, 1}};
        return d.replaceRanges(ranges, [](qsizetype) { return QByteArrayView("xxx"); });
    }) << false;
    QTest::newRow("loading past it")
        << Edit([](TextDocument &d) { return d.setBytes("1234567"); }) << false;
    QTest::newRow("loading LineText past it") << Edit([](TextDocument &d) {
        return d.setLines({"12\n4567", {2}});
    }) << false;
}

void TestTextDocument::capacityRefusesWholeEdits()
{
    QFETCH(Edit, edit);
    QFETCH(bool, accepted);
    TextDocument document(CodePage::get(1252));
    document.setBytes("abd");
    document.replace(2, 0, "c");
    document.setModified(false);
    document.setCapacity(6);
    Watcher watcher(document);
    const quint64 revision = document.revision();

    QCOMPARE(edit(document), accepted);
    if (accepted) {
        QCOMPARE(watcher.notices, 1);
        QVERIFY(document.length() <= 6);
        return;
    }
    QCOMPARE(document.bytes(), QByteArray("abcd"));
    QCOMPARE(document.revision(), revision);
    QCOMPARE(watcher.notices, 0);
    QVERIFY(!document.modified());
    // The edit before is still the one undo reverses.
    QVERIFY(document.undo());
    QCOMPARE(document.bytes(), QByteArray("abd"));
}

void TestTextDocument::outOfMemoryChangesNothing_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("after");
    // The document holds "one\ntwo" after typing "o" at its end.
    QTest::newRow("typing that joins the run")
        << Edit([](TextDocument &d) { return d.replace(7, 0, "x\ny", Kind::Typing); })
        << QByteArray("one\ntwox\ny");
    QTest::newRow("a paste of many lines")
        << Edit([](TextDocument &d) { return d.replace(0, 2, QByteArray(5000, '\n')); })
        << QByteArray(5000, '\n') + "e\ntwo";
    QTest::newRow("Replace All") << Edit([](TextDocument &d) {
        const TextDocument::Range ranges[] = {{0, 1}, {4, 1}};
        return d.replaceRanges(ranges, [](qsizetype) { return QByteArrayView("[]\n"); });
    }) << QByteArray("[]\nne\n[]\nwo");
    QTest::newRow("undo") << Edit([](TextDocument &d) { return d.undo().has_value(); })
                          << QByteArray("one\ntw");
}

// Each allocation of the edit fails in turn: until one attempt goes through, every
// attempt leaves the text, its lines, its undo record and its flag as they were.
void TestTextDocument::outOfMemoryChangesNothing()
{
    QFETCH(Edit, edit);
    QFETCH(QByteArray, after);
    TextDocument document(CodePage::get(1252));
    document.setBytes("one\ntw");
    document.replace(6, 0, "o", Kind::Typing);
    document.setModified(false);
    Watcher watcher(document);
    const quint64 revision = document.revision();
    bool done = false;
    int refused = 0;
    for (int allowed = 0; !done && allowed < 200; ++allowed) {
        g_allocationsLeft = allowed;
        try {
            done = edit(document);
        } catch (const std::bad_alloc &) {
            g_allocationsLeft = -1;
            QFAIL("an edit let running out of memory through");
        }
        g_allocationsLeft = -1;
        if (done)
            break;
        ++refused;
        QCOMPARE(document.bytes(), QByteArray("one\ntwo"));
        QCOMPARE(document.lineCount(), 2);
        QCOMPARE(document.lineStart(1), 4);
        QCOMPARE(document.revision(), revision);
        QCOMPARE(watcher.notices, 0);
        QVERIFY(!document.modified());
    }
    QVERIFY(done);
    QVERIFY(refused > 0); // the edit did need memory, and was refused without it
    QCOMPARE(document.bytes(), after);
    QCOMPARE(watcher.copy, after);
    QVERIFY(document.modified());
    // Undo puts back what the edit changed, and undo again redoes it.
    QVERIFY(document.undo());
    QVERIFY(document.undo());
    QCOMPARE(document.bytes(), after);
}

void TestTextDocument::badRangesAreRefused()
{
    TextDocument document(CodePage::get(1252));
    document.setBytes("abcdef");
    const auto with = [](qsizetype) { return QByteArrayView("x"); };
    const TextDocument::Range overlapping[] = {{0, 3}, {2, 1}};
    const TextDocument::Range backwards[] = {{4, 1}, {1, 1}};
    const TextDocument::Range pastTheEnd[] = {{5, 2}};
    using Ranges = std::span<const TextDocument::Range>;
    for (const Ranges ranges : {Ranges(overlapping), Ranges(backwards), Ranges(pastTheEnd)})
        QVERIFY(!document.replaceRanges(ranges, with));
    QCOMPARE(document.bytes(), QByteArray("abcdef"));
    QVERIFY(!document.modified());
}

void TestTextDocument::codePageChangeIsTold()
{
    TextDocument document(CodePage::get(1252));
    document.setBytes("\xc0\n");
    int told = 0;
    QObject::connect(&document, &TextDocument::codePageChanged, [&told] { ++told; });
    const quint64 revision = document.revision();
    document.setCodePage(CodePage::get(1251));
    QCOMPARE(told, 1);
    QVERIFY(document.revision() > revision);
    QCOMPARE(document.bytes(), QByteArray("\xc0\n"));
    QCOMPARE(document.text(), QString::fromUtf8("А\n"));
    document.setCodePage(CodePage::get(1251));
    QCOMPARE(told, 1);
    QVERIFY(!document.modified());
}

QTEST_GUILESS_MAIN(TestTextDocument)
#include "tst_textdocument.moc"
