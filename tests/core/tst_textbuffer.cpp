// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textbuffer.h"

#include <QByteArrayView>
#include <QRandomGenerator>
#include <QTest>

using Kind = TextBuffer::EditKind;

// Qt Test runs every private slot as a test function, and a slot with a _data partner runs once
// for each row added there, reading that row's columns through QFETCH.
class TestTextBuffer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void againstPlainBytes_data();
    void againstPlainBytes();
    void lines_data();
    void lines();
    void undoRuns_data();
    void undoRuns();
    void replaceAllAndItsUndo_data();
    void replaceAllAndItsUndo();
    void piecesSplitAtTheGap();
};

namespace {

// Every expected fact is derived from the model split on '\n', so n breaks give n+1 lines; "ab\n"
// has two lines, the second empty and starting at 3. The buffer must then agree on the byte
// length, bytes, equality, line count, longest line, each line's start and length, lineOf at each
// line's ends, and the spans that forEachLine reports.
void checkSame(const TextBuffer &buffer, const QByteArray &model)
{
    QCOMPARE(buffer.length(), model.size());
    QCOMPARE(buffer.all().toByteArray(), model);
    QVERIFY(buffer.equals(model));
    const QList<QByteArray> lines = model.split('\n');
    QCOMPARE(buffer.lineCount(), lines.size());
    qsizetype longest = 0;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        // The strict comparison keeps the earliest of equally long lines, so for "ab\ncd"
        // longestLine must be 0, not 1.
        if (lines[line].size() > lines[longest].size())
            longest = line;
    }
    QCOMPARE(buffer.longestLine(), longest);
    qsizetype start = 0;
    QList<qsizetype> starts;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        QCOMPARE(buffer.lineStart(line), start);
        QCOMPARE(buffer.lineLength(line), lines[line].size());
        // A line's end offset, just before its break or at the text's end, still maps to that
        // line: in "ab\ncd", lineOf(2) is 0 and lineOf(3) is 1.
        QCOMPARE(buffer.lineOf(start), line);
        QCOMPARE(buffer.lineOf(start + lines[line].size()), line);
        starts.append(start);
        // Skip the line and its single break byte: after "ab" the next line starts at 3.
        start += lines[line].size() + 1;
    }
    // The walk over the line index, whole and from a line in the middle on both sides of
    // the index's gap.
    for (const qsizetype first : {qsizetype(0), lines.size() / 3}) {
        qsizetype next = first;
        buffer.forEachLine(first, lines.size(), [&](qsizetype line, qsizetype from, qsizetype to) {
            QCOMPARE(line, next++);
            QCOMPARE(from, starts[line]);
            // The reported end stops before the line's break.
            QCOMPARE(to, starts[line] + lines[line].size());
        });
        // Reaching lines.size() shows that every line from first onward was visited once, in
        // order.
        QCOMPARE(next, lines.size());
    }
}

// Returns 0 to maxLength bytes. Each pick from 0 to 9 gives a break for 0 or 1 (20%), a random
// byte for 2, and 'd' to 'j' for 3 to 9.
QByteArray randomText(QRandomGenerator &random, int maxLength)
{
    // Mostly short words and breaks, with bytes of every value now and then.
    QByteArray text;
    const int n = random.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i) {
        const int pick = random.bounded(10);
        text.append(pick < 2 ? '\n' : pick < 3 ? char(random.bounded(256)) : char('a' + pick));
    }
    return text;
}

} // namespace

