#include "codepage.h"
#include "documentfile.h"
#include "tmemo.h"
#include "uitestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

// The editor keeps the document's bytes in step with every change so that saving need not
// read the whole text back; whatever the edit, they must equal the widget's own text.
class TestMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileBytesFollowEveryEdit_data();
    void fileBytesFollowEveryEdit();
    void textTheWidgetWouldChangeIsReadBack();
    void fontChangeIsNoEdit();

private:
    static QString randomText(QRandomGenerator &random, int maxLength);
};

QString TestMemo::randomText(QRandomGenerator &random, int maxLength)
{
    static const QString pieces[] = {"a", "b", "ab", " ", "\n", "\n\n", "\r\n", "\t",
        QString(QChar(0x00A0)), QString(QChar(CodePage::NulSymbol)), QString::fromUtf8("Ж"),
        QString::fromUtf8("ё"), QString::fromUtf8("☺"), "HIMEM.SYS"};
    QString text;
    const int length = random.bounded(maxLength + 1);
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

void TestMemo::fileBytesFollowEveryEdit_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TestMemo::fileBytesFollowEveryEdit()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const CodePage &page = CodePage::get(1251);
    TMemo memo(page);
    memo.resize(300, 200);
    memo.show();
    memo.setFocus();
    memo.setText(QString("first\nsecond\n"));
    for (int step = 0; step < 120; ++step) {
        const int size = memo.document()->characterCount() - 1;
        const int at = random.bounded(size + 1);
        const int length = random.bounded(size - at + 1);
        QString what;
        switch (random.bounded(9)) {
        case 0:
            what = "replace selection";
            memo.setSelStart(at);
            memo.setSelLength(length);
            memo.replaceSel(randomText(random, 6));
            break;
        case 1:
            what = "type";
            memo.setSelStart(at);
            QTest::keyClicks(&memo, "xy");
            QTest::keyClick(&memo, Qt::Key_Return);
            QTest::keyClick(&memo, Qt::Key_Backspace);
            QTest::keyClick(&memo, Qt::Key_Delete);
            break;
        case 2:
            what = "paste";
            QApplication::clipboard()->setText(randomText(random, 8));
            memo.setSelStart(at);
            memo.setSelLength(length);
            memo.paste();
            break;
        case 3:
            what = "undo";
            memo.undoLast();
            break;
        case 4: {
            what = "replace ranges";
            QList<QPair<int, int>> ranges;
            QStringList texts;
            for (int p = random.bounded(3); p < size; p += 2 + random.bounded(5)) {
                ranges.append({p, random.bounded(2)});
                texts.append(randomText(random, 3));
            }
            memo.replaceRanges(ranges, texts);
            break;
        }
        case 5:
            what = "cut";
            memo.setSelStart(at);
            memo.setSelLength(length);
            memo.cut();
            break;
        case 6:
            what = "end of text";
            memo.setSelStart(size);
            memo.replaceSel(randomText(random, 3));
            break;
        case 7:
            what = "whole text";
            memo.setSelStart(0);
            memo.setSelLength(size);
            memo.replaceSel(randomText(random, 10));
            break;
        default:
            what = "set text";
            memo.setText(page.decode(page.encode(randomText(random, 20)))
                             .replace(QChar(QChar::ParagraphSeparator), '?'));
            break;
        }
        const QString text = memo.text();
        QCOMPARE(text, memo.rawText().replace(QChar(QChar::ParagraphSeparator), '\n'));
        QVERIFY(memo.hasText(text));
        if (!text.isEmpty())
            QVERIFY(!memo.hasText(QString(text).replace(text.size() / 2, 1, QChar(0x2116))));
        const QByteArray expected = DocumentFile::bytesFromText(memo.rawText(), page);
        if (memo.fileBytes() != expected) {
            QFAIL(qPrintable(QString("step %1 (%2): the bytes differ from the text %3")
                                 .arg(step)
                                 .arg(what)
                                 .arg(QString::fromLatin1(expected.toHex()))));
        }
    }
}

void TestMemo::textTheWidgetWouldChangeIsReadBack()
{
    const CodePage &page = CodePage::get(1252);
    TMemo memo(page);
    memo.setText(QString("a\rb") + QChar(0x263A));
    QCOMPARE(memo.fileBytes(), QByteArray("a\r\nb?"));
    memo.setSelStart(0);
    memo.replaceSel("z");
    QCOMPARE(memo.fileBytes(), QByteArray("za\r\nb?"));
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
    QCOMPARE(memo.fileBytes(), QByteArray("abc\r\ndef"));
}

BOOTPAD_UI_MAIN(TestMemo)
#include "tst_memo.moc"
