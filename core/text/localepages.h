// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/codepage.h"

#include <QString>

// The two code pages Windows gives a locale: the ANSI page, in which Windows and its
// programs read text files, and the DOS (OEM) page, in which DOS reads CONFIG.SYS,
// AUTOEXEC.BAT and batch files. A file is shown in the page its reader uses, so that the
// letters on screen are the letters the machine sees; the bytes are the same either way.
class LocalePages {
public:
    // 1252 and 437, the pages of US English.
    LocalePages();
    // A locale known by its ANSI page alone: DOS files are read in the DOS page Windows
    // pairs with it by default.
    explicit LocalePages(const CodePage &ansi);

    // The pages of a locale name such as "ru_RU.UTF-8"; unknown names are US English.
    static LocalePages forLocale(const QString &localeName);
    // The pages of the process locale.
    static LocalePages user();
    // The DOS page Windows pairs with a locale.
    static int oemCodePageForLocale(const QString &localeName);

    // Whether DOS reads a file of this name: *.BAT, *.SYS, and the copies *.DOS and *.W40
    // that Windows 9x keeps of the start-up files, in any case.
    static bool isDosFile(const QString &fileName);

    const CodePage &ansi() const { return *m_ansi; }
    const CodePage &oem() const { return *m_oem; }
    // The page a file of this name is read in: the DOS page for DOS's files, the ANSI page
    // for every other file and for "Untitled".
    const CodePage &forFile(const QString &fileName) const;

private:
    LocalePages(int ansi, int oem);

    const CodePage *m_ansi;
    const CodePage *m_oem;
};