void TestTextBuffer::againstPlainBytes_data()
{
    // Twelve fixed seeds, so a failing sequence replays exactly. Each row is named after its seed.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void TestTextBuffer::againstPlainBytes()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TextBuffer buffer;
    QByteArray model = randomText(random, 300);
    buffer.setBytes(model);
    // The model as it was before the most recent record, so each undo is checked by swapping the
    // two.
    QByteArray beforeRecord;
    bool canUndo = false;
    for (int step = 0; step < 400; ++step) {
        // 0 to 5 is one replace, 6 and 7 are Replace All, and 8 and 9 are an undo once there is
        // something to undo.
        const int op = random.bounded(10);
        if (op < 6) {
            const qsizetype start = random.bounded(int(model.size() + 1));
            // At most a quarter of what lies after start, so the removal never passes the end:
            // with size 100 and start 60 it is 0 to 10.
            const qsizetype remove = random.bounded(int(model.size() - start + 1)) / 4;
            const QByteArray text = randomText(random, op == 0 ? 40 : 4);
            const Kind kind = Kind(random.bounded(4));
            // A break before each edit keeps it a record of its own whatever its kind, so one undo
            // reverses exactly it and beforeRecord stays correct.
            buffer.breakUndoRun();
            beforeRecord = model;
            model.replace(start, remove, text);
            buffer.replace(start, remove, text, kind);
            canUndo = true;
        } else if (op < 8) {
            QList<TextBuffer::Range> ranges;
            QList<QByteArray> texts;
            // One text for every range, as Replace All makes: with a break, or without
            // one, when the line index is only shifted.
            const QByteArray shared = random.bounded(2) ? "xy\n" : "xy";
            for (qsizetype at = 0; at < model.size();) {
                // Each range starts at or after at and lies within a fifth of the remaining text.
                // The next one starts at least one byte past its end, so the ranges increase and
                // never touch.
                const qsizetype start = at + random.bounded(int(model.size() - at + 1)) / 3;
                const qsizetype length = random.bounded(int(model.size() - start + 1)) / 5;
                ranges.append({start, length});
                texts.append(op == 6 ? randomText(random, 3) : shared);
                at = start + length + 1;
            }
            beforeRecord = model;
            model.clear();
            qsizetype from = 0;
            for (qsizetype i = 0; i < ranges.size(); ++i) {
                // The expected text keeps the bytes between ranges and puts each range's text in
                // its place, then adds the tail after the last range.
                model += beforeRecord.mid(from, ranges[i].start - from) + texts[i];
                from = ranges[i].start + ranges[i].length;
            }
            model += beforeRecord.mid(from);
            buffer.replaceRanges({ranges.constData(), size_t(ranges.size())},
                [&texts](qsizetype i) { return QByteArrayView(texts[i]); });
            canUndo = true;
        } else if (canUndo) {
            buffer.undo();
            // Undo reverses the record, and swapping lets a later undo check the redo the same
            // way.
            std::swap(model, beforeRecord);
        }
        QCOMPARE(buffer.canUndo(), canUndo);
        checkSame(buffer, model);
        // The first failure ends the run and prints seed, step and op, so that it can be replayed.
        if (QTest::currentTestFailed()) {
            qWarning("seed %u, step %d, op %d", seed, step, op);
            return;
        }
    }
}

void TestTextBuffer::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<qsizetype>>("starts");
    // Even an empty text has one line, starting at 0.
    QTest::newRow("empty") << QByteArray() << QList<qsizetype>{0};
    QTest::newRow("one break") << QByteArray("\n") << QList<qsizetype>{0, 1};
    QTest::newRow("no final break") << QByteArray("ab\ncd") << QList<qsizetype>{0, 3};
    QTest::newRow("breaks in a row") << QByteArray("\n\n\n") << QList<qsizetype>{0, 1, 2, 3};
    // The length is given because the literal holds a NUL, which counts as an ordinary byte, not a
    // break.
    QTest::newRow("NUL is a character") << QByteArray("a\0\nb", 4) << QList<qsizetype>{0, 3};
}

