// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/localepages.h"

#include <QHash>
#include <QSet>

namespace {

// The DOS page Windows pairs with each ANSI page; Western European locales differ from
// US English and are decided by the language.
int defaultOemFor(int ansi)
{
    static const QHash<int, int> oem = {
        {1250, 852},
        {1251, 866},
        {1252, 437},
        {1253, 737},
        {1254, 857},
        {1255, 862},
        {1256, 720},
        {1257, 775},
        // Vietnamese and Thai DOS use the same page as Windows.
        {1258, 1258},
        {874, 874},
    };
    return oem.value(ansi, 437);
}

QString territoryOf(const QString &localeName)
{
    const qsizetype underscore = localeName.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return QString();
    qsizetype end = underscore + 1;
    while (end < localeName.size() && localeName.at(end).isLetter())
        ++end;
    return localeName.mid(underscore + 1, end - underscore - 1).toUpper();
}

// Languages of Western Europe whose DOS page is 850, the multilingual Latin 1 page.
bool usesMultilingualLatin(const QString &language, const QString &territory)
{
    static const QSet<QString> languages
        = {"de", "fr", "es", "it", "nl", "pt", "da", "sv", "nb", "nn", "no", "fi", "is", "fo", "ga",
            "gd", "cy", "ca", "eu", "gl", "lb", "rm", "br", "oc", "fy", "af", "id", "ms"};
    // English is 437 in the United States and wherever Windows kept the US page, 850 in
    // Britain and the Commonwealth countries that took the Western European one.
    static const QSet<QString> englishTerritories = {"GB", "IE", "AU", "NZ", "CA"};
    if (language == QLatin1String("en"))
        return englishTerritories.contains(territory);
    return languages.contains(language);
}

// The DOS page of a locale of this ANSI page, language and territory.
int oemFor(int ansi, const QString &language, const QString &territory)
{
    if (ansi == 1252 && usesMultilingualLatin(language, territory))
        return 850;
    return defaultOemFor(ansi);
}

} // namespace

LocalePages::LocalePages()
    : LocalePages(1252, 437)
{
}

LocalePages::LocalePages(const CodePage &ansi)
    : LocalePages(ansi.id(), defaultOemFor(ansi.id()))
{
}

LocalePages::LocalePages(int ansi, int oem)
    : m_ansi(&CodePage::get(ansi))
    , m_oem(&CodePage::get(oem))
{
}

LocalePages LocalePages::forLocale(const QString &localeName)
{
    const QString language = CodePage::languageOf(localeName);
    const int ansi = CodePage::ansiCodePageForLanguage(language);
    return LocalePages(ansi, oemFor(ansi, language, territoryOf(localeName)));
}

LocalePages LocalePages::user()
{
    return forLocale(CodePage::userLocaleName());
}

int LocalePages::oemCodePageForLocale(const QString &localeName)
{
    return forLocale(localeName).oem().id();
}

bool LocalePages::isDosFile(const QString &fileName)
{
    for (const char *suffix : {".bat", ".sys", ".dos", ".w40"}) {
        if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const CodePage &LocalePages::forFile(const QString &fileName) const
{
    return isDosFile(fileName) ? oem() : ansi();
}
