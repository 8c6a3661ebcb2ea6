// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepagerows.h"
#include "core/text/codepage.h"
#include "core/text/localepages.h"

#include <QSet>
#include <QTest>

// Covers the page tables, upper-casing, case-insensitive comparison and the choice of a page from
// a locale or a file name. Most checks are data-driven: each _data slot adds rows, and the slot of
// the same name runs once per row.
class TestCodePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTableIsOneToOne_data();
    void everyTableIsOneToOne();
    // Reuses the rows of everyTableIsOneToOne, so both tests cover the same page ids.
    void everyByteRoundTrips_data() { everyTableIsOneToOne_data(); }
    void everyByteRoundTrips();
    void charactersOutsideThePageBecomeQuestionMarks();
    void upperCasing_data();
    void upperCasing();
    void caseInsensitiveEquality();
    void localeToAnsiPage_data();
    void localeToAnsiPage();
    void dosPageCharacters_data();
    void dosPageCharacters();
    void localeToDosPage_data();
    void localeToDosPage();
    void fileNameChoosesPage_data();
    void fileNameChoosesPage();
};

void TestCodePage::everyTableIsOneToOne_data()
{
    // These rows must supply the int column id that both table tests fetch.
    CodePageRows::add();
}

void TestCodePage::everyTableIsOneToOne()
{
    QFETCH(int, id);
    const CodePage &page = CodePage::get(id);
    // Comparing the id catches a lookup that hands back some other page.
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
    // Decoding all 256 bytes must give exactly one character per byte, with byte 0 shown as
    // NulSymbol.
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0), QChar(CodePage::NulSymbol));
    // Encoding the decoded text must give the same bytes back, NulSymbol included.
    QCOMPARE(page.encode(text), all);
    QString copy = text;
    // Text made only of the page's own characters needs no replacement, so restrictToPage reports
    // that nothing changed.
    QVERIFY(!page.restrictToPage(copy));
}

void TestCodePage::charactersOutsideThePageBecomeQuestionMarks()
{
    const CodePage &cp1251 = CodePage::get(1251);
    QString text = QString::fromUtf8("Привет é ☺ €");
    // restrictToPage returns true because it replaced something: é and ☺ are not in 1251 and
    // become '?', while the Cyrillic letters and € stay.
    QVERIFY(cp1251.restrictToPage(text));
    QCOMPARE(text, QString::fromUtf8("Привет ? ? €"));
    // encode substitutes '?' in the same way instead of failing on a character the page lacks.
    QCOMPARE(cp1251.encode(QString::fromUtf8("Я☺")), QByteArray("\xDF?"));
}

void TestCodePage::upperCasing_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1251 cyrillic")
        << 1251 << QString::fromUtf8("himem привет ёж") << QString::fromUtf8("HIMEM ПРИВЕТ ЁЖ");
    // Plain Latin letters are upper-cased under a Cyrillic page as well.
    QTest::newRow("1251 latin accents are not in the page")
        << 1251 << QString::fromUtf8("device=a") << QString::fromUtf8("DEVICE=A");
    QTest::newRow("1252 accents") << 1252 << QString::fromUtf8("àéîõü ÿ œ")
                                  << QString::fromUtf8("ÀÉÎÕÜ Ÿ Œ");
    // Upper cases the page cannot hold leave the character as it is.
    QTest::newRow("1252 micro and sharp s")
        << 1252 << QString::fromUtf8("µß") << QString::fromUtf8("µß");
    // NulSymbol has no case and passes through toUpper unchanged.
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
    // A prefix is not equal: the lengths must match too.
    QVERIFY(!cp1251.equalsIgnoreCase(QStringLiteral("device"), QStringLiteral("devices")));
    QVERIFY(!cp1251.equalsIgnoreCase(QStringLiteral("abc"), QStringLiteral("abd")));
}

void TestCodePage::localeToAnsiPage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("page");
    QTest::newRow("ru") << "ru_RU.UTF-8" << 1251;
    QTest::newRow("uk") << "uk_UA" << 1251;
    // The encoding suffix does not override the language: ISO-8859-2 here still gives 1250.
    QTest::newRow("pl") << "pl_PL.ISO-8859-2" << 1250;
    QTest::newRow("el") << "el_GR.UTF-8" << 1253;
    QTest::newRow("tr") << "tr_TR" << 1254;
    QTest::newRow("he") << "he_IL" << 1255;
    QTest::newRow("fa") << "fa_IR" << 1256;
    QTest::newRow("lt") << "lt_LT" << 1257;
    QTest::newRow("vi") << "vi_VN" << 1258;
    QTest::newRow("th") << "th_TH" << 874;
    QTest::newRow("en") << "en_US.UTF-8" << 1252;
    // Languages without a row of their own, and the C and POSIX locales, fall back to 1252.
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

