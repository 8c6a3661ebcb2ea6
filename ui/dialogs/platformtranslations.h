#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>

// The platform's parts of the window in the user's language: Qt's own texts (the standard
// buttons of message boxes, the file, font and print dialogs) from Qt's installed
// catalogues, and the caption that a question box carries. The program's own texts are
// not translated. The translations are in force while the object lives.
class PlatformTranslations {
public:
    explicit PlatformTranslations(const QLocale &locale);
    ~PlatformTranslations();
    PlatformTranslations(const PlatformTranslations &) = delete;
    PlatformTranslations &operator=(const PlatformTranslations &) = delete;

    // The caption of a question box, in the language installed last.
    static QString confirmationCaption();

private:
    std::unique_ptr<QTranslator> m_qt;
    std::unique_ptr<QTranslator> m_captions;
};
