#include "codepagerows.h"
#include "core/text/codepage.h"

#include <QSet>
#include <QTest>

class TestCodePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTableIsOneToOne_data();
    void everyTableIsOneToOne();
    void everyByteRoundTrips_data() { everyTableIsOneToOne_data(); }
    void everyByteRoundTrips();
    void charactersOutsideThePageBecomeQuestionMarks();
    void upperCasing_data();
    void upperCasing();
    void caseInsensitiveEquality();
    void localeToAnsiPage_data();
    void localeToAnsiPage();
};

void TestCodePage::everyTableIsOneToOne_data()
{
    CodePageRows::add();
}

void TestCodePage::everyTableIsOneToOne()
{
    QFETCH(int, id);
    const CodePage &page = CodePage::get(id);
    QCOMPARE(page.id(), id);
    QSet<char16_t> seen;
    for (int b = 0; b < 256; ++b)
        seen.insert(b == 0 ? CodePage::NulSymbol : page.toUnicode(uchar(b)).unicode());
    QCOMPARE(seen.size(), 256);
}

void TestCodePage::everyByteRoundTrips()
{
    QFETCH(int, id);
    const CodePage &page = CodePage::get(id);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = page.decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0), QChar(CodePage::NulSymbol));
    QCOMPARE(page.encode(text), all);
    QString copy = text;
    QVERIFY(!page.restrictToPage(copy));
}

void TestCodePage::charactersOutsideThePageBecomeQuestionMarks()
{
    const CodePage &cp1251 = CodePage::get(1251);
    QString text = QString::fromUtf8("Привет é ☺ €");
    QVERIFY(cp1251.restrictToPage(text));
    QCOMPARE(text, QString::fromUtf8("Привет ? ? €"));
    QCOMPARE(cp1251.encode(QString::fromUtf8("Я☺")), QByteArray("\xDF?"));
}

void TestCodePage::upperCasing_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1251 cyrillic")
        << 1251 << QString::fromUtf8("himem привет ёж") << QString::fromUtf8("HIMEM ПРИВЕТ ЁЖ");
    QTest::newRow("1251 latin accents are not in the page")
        << 1251 << QString::fromUtf8("device=a") << QString::fromUtf8("DEVICE=A");
    QTest::newRow("1252 accents") << 1252 << QString::fromUtf8("àéîõü ÿ œ")
                                  << QString::fromUtf8("ÀÉÎÕÜ Ÿ Œ");
    // Upper cases the page cannot hold leave the character as it is.
    QTest::newRow("1252 micro and sharp s")
        << 1252 << QString::fromUtf8("µß") << QString::fromUtf8("µß");
    QTest::newRow("nul symbol") << 1252 << QString(QChar(CodePage::NulSymbol))
                                << QString(QChar(CodePage::NulSymbol));
}

void TestCodePage::upperCasing()
{
    QFETCH(int, id);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(CodePage::get(id).toUpper(input), expected);
}

void TestCodePage::caseInsensitiveEquality()
{
    const CodePage &cp1251 = CodePage::get(1251);
    QVERIFY(
        cp1251.equalsIgnoreCase(QString::fromUtf8("Device Ёж"), QString::fromUtf8("DEVICE ЁЖ")));
    QVERIFY(!cp1251.equalsIgnoreCase(QStringLiteral("device"), QStringLiteral("devices")));
    QVERIFY(!cp1251.equalsIgnoreCase(QStringLiteral("abc"), QStringLiteral("abd")));
}

void TestCodePage::localeToAnsiPage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("page");
    QTest::newRow("ru") << "ru_RU.UTF-8" << 1251;
    QTest::newRow("uk") << "uk_UA" << 1251;
    QTest::newRow("pl") << "pl_PL.ISO-8859-2" << 1250;
    QTest::newRow("el") << "el_GR.UTF-8" << 1253;
    QTest::newRow("tr") << "tr_TR" << 1254;
    QTest::newRow("he") << "he_IL" << 1255;
    QTest::newRow("fa") << "fa_IR" << 1256;
    QTest::newRow("lt") << "lt_LT" << 1257;
    QTest::newRow("vi") << "vi_VN" << 1258;
    QTest::newRow("th") << "th_TH" << 874;
    QTest::newRow("en") << "en_US.UTF-8" << 1252;
    QTest::newRow("ja falls back") << "ja_JP.UTF-8" << 1252;
    QTest::newRow("C") << "C" << 1252;
    QTest::newRow("POSIX") << "POSIX" << 1252;
}

void TestCodePage::localeToAnsiPage()
{
    QFETCH(QString, locale);
    QFETCH(int, page);
    QCOMPARE(CodePage::ansiCodePageForLocale(locale), page);
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
