// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepagerows.h"
#include "core/file/documentfile.h"
#include "core/file/linereader.h"
#include "core/text/linebreaks.h"
#include "textform.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <vector>

class TestDocumentFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileForm_data();
    void fileForm();
    void paragraphSeparatorIsABreak();
    void crLfSourceInPieces_data();
    void crLfSourceInPieces();
    void everyByteButBreaksRoundTrips_data();
    void everyByteButBreaksRoundTrips();
    void blockConversionsMatchByteRule_data();
    void blockConversionsMatchByteRule();
    void savedFormAsLineLengthsChange_data();
    void savedFormAsLineLengthsChange();
    void limitCountsTheLineIndex_data();
    void limitCountsTheLineIndex();
};

namespace {

// The line-break rule one byte at a time: CR LF, a lone CR and a lone LF each become '\n'.
QByteArray linesByteByByte(const QByteArray &file)
{
    QByteArray out;
    for (qsizetype i = 0; i < file.size(); ++i) {
        // An LF right after a CR was already written out as that CR's '\n', so it is skipped:
        // "a\r\nb" gives "a\nb", while "a\n\rb" gives "a\n\nb" because there the CR comes after
        // the LF.
        if (file[i] == '\n' && i > 0 && file[i - 1] == '\r')
            continue;
        out.append(file[i] == '\r' ? '\n' : file[i]);
    }
    return out;
}

// Gives the offset of every '\n' in text already in line form, the shape a LineReader's breaks are
// compared with; "a\nb\n" gives {1, 3}.
BreakList breaksOf(const QByteArray &lines)
{
    BreakList breaks;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == '\n')
            breaks.push_back(std::uint32_t(i));
    }
    return breaks;
}

// Everything a source hands out from its start, read piece bytes at a time.
QByteArray drain(FileIO::Source &source, qsizetype piece)
{
    // Rewinding first lets one source be drained again and again with other piece sizes, as
    // crLfSourceInPieces does eight times with the same source.
    source.rewind();
    QByteArray out;
    QByteArray buffer(piece, '#');
    // Reading stops at the first call that returns zero or less; only the first n bytes of each
    // read are kept, so the '#' fill never reaches the result.
    for (qsizetype n; (n = source.read(buffer.data(), piece)) > 0;)
        out.append(buffer.constData(), n);
    return out;
}

QByteArray randomText(QRandomGenerator &random, const QByteArray &alphabet, qsizetype length)
{
    QByteArray text(length, Qt::Uninitialized);
    for (char &c : text)
        c = alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

// The widest vectors the line-break conversions may use; each narrower path is what a
// processor without the wider one takes.
enum Vectors { WideVectors, ByteShuffle, PlainBlocks };

const char *vectorsName(int vectors)
{
    return vectors == WideVectors ? "wide vectors"
        : vectors == ByteShuffle  ? "byte shuffle"
                                  : "plain blocks";
}

// Limits the conversions to vectors until the returned guard ends.
auto allowVectors(int vectors)
{
    // WideVectors allows both paths, ByteShuffle only the shuffle, PlainBlocks neither; the guard
    // turns both back on when it ends, even if a failed check returns early.
    LineBreaks::allowWideVectors(vectors == WideVectors);
    LineBreaks::allowByteShuffle(vectors != PlainBlocks);
    return qScopeGuard([] {
        LineBreaks::allowWideVectors(true);
        LineBreaks::allowByteShuffle(true);
    });
}

} // namespace

void TestDocumentFile::fileForm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    // The text form shows a NUL byte as CodePage::NulSymbol, so the expected text holds that
    // symbol where the file holds byte 0.
    const QString nul{QChar(CodePage::NulSymbol)};
    QTest::newRow("LF becomes CR LF, nothing added")
        << QByteArray("a\nb") << "a\nb" << QByteArray("a\r\nb");
    // An LF followed by a CR is not a pair, so each is a break of its own and each is saved as CR
    // LF.
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty file") << QByteArray() << "" << QByteArray();
    QTest::newRow("only a break") << QByteArray("\r\n") << "\n" << QByteArray("\r\n");
    // The length 7 is given because the literal holds a NUL that would otherwise end it.
    QTest::newRow("NUL is kept") << QByteArray("ab\0cd\r\n", 7) << "ab" + nul + "cd\n"
                                 << QByteArray("ab\0cd\r\n", 7);
    // The first CR stands alone and the next two form a pair, so there are two breaks.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
}

void TestDocumentFile::fileForm()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const CodePage &page = CodePage::get(1252);
    QCOMPARE(TextForm::textFromBytes(file, page), text);
    QCOMPARE(TextForm::bytesFromText(text, page), saved);
    // linesFromFile keeps NUL as byte 0, so after decoding Latin-1 it is swapped for NulSymbol to
    // compare with the text form; this works because every row here is ASCII.
    QString lines = QString::fromLatin1(DocumentFile::linesFromFile(file));
    QCOMPARE(lines.replace(QChar(0), QChar(CodePage::NulSymbol)), text);
}