void TestTextBuffer::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<qsizetype>, starts);
    TextBuffer buffer;
    buffer.setBytes(text);
    QCOMPARE(buffer.lineCount(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        QCOMPARE(buffer.lineStart(i), starts[i]);
    // Loading with setBytes leaves nothing to undo.
    QVERIFY(!buffer.canUndo());
}

void TestTextBuffer::undoRuns_data()
{
    // Steps: "t<pos>:<text>" types, "b<pos>" is a Backspace removing the byte before pos,
    // "d<pos>" a Delete of the byte at pos, "o<pos>:<text>" any other insertion,
    // "m" a caret move between edits.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("steps");
    // The bytes after one undo: the starting text when every step joined one record.
    QTest::addColumn<QByteArray>("afterUndo");
    // Typing at 2, 3 and 4 each continues right where the last insertion ended, so one undo
    // removes "xyz".
    QTest::newRow("typing run is one record")
        << QByteArray("ab") << QStringList{"t2:x", "t3:y", "t4:z"} << QByteArray("ab");
    QTest::newRow("a caret move splits typing")
        << QByteArray("ab") << QStringList{"t2:x", "m", "t3:y"} << QByteArray("abx");
    // The second insertion at 0 does not continue at 3, so it opens a new record and only "y" is
    // undone.
    QTest::newRow("typing elsewhere splits")
        << QByteArray("ab") << QStringList{"t2:x", "t0:y"} << QByteArray("abx");
    // Backspace at 4, 3 and 2 removes d, c and b leftward as one record.
    QTest::newRow("backspace run")
        << QByteArray("abcd") << QStringList{"b4", "b3", "b2"} << QByteArray("abcd");
    // Delete at 1 three times removes b, c and d without moving, as one record.
    QTest::newRow("delete run") << QByteArray("abcd") << QStringList{"d1", "d1", "d1"}
                                << QByteArray("abcd");
    QTest::newRow("typing then backspace are two records")
        << QByteArray("ab") << QStringList{"t2:x", "b3"} << QByteArray("abx");
    QTest::newRow("a paste after typing is its own record")
        << QByteArray("ab") << QStringList{"t2:2", "m", "o3:pasted"} << QByteArray("ab2");
    QTest::newRow("other edits never join")
        << QByteArray("ab") << QStringList{"o2:x", "o3:y"} << QByteArray("abx");
}

void TestTextBuffer::undoRuns()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, afterUndo);
    TextBuffer buffer;
    buffer.setBytes(text);
    for (const QString &step : steps) {
        // Dropping the letter and splitting on ':' gives the position and optional text. For "m",
        // value(0) is empty and converts to 0, and value(1) falls back to an empty string.
        const QStringList parts = step.mid(1).split(':');
        const qsizetype pos = parts.value(0).toLongLong();
        const QByteArray arg = parts.value(1).toLatin1();
        switch (step.at(0).toLatin1()) {
        case 't':
            buffer.replace(pos, 0, arg, Kind::Typing);
            break;
        case 'b':
            // Backspace at pos removes the byte before it, at pos - 1.
            buffer.replace(pos - 1, 1, {}, Kind::Backspace);
            break;
        case 'd':
            buffer.replace(pos, 1, {}, Kind::Delete);
            break;
        case 'o':
            buffer.replace(pos, 0, arg, Kind::Other);
            break;
        case 'm':
            buffer.breakUndoRun();
            break;
        }
    }
    const QByteArray edited = buffer.bytes();
    buffer.undo();
    QCOMPARE(buffer.bytes(), afterUndo);
    // Undo right after undo puts the edit back.
    buffer.undo();
    QCOMPARE(buffer.bytes(), edited);
}

void TestTextBuffer::replaceAllAndItsUndo_data()
{
    // Replace All as the find component makes it: ranges of one length over a random
    // text, the first given a text of its own and the others one shared text. The
    // text shrinks, grows, keeps its length, or does each in turn, so it moves towards
    // its start, towards its end, or into a new array.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("rest");
    // Each row gives the text size, the length of every range, the first range's text and the
    // shared text of the others.
    QTest::newRow("shorter") << 3000 << 4 << QByteArray("ab") << QByteArray("ab");
    QTest::newRow("longer") << 3000 << 2 << QByteArray("abcd") << QByteArray("abcd");
    QTest::newRow("as long") << 3000 << 3 << QByteArray("xyz") << QByteArray("xyz");
    QTest::newRow("nothing for each") << 3000 << 3 << QByteArray() << QByteArray();
    QTest::newRow("insertions") << 3000 << 0 << QByteArray("+") << QByteArray("+");
    QTest::newRow("longer first, shorter rest")
        << 3000 << 3 << QByteArray(40, 'L') << QByteArray("s");
    QTest::newRow("shorter first, longer rest") << 3000 << 3 << QByteArray() << QByteArray("four");
    QTest::newRow("shorter, with breaks") << 3000 << 5 << QByteArray("\n") << QByteArray("a\nb");
    QTest::newRow("longer, with breaks") << 3000 << 1 << QByteArray("\n\n") << QByteArray("a\nb");
    // Shrinking by most of a large text gives the room back.
    QTest::newRow("a large text, mostly removed") << 1000000 << 8 << QByteArray() << QByteArray();
}

