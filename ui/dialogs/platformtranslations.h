// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>

// The platform's parts of the window in the user's language: Qt's own texts (the standard
// buttons of message boxes, the file and print dialogs) from Qt's installed catalogues,
// the dialogs we draw in place of the platform's (Find, Replace, Font, the titles of Open
// and Save As) from our own catalogue, and the caption that a question box carries. The
// program's own texts are not translated. The translations are in force while the object
// lives.
class PlatformTranslations {
public:
    // folders: where our catalogue may be, the first that has one for the locale winning.
    explicit PlatformTranslations(
        const QLocale &locale, const QStringList &folders = catalogueFolders());
    ~PlatformTranslations();
    PlatformTranslations(const PlatformTranslations &) = delete;
    PlatformTranslations &operator=(const PlatformTranslations &) = delete;

    // The caption of a question box, in the language installed last.
    static QString confirmationCaption();
    // Where the program's catalogues are: translations/ beside the program (a build
    // tree), then share/bootpad/translations beside its bin/ folder (installed).
    static QStringList catalogueFolders();

private:
    std::unique_ptr<QTranslator> m_qt;
    std::unique_ptr<QTranslator> m_own;
    std::unique_ptr<QTranslator> m_captions;
};