void TestDocumentFile::paragraphSeparatorIsABreak()
{
    const QString widgetText = QString("a") + QChar(QChar::ParagraphSeparator) + "b\nc";
    // A paragraph separator is saved as CR LF just like '\n'.
    QCOMPARE(TextForm::bytesFromText(widgetText, CodePage::get(1251)), QByteArray("a\r\nb\r\nc"));
}

void TestDocumentFile::crLfSourceInPieces_data()
{
    QTest::addColumn<QByteArray>("lfText");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one break") << QByteArray("\n");
    QTest::newRow("breaks in a row") << QByteArray("\n\n\na\n\n");
    QTest::newRow("lines") << QByteArray("[boot]\nshell=progman.exe\n\ndevice=x");
}

void TestDocumentFile::crLfSourceInPieces()
{
    QFETCH(QByteArray, lfText);
    // The source must give the same bytes as saving the text through TextForm; decoding Latin-1 is
    // enough because these rows are ASCII.
    const QByteArray expected
        = TextForm::bytesFromText(QString::fromLatin1(lfText), CodePage::get(1252));
    DocumentFile::CrLfSource source(lfText);
    // Small pieces from 2 to 9 put the CR and the LF of one written pair into different reads.
    for (qsizetype piece = 2; piece <= 9; ++piece) {
        QCOMPARE(drain(source, piece), expected);
    }
    // The same text held as two stretches, split at every place.
    for (qsizetype split = 0; split <= lfText.size(); ++split) {
        // A split of 0 or of the full size leaves one stretch empty.
        DocumentFile::CrLfSource halves(
            QByteArrayView(lfText).first(split), QByteArrayView(lfText).sliced(split));
        for (qsizetype piece : {2, 3, 5}) {
            QCOMPARE(drain(halves, piece), expected);
        }
    }
}

void TestDocumentFile::everyByteButBreaksRoundTrips_data()
{
    CodePageRows::add();
}

void TestDocumentFile::everyByteButBreaksRoundTrips()
{
    QFETCH(int, id);
    const CodePage &page = CodePage::get(id);
    QByteArray all;
    // Keeps all 254 bytes other than CR and LF, then adds one CR LF and a second line, so each
    // code page's round trip must keep every other byte unchanged.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    all.append("\r\nsecond line");
    const QString text = TextForm::textFromBytes(all, page);
    QCOMPARE(TextForm::bytesFromText(text, page), all);
}

void TestDocumentFile::blockConversionsMatchByteRule_data()
{
    QTest::addColumn<QByteArray>("alphabet");
    QTest::addColumn<int>("vectors");
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    const QList<QPair<const char *, QByteArray>> alphabets = {
        {"breaks only", QByteArray("\r\n")},
        {"short lines", QByteArray("ab\r\n")},
        {"long lines", QByteArray("abcdefghijklmnopqrstuvwxyz012345\r\n")},
        {"breaks now and then", QByteArray(150, 'x') + "\r\n"},
        {"every byte, breaks as often as the rest",
            everyByte + QByteArray(40, '\r') + QByteArray(40, '\n')},
    };
    // Every alphabet is run at each of the three vector levels.
    for (const int vectors : {WideVectors, ByteShuffle, PlainBlocks}) {
        for (const auto &[name, alphabet] : alphabets)
            QTest::addRow("%s, %s", name, vectorsName(vectors)) << alphabet << vectors;
    }
}

// Texts long enough for whole 16-byte blocks, with breaks across their edges, converted
// in place, through a reader fed random pieces, and back to the file form.
void TestDocumentFile::blockConversionsMatchByteRule()
{
    QFETCH(QByteArray, alphabet);
    QFETCH(int, vectors);
    const auto restore = allowVectors(vectors);
    // The fixed seed makes every run draw the same texts and pieces.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        const QByteArray file = randomText(random, alphabet, random.bounded(0, 600));
        const QByteArray lines = linesByteByByte(file);
        QCOMPARE(DocumentFile::linesFromFile(file), lines);

        LineReader reader;
        // In every third round begin gets 0, and in the others it gets the real size; both must
        // give the same lines.
        reader.begin(round % 3 == 0 ? 0 : file.size());
        for (qsizetype at = 0; at < file.size();) {
            // Pieces are 1 to 69 bytes long, and the last one is cut down to what is left.
            const qsizetype piece = std::min(file.size() - at, qsizetype(random.bounded(1, 70)));
            reader.append(QByteArrayView(file).sliced(at, piece));
            at += piece;
        }
        const LineText read = reader.take();
        QCOMPARE(read.bytes, lines);
        QVERIFY(read.breaks == breaksOf(lines));

        // Splitting at the middle makes the source work across two stretches, with a break often
        // at their edge.
        DocumentFile::CrLfSource source(QByteArrayView(lines).first(lines.size() / 2),
            QByteArrayView(lines).sliced(lines.size() / 2));
        // For example, "a\nb\n" must come out as "a\r\nb\r\n".
        QCOMPARE(drain(source, random.bounded(2, 120)), QByteArray(lines).replace("\n", "\r\n"));
    }
}

