#include "codepagerows.h"
#include "documentfile.h"

#include <QTest>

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
};

void TestDocumentFile::fileForm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    const QString nul(QChar(CodePage::NulSymbol));
    QTest::newRow("LF becomes CR LF, nothing added")
        << QByteArray("a\nb") << "a\nb" << QByteArray("a\r\nb");
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty file") << QByteArray() << "" << QByteArray();
    QTest::newRow("only a break") << QByteArray("\r\n") << "\n" << QByteArray("\r\n");
    QTest::newRow("NUL is kept") << QByteArray("ab\0cd\r\n", 7) << "ab" + nul + "cd\n"
                                 << QByteArray("ab\0cd\r\n", 7);
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
}

void TestDocumentFile::fileForm()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const CodePage &page = CodePage::get(1252);
    QCOMPARE(DocumentFile::textFromBytes(file, page), text);
    QCOMPARE(DocumentFile::bytesFromText(text, page), saved);
    QString lines = QString::fromLatin1(DocumentFile::linesFromFile(file));
    QCOMPARE(lines.replace(QChar(0), QChar(CodePage::NulSymbol)), text);
}

void TestDocumentFile::paragraphSeparatorIsABreak()
{
    const QString widgetText = QString("a") + QChar(QChar::ParagraphSeparator) + "b\nc";
    QCOMPARE(
        DocumentFile::bytesFromText(widgetText, CodePage::get(1251)), QByteArray("a\r\nb\r\nc"));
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
    const QByteArray expected
        = DocumentFile::bytesFromText(QString::fromLatin1(lfText), CodePage::get(1252));
    DocumentFile::CrLfSource source(lfText);
    for (qsizetype piece = 2; piece <= 9; ++piece) {
        source.rewind();
        QByteArray out;
        QByteArray buffer(piece, '#');
        for (qsizetype n; (n = source.read(buffer.data(), piece)) > 0;)
            out.append(buffer.constData(), n);
        QCOMPARE(out, expected);
    }
    // The same text held as two stretches, split at every place.
    for (qsizetype split = 0; split <= lfText.size(); ++split) {
        DocumentFile::CrLfSource halves(
            QByteArrayView(lfText).first(split), QByteArrayView(lfText).sliced(split));
        for (qsizetype piece : {2, 3, 5}) {
            halves.rewind();
            QByteArray out;
            QByteArray buffer(piece, '#');
            for (qsizetype n; (n = halves.read(buffer.data(), piece)) > 0;)
                out.append(buffer.constData(), n);
            QCOMPARE(out, expected);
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
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    all.append("\r\nsecond line");
    const QString text = DocumentFile::textFromBytes(all, page);
    QCOMPARE(DocumentFile::bytesFromText(text, page), all);
}

QTEST_APPLESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
