// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/codepage.h"

#include "core/text/codepagetables.h"

#include <QHash>

#include <array>
#include <iterator>
#include <mutex>
#include <optional>

namespace {

struct PageEntry {
    int id;
    const char16_t *table;
};

constexpr PageEntry kPages[] = {
    {874, codepagetables::cp874},
    {1250, codepagetables::cp1250},
    {1251, codepagetables::cp1251},
    {1252, codepagetables::cp1252},
    {1253, codepagetables::cp1253},
    {1254, codepagetables::cp1254},
    {1255, codepagetables::cp1255},
    {1256, codepagetables::cp1256},
    {1257, codepagetables::cp1257},
    {1258, codepagetables::cp1258},
    {437, codepagetables::cp437},
    {720, codepagetables::cp720},
    {737, codepagetables::cp737},
    {775, codepagetables::cp775},
    {850, codepagetables::cp850},
    {852, codepagetables::cp852},
    {857, codepagetables::cp857},
    {862, codepagetables::cp862},
    {866, codepagetables::cp866},
};

} // namespace

// The reverse map must exist before the loop, which looks up each byte's upper case through
// fromUnicode. For each byte, m_upperByte holds the byte of its upper case when the page has that
// character, and the byte itself otherwise.
CodePage::CodePage(int id, const char16_t *table)
    : m_id(id)
    , m_toUnicode(table)
{
    buildReverse();
    for (int b = 0; b < 256; ++b) {
        const QChar upper = QChar(m_toUnicode[b]).toUpper();
        const int ub = fromUnicode(upper);
        m_upperByte[b] = ub < 0 ? uchar(b) : uchar(ub);
    }
}

void CodePage::buildReverse()
{
    // The reverse table is sized by the highest code point any byte maps to, or NulSymbol if that
    // is higher, so fromUnicode can index it directly by code point.
    char16_t highest = 0;
    for (int b = 0; b < 256; ++b)
        highest = std::max(highest, m_toUnicode[b]);
    highest = std::max<char16_t>(highest, NulSymbol);
    m_fromUnicode.fill(-1, int(highest) + 1);
    // Byte 0 is skipped because its character is held as NulSymbol. If two bytes share a
    // character, the later byte wins.
    for (int b = 1; b < 256; ++b)
        m_fromUnicode[m_toUnicode[b]] = qint16(b);
    // This makes U+2400 encode back to byte 0, matching charOf.
    m_fromUnicode[NulSymbol] = 0;
}

int CodePage::fromUnicode(QChar ch) const
{
    const char16_t u = ch.unicode();
    // A code point past the table's end cannot be on the page, so it gets -1 without indexing.
    return u < m_fromUnicode.size() ? m_fromUnicode[u] : -1;
}

QString CodePage::decode(const QByteArray &bytes) const
{
    // Decoding is one character per byte, so the text has exactly the input's length.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    const uchar *in = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        out[i] = charOf(in[i]);
    return text;
}

QByteArray CodePage::encode(const QString &text) const
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const QChar *in = text.constData();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const int b = fromUnicode(in[i]);
        out[i] = b < 0 ? '?' : char(b);
    }
    return bytes;
}

bool CodePage::restrictToPage(QString &text) const
{
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // U+2400 counts as held, as byte 0, so it is left alone.
        if (fromUnicode(text.at(i)) < 0) {
            text[i] = QLatin1Char('?');
            changed = true;
        }
    }
    return changed;
}

QChar CodePage::toUpper(QChar ch) const
{
    const int b = fromUnicode(ch);
    if (b < 0)
        return ch;
    // Byte 0, held as U+2400, is never changed. Every other byte goes to its upper-case byte and
    // back to that byte's character.
    return b == 0 ? ch : QChar(m_toUnicode[m_upperByte[b]]);
}

QString CodePage::toUpper(const QString &text) const
{
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = toUpper(text.at(i));
    return result;
}

bool CodePage::equalsIgnoreCase(const QString &a, const QString &b) const
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Identical characters skip both upper-case lookups.
        if (a.at(i) != b.at(i) && toUpper(a.at(i)) != toUpper(b.at(i)))
            return false;
    }
    return true;
}

QString CodePage::languageOf(const QString &localeName)
{
    qsizetype end = 0;
    // Reading stops at the first non-letter, so "ru_RU.UTF-8" gives "ru". "C" gives "c", and an
    // empty name gives "", and both fall back to 1252.
    while (end < localeName.size() && localeName.at(end).isLetter())
        ++end;
    return localeName.left(end).toLower();
}

int CodePage::ansiCodePageForLanguage(const QString &language)
{
    static const QHash<QString, int> byLanguage = {
        {"ru", 1251},
        {"uk", 1251},
        {"be", 1251},
        {"bg", 1251},
        {"sr", 1251},
        {"mk", 1251},
        {"cs", 1250},
        {"pl", 1250},
        {"hu", 1250},
        {"sk", 1250},
        {"sl", 1250},
        {"hr", 1250},
        {"ro", 1250},
        {"el", 1253},
        {"tr", 1254},
        {"he", 1255},
        {"ar", 1256},
        {"fa", 1256},
        {"et", 1257},
        {"lt", 1257},
        {"lv", 1257},
        {"vi", 1258},
        {"th", 874},
    };
    return byLanguage.value(language, 1252);
}

QString CodePage::userLocaleName()
{
    // The variables are tried in order, LC_ALL first. A variable set to an empty value counts as
    // unset.
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QList<int> CodePage::supported()
{
    QList<int> ids;
    for (const PageEntry &p : kPages)
        ids << p.id;
    return ids;
}

const CodePage &CodePage::get(int id)
{
    // Each page's tables are built when the page is first asked for: a start-up needs
    // two of the pages, and building all of them costs a good part of a millisecond.
    constexpr std::size_t count = std::size(kPages);
    // There is one once-flag per kPages slot, so concurrent first calls build each page exactly
    // once. The static storage keeps returned references valid for the program's life.
    static std::array<std::once_flag, count> built;
    static std::array<std::optional<CodePage>, count> pages;
    for (std::size_t i = 0; i < count; ++i) {
        if (kPages[i].id == id) {
            // The slot is the entry's index, so a duplicated id would only ever reach its first
            // entry.
            std::call_once(built[i], [i] { pages[i] = CodePage(kPages[i].id, kPages[i].table); });
            return *pages[i];
        }
    }
    // Any id not in kPages recurses once. 1252 is listed, so the recursion ends there.
    return get(1252);
}