void TestDocumentFile::savedFormAsLineLengthsChange_data()
{
    QTest::addColumn<int>("vectors");
    for (const int vectors : {WideVectors, ByteShuffle, PlainBlocks})
        QTest::newRow(vectorsName(vectors)) << vectors;
}

// Stretches of short lines and of long ones by turns, each a few KiB, so that a
// conversion that adapts to the lines it has just seen changes its way many times.
void TestDocumentFile::savedFormAsLineLengthsChange()
{
    QFETCH(int, vectors);
    const auto restore = allowVectors(vectors);
    QRandomGenerator random(11);
    for (int round = 0; round < 20; ++round) {
        QByteArray lines;
        for (int stretch = 0; stretch < 8; ++stretch) {
            // Short and long stretches take turns, and which kind comes first switches from round
            // to round.
            const bool shortLines = stretch % 2 == round % 2;
            // A stretch ends at the first whole line past the drawn 500 to 3999 bytes, so it may
            // run a little over.
            const qsizetype end = lines.size() + random.bounded(500, 4000);
            while (lines.size() < end) {
                const int length = shortLines ? random.bounded(0, 30) : random.bounded(60, 700);
                // Lone CRs inside lines must pass through unchanged, since only '\n' becomes CR LF
                // in the expected form.
                lines += randomText(random, "abc\r\xe9 ", length) + '\n';
            }
        }
        const QByteArray expected = QByteArray(lines).replace("\n", "\r\n");
        DocumentFile::CrLfSource source(lines);
        // First one 64 KiB read, then a random piece size over the same source.
        QCOMPARE(drain(source, 1 << 16), expected);
        QCOMPARE(drain(source, random.bounded(40, 5000)), expected);
    }
}

void TestDocumentFile::limitCountsTheLineIndex_data()
{
    // Each file is 1 MiB; each break costs the index four bytes.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("fits");
    // For example, "CR LF only": 524288 breaks take 2 MiB of index and leave 512 KiB of line
    // bytes, 2.5 MiB together, which is under the 2.5 MiB + 8 KiB limit and over the 2 MiB one.
    // "LF only" needs 4 MiB of index plus 1 MiB of bytes.
    constexpr qint64 MiB = 1 << 20;
    const QByteArray text = QByteArray(78, 'x') + "\r\n";
    // The 80-byte lines give 13107 breaks, a 52428-byte index plus 1035469 line bytes, which fits
    // in 1.1 MiB but not in 1 MiB.
    QTest::newRow("ordinary text, room for its index") << text << MiB * 11 / 10 << true;
    QTest::newRow("ordinary text, no room for its index") << text << MiB << false;
    QTest::newRow("CR LF only, room") << QByteArray("\r\n") << MiB * 5 / 2 + 8192 << true;
    QTest::newRow("CR LF only, no room") << QByteArray("\r\n") << MiB * 2 << false;
    QTest::newRow("LF only, no room") << QByteArray("\n") << MiB * 4 << false;
}

// A file refused for its index is refused after its first piece, before the rest is read
// and before the index is allocated.
void TestDocumentFile::limitCountsTheLineIndex()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, fits);
    QByteArray file;
    while (file.size() < (1 << 20))
        file += line;
    // Truncating makes every file exactly 1 MiB; with 80-byte lines the last line is cut to 16
    // 'x'.
    file.truncate(1 << 20);
    // Four pieces of 256 KiB cover the file exactly, so sliced never runs past its end.
    constexpr qsizetype Piece = 256 * 1024;
    LineReader reader(maxBytes);
    reader.begin(file.size());
    qsizetype read = 0;
    // Once the reader reports full after a piece, no further piece is passed to it.
    while (read < file.size() && !reader.full()) {
        reader.append(QByteArrayView(file).sliced(read, Piece));
        read += Piece;
    }
    QCOMPARE(!reader.full(), fits);
    // A refused file has had exactly one piece read.
    QCOMPARE(read, fits ? file.size() : Piece);
    if (fits)
        QCOMPARE(reader.take().bytes, linesByteByByte(file));
}

// The tests run without a QApplication object.
QTEST_APPLESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