// A few telling bytes of each DOS page: a wrong table behind a number shows here.
void TestCodePage::dosPageCharacters_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("character");
    QTest::newRow("437 box corner") << 437 << 0xC9 << QString::fromUtf8("╔");
    QTest::newRow("437 shade") << 437 << 0xB0 << QString::fromUtf8("░");
    QTest::newRow("720 alef") << 720 << 0x9F << QString::fromUtf8("ا");
    QTest::newRow("737 alpha") << 737 << 0x80 << QString::fromUtf8("Α");
    QTest::newRow("775 a ogonek") << 775 << 0xD0 << QString::fromUtf8("ą");
    QTest::newRow("850 o slash") << 850 << 0x9B << QString::fromUtf8("ø");
    QTest::newRow("852 l stroke") << 852 << 0x88 << QString::fromUtf8("ł");
    QTest::newRow("857 dotless i") << 857 << 0x8D << QString::fromUtf8("ı");
    QTest::newRow("862 alef") << 862 << 0x80 << QString::fromUtf8("א");
    QTest::newRow("866 pe") << 866 << 0x8F << QString::fromUtf8("П");
    // 437 and 866 put the same box corner at the same byte.
    QTest::newRow("866 box corner") << 866 << 0xC9 << QString::fromUtf8("╔");
    QTest::newRow("866 yo") << 866 << 0xF0 << QString::fromUtf8("Ё");
    // Control bytes stay control characters, shown as the editor's pictures for them.
    QTest::newRow("437 control") << 437 << 0x01 << QString(QChar(0x01));
    QTest::newRow("437 delete") << 437 << 0x7F << QString(QChar(0x7F));
    // 857 leaves three bytes without a character whose own code points it uses elsewhere.
    QTest::newRow("857 undefined") << 857 << 0xD5 << QString(QChar(0xF0D5));
}

void TestCodePage::dosPageCharacters()
{
    QFETCH(int, id);
    QFETCH(int, byte);
    QFETCH(QString, character);
    const CodePage &page = CodePage::get(id);
    QCOMPARE(page.id(), id);
    // Each row checks both directions: the byte decodes to the character, and the character
    // encodes back to the byte.
    QCOMPARE(QString(page.toUnicode(uchar(byte))), character);
    QCOMPARE(page.fromUnicode(character.at(0)), byte);
}

void TestCodePage::localeToDosPage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("page");
    QTest::newRow("en_US") << "en_US.UTF-8" << 437;
    QTest::newRow("en bare") << "en" << 437;
    QTest::newRow("C") << "C" << 437;
    // The empty locale, a bare language and C all give 437, like en_US.
    QTest::newRow("empty") << "" << 437;
    QTest::newRow("ja falls back") << "ja_JP.UTF-8" << 437;
    // For English the territory decides: en_GB gets 850, not 437.
    QTest::newRow("en_GB") << "en_GB.UTF-8" << 850;
    QTest::newRow("de_DE") << "de_DE.UTF-8" << 850;
    // The @euro modifier does not change the page.
    QTest::newRow("fr_FR euro") << "fr_FR@euro" << 850;
    QTest::newRow("pt_BR") << "pt_BR" << 850;
    QTest::newRow("pl_PL") << "pl_PL.UTF-8" << 852;
    QTest::newRow("cs_CZ") << "cs_CZ" << 852;
    QTest::newRow("ru_RU") << "ru_RU.UTF-8" << 866;
    QTest::newRow("uk_UA") << "uk_UA.UTF-8" << 866;
    QTest::newRow("el_GR") << "el_GR.UTF-8" << 737;
    QTest::newRow("tr_TR") << "tr_TR.UTF-8" << 857;
    QTest::newRow("he_IL") << "he_IL.UTF-8" << 862;
    QTest::newRow("ar_EG") << "ar_EG.UTF-8" << 720;
    QTest::newRow("lv_LV") << "lv_LV.UTF-8" << 775;
    // Vietnamese and Thai DOS have no page of their own apart from Windows'.
    QTest::newRow("vi_VN") << "vi_VN" << 1258;
    QTest::newRow("th_TH") << "th_TH" << 874;
}

void TestCodePage::localeToDosPage()
{
    QFETCH(QString, locale);
    QFETCH(int, page);
    QCOMPARE(LocalePages::oemCodePageForLocale(locale), page);
    // LocalePages must agree with the plain OEM lookup, and its ANSI page with CodePage's own
    // mapping, for every row.
    QCOMPARE(LocalePages::forLocale(locale).oem().id(), page);
    QCOMPARE(LocalePages::forLocale(locale).ansi().id(), CodePage::ansiCodePageForLocale(locale));
}

void TestCodePage::fileNameChoosesPage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::newRow("config.sys") << "ru_RU.UTF-8"
                                << "C:\\CONFIG.SYS" << 866;
    QTest::newRow("autoexec.bat") << "ru_RU.UTF-8"
                                  << "/home/u/dos/autoexec.bat" << 866;
    QTest::newRow("mixed case") << "de_DE"
                                << "Menu.Bat" << 850;
    QTest::newRow("dos copy") << "pl_PL"
                              << "C:\\MSDOS.DOS" << 852;
    QTest::newRow("w40 copy") << "en_US"
                              << "CONFIG.W40" << 437;
    QTest::newRow("system.ini") << "ru_RU.UTF-8"
                                << "C:\\windows\\system.ini" << 1251;
    QTest::newRow("untitled") << "ru_RU.UTF-8"
                              << "Untitled" << 1251;
    QTest::newRow("backup of config.sys") << "ru_RU.UTF-8"
                                          << "CONFIG.SYS.BAK" << 1251;
    QTest::newRow("no dot") << "ru_RU.UTF-8"
                            << "autoexecbat" << 1251;
    QTest::newRow("dos folder") << "ru_RU.UTF-8"
                                << "/x.sys/readme.txt" << 1251;
}

void TestCodePage::fileNameChoosesPage()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(int, page);
    // forFile chooses between the locale's two pages from the name alone.
    QCOMPARE(LocalePages::forLocale(locale).forFile(name).id(), page);
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