void TestTextBuffer::replaceAllAndItsUndo()
{
    QFETCH(int, size);
    QFETCH(int, length);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, rest);
    // Seeding from size and length fixes each row's text and ranges.
    QRandomGenerator random(size + length);
    QByteArray text;
    // Grows by up to 60 bytes at a time, so the text can end slightly longer than size.
    while (text.size() < size)
        text += randomText(random, 60);
    for (const bool gapInside : {false, true}) {
        TextBuffer buffer;
        buffer.setBytes(text);
        QByteArray before = text;
        if (gapInside) {
            // The gap in the middle, with the bytes after it at the array's end.
            buffer.replace(size / 2, 1, "gap");
            before.replace(size / 2, 1, "gap");
        }
        std::vector<TextBuffer::Range> ranges;
        QByteArray after;
        qsizetype from = 0;
        // Starts at 0, 1 or 2. Each next start adds length + 1 plus 0 to 2*length + 1, leaving a
        // gap of 1 to 2*length + 2 bytes: 1 to 10 for length 4.
        for (qsizetype at = random.bounded(3); at + length <= before.size();
             at += length + 1 + random.bounded(2 * length + 2)) {
            ranges.push_back({at, length});
            after += before.mid(from, at - from) + (ranges.size() == 1 ? first : rest);
            from = at + length;
        }
        after += before.mid(from);
        const auto textOf = [&](qsizetype i) { return QByteArrayView(i == 0 ? first : rest); };
        buffer.replaceRanges(ranges, textOf);
        checkSame(buffer, after);
        // The record tells where each text lies now and what it replaced.
        const std::span<const TextBuffer::Range> filled = buffer.lastEditRanges();
        QCOMPARE(filled.size(), ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i) {
            QCOMPARE(buffer.copy(filled[i].start, filled[i].length), textOf(qsizetype(i)));
            QCOMPARE(buffer.lastEditRemoved(qsizetype(i)),
                QByteArrayView(before).sliced(ranges[i].start, ranges[i].length));
        }
        buffer.undo();
        checkSame(buffer, before);
        buffer.undo();
        checkSame(buffer, after);
        // An edit after it, where the gap was left, and its undo.
        buffer.replace(buffer.length() / 3, 2, "\nnew");
        QByteArray edited = after;
        edited.replace(after.size() / 3, 2, "\nnew");
        checkSame(buffer, edited);
        buffer.undo();
        checkSame(buffer, after);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestTextBuffer::piecesSplitAtTheGap()
{
    TextBuffer buffer;
    buffer.setBytes("0123456789");
    // Inserting at 5 gives "01234ab56789" and leaves the inserted bytes in the middle of the
    // storage.
    buffer.replace(5, 0, "ab");
    // The second argument is a length: six bytes from 3 take "34" and "56" from either side of the
    // insertion.
    const TextBuffer::Pieces across = buffer.range(3, 6);
    QCOMPARE(across.toByteArray(), QByteArray("34ab56"));
    // A range past the end is clipped: the 12 bytes hold only offsets 8 to 11, which are "6789".
    QCOMPARE(buffer.range(8, 100).toByteArray(), QByteArray("6789"));
    // A negative start becomes 0 and the length of 3 is kept, giving "012".
    QCOMPARE(buffer.range(-5, 3).toByteArray(), QByteArray("012"));
    QCOMPARE(buffer.at(5), 'a');
    // Offset 7 is past the two inserted bytes, so it reads the original '5'.
    QCOMPARE(buffer.at(7), '5');
}

// Builds main without any QApplication object.
QTEST_APPLESS_MAIN(TestTextBuffer)
#include "tst_textbuffer.moc"
