// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/printlayout.h"

#include <QStringList>
#include <QTest>

namespace {

// A page 200 units wide and 100 high. Letters are 10 wide, '!' is 1 wide and '#' is
// 250 wide (wider than the page); every run is 12 high, so a printed line advances 14
// and an empty one 12. Tab stops lie every 80.
class FakeCanvas : public PrintCanvas {
public:
    // Each draw is recorded as "x,y:text" and each page break as "page", in call order, so a test
    // can compare a whole layout as one list.
    QStringList operations;
    // Mutable because measure is const; it sums the length of every run measured, which
    // longLinePrintsWhole uses to bound how much text the layout measures.
    mutable qint64 measuredCharacters = 0;

    // A run's width is the sum of its characters' widths, e.g. "ab!" measures 10 + 10 + 1 = 21,
    // and its height is always 12.
    Extent measure(const QString &run) const override
    {
        measuredCharacters += run.size();
        int width = 0;
        for (QChar c : run)
            width += c == u'!' ? 1 : c == u'#' ? 250 : 10;
        return {width, 12};
    }
    void draw(int x, int y, const QString &run) override
    {
        operations.append(QStringLiteral("%1,%2:%3").arg(x).arg(y).arg(run));
    }
    int characterHeight() const override { return 12; }
    int averageCharacterWidth() const override { return 10; }
    int pageWidth() const override { return 200; }
    int pageHeight() const override { return 100; }
    void newPage() override { operations.append(QStringLiteral("page")); }
};

QStringList repeated(const QString &line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

// Builds a PrintLayout over the canvas and feeds it the lines by index; the result is the canvas's
// record of draws and page breaks.
QStringList print(FakeCanvas &canvas, const QStringList &lines)
{
    PrintLayout layout(canvas);
    layout.printDocument(int(lines.size()), [&](int i) { return lines.value(i); });
    return canvas.operations;
}

} // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void longLinePrintsWhole();
};

void TestPrintLayout::layout_data()
{
    QTest::addColumn<QStringList>("lines"); // the editor's lines
    QTest::addColumn<QStringList>("expected"); // draws as "x,y:text", and page breaks

    // Six one-letter lines print at y 0, 14, 28, 42, 56 and 70, so a seventh would start at 84.
    const QStringList sixLines = repeated(QStringLiteral("x"), 6);
    QStringList sixDrawn;
    for (int i = 0; i < 6; ++i)
        sixDrawn.append(QStringLiteral("0,%1:x").arg(14 * i));

    QTest::newRow("empty document: one empty page") << QStringList{""} << QStringList{};
    QTest::newRow("initial document: one empty page") << QStringList{"", ""} << QStringList{};
    QTest::newRow("tab at the start") << QStringList{"\tab"} << QStringList{"80,0:ab"};
    // The text before the tab is 7 × 10 + 8 × 1 = 78 wide, two short of the first stop at 80.
    QTest::newRow("tab at T - 2 goes to T")
        << QStringList{"aaaaaaa!!!!!!!!\tb"} << QStringList{"0,0:aaaaaaa!!!!!!!!", "80,0:b"};
    // One more '!' makes it 79 wide, and the tab then goes on to the stop at 160.
    QTest::newRow("tab at T - 1 goes to 2T")
        << QStringList{"aaaaaaa!!!!!!!!!\tb"} << QStringList{"0,0:aaaaaaa!!!!!!!!!", "160,0:b"};
    // Seventeen letters are 170 wide, and the next stop, 240, lies past the 200-wide page.
    QTest::newRow("tab beyond the page ends the line")
        << QStringList{"aaaaaaaaaaaaaaaaa\tb"} << QStringList{"0,0:aaaaaaaaaaaaaaaaa", "0,14:b"};
    // Twenty letters fill the 200 width; the other five, 50 wide, start the next line, and the tab
    // takes "b" to 80.
    QTest::newRow("too wide line continues on the next line")
        << QStringList{QString(25, u'a') + "\tb"}
        << QStringList{"0,0:" + QString(20, u'a'), "0,14:aaaaa", "80,14:b"};
    QTest::newRow("form feed mid-line")
        << QStringList{"ab\fcd", "e"} << QStringList{"0,0:ab", "page", "0,0:cd", "0,14:e"};
    // "cd" carries on at x 20, right after the 20-wide "ab", on the same line.
    QTest::newRow("carriage return does nothing more")
        << QStringList{"ab\rcd"} << QStringList{"0,0:ab", "20,0:cd"};
    QTest::newRow("line feed ends the line")
        << QStringList{"ab\ncd"} << QStringList{"0,0:ab", "0,14:cd"};
    // The empty first line moves y by 12, not by the 14 of a printed line.
    QTest::newRow("empty line advances by the character height")
        << QStringList{"", "x"} << QStringList{"0,12:x"};
    QTest::newRow("page break once y passes PH - 2A")
        << sixLines + QStringList{"y"} << sixDrawn + QStringList{"page", "0,0:y"};
    QTest::newRow("a full last page sends no blank sheet") << sixLines << sixDrawn;
    QTest::newRow("final empty line not printed") << sixLines + QStringList{""} << sixDrawn;
    // The empty line after the break still advances 12 on the new page before "y" is drawn.
    QTest::newRow("an empty line after a full page starts it")
        << sixLines + QStringList{"", "y"} << sixDrawn + QStringList{"page", "0,12:y"};
    // Each '#' (250 wide) is drawn alone, and the letters on either side of it get lines of their
    // own too.
    QTest::newRow("character wider than the page gets a line of its own")
        << QStringList{"a#b", "#"} << QStringList{"0,0:a", "0,14:#", "0,28:b", "0,42:#"};
}

void TestPrintLayout::layout()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    FakeCanvas canvas;
    QCOMPARE(print(canvas, lines), expected);
}

// A line far longer than the editor's 4,096 characters is printed whole, and breaking
// it costs a few measurements per printed line, not one per character.
void TestPrintLayout::longLinePrintsWhole()
{
    FakeCanvas canvas;
    // At 20 letters a line the text takes 500 printed lines; at six lines a page that is 83 full
    // pages and two lines on an 84th, hence 500 / 6 = 83 page breaks.
    const QString line(10000, u'a');
    print(canvas, {line});
    QString drawn;
    for (const QString &operation : std::as_const(canvas.operations)) {
        // Only draws carry text; the part after the first ':' is the run, and the line itself
        // holds no ':'.
        if (operation != QStringLiteral("page"))
            drawn += operation.section(u':', 1);
    }
    QCOMPARE(drawn, line);
    QCOMPARE(canvas.operations.count(QStringLiteral("page")), 500 / 6);
    // The bound is 200,000 characters, while measuring the rest of the line once per printed line
    // would cost 10,000 + 9,980 + ... + 20, about 2.5 million; the count is printed if the check
    // fails.
    QVERIFY2(canvas.measuredCharacters < 20 * line.size(),
        qPrintable(QString::number(canvas.measuredCharacters)));
}

// The fake canvas needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
