// SPDX-License-Identifier: GPL-3.0-or-later
#include "platformtranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// The context and source text that CaptionTranslator answers and confirmationCaption() asks for;
// both strings must match for the lookup to hit.
const char kContext[] = "PlatformTranslations";
const char kConfirm[] = "Confirm";

// Qt has no caption for questions, so the few languages we know of carry their own.
QString confirmationCaptionIn(QLocale::Language language)
{
    switch (language) {
    case QLocale::Russian:
        return QString::fromUtf8("Подтверждение");
    case QLocale::Ukrainian:
        return QString::fromUtf8("Підтвердження");
    case QLocale::German:
        return QString::fromUtf8("Bestätigung");
    case QLocale::French:
        return QStringLiteral("Confirmation");
    case QLocale::Spanish:
        return QString::fromUtf8("Confirmación");
    case QLocale::Italian:
        return QStringLiteral("Conferma");
    case QLocale::Portuguese:
        return QString::fromUtf8("Confirmação");
    case QLocale::Polish:
        return QStringLiteral("Potwierdzenie");
    default:
        return QString();
    }
}

// Holds a single text. It answers only the kContext/kConfirm pair and returns an empty string for
// anything else, so Qt goes on to the other installed translators.
class CaptionTranslator : public QTranslator {
public:
    explicit CaptionTranslator(QString caption)
        : m_caption(std::move(caption))
    {
    }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, kContext) == 0 && qstrcmp(sourceText, kConfirm) == 0)
            return m_caption;
        return QString();
    }

    // Overridden because this translator loads no catalogue, yet it still has a text to give.
    bool isEmpty() const override { return false; }

private:
    QString m_caption;
};

} // namespace

PlatformTranslations::PlatformTranslations(const QLocale &locale, const QStringList &folders)
{
    // Each translator is installed only if its catalogue loads, and only then kept in its member;
    // a failed one is freed when it leaves scope. The destructor therefore removes exactly what
    // was installed.
    auto qt = std::make_unique<QTranslator>();
    // qtbase holds every text of the Qt modules the program uses.
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        m_qt = std::move(qt);
    }
    // Folders are tried in order, and the first with a catalogue for the locale ends the search.
    for (const QString &folder : folders) {
        auto own = std::make_unique<QTranslator>();
        if (own->load(locale, QStringLiteral("bootpad"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own.get());
            m_own = std::move(own);
            break;
        }
    }
    // A language outside the list gets no caption translator. confirmationCaption() then gets the
    // source text "Confirm" back, unless another installed catalogue translates it.
    const QString caption = confirmationCaptionIn(locale.language());
    if (!caption.isEmpty()) {
        m_captions = std::make_unique<CaptionTranslator>(caption);
        QCoreApplication::installTranslator(m_captions.get());
    }
}

// Translators are removed in reverse order of installation; each pointer is set only if its
// translator was installed.
PlatformTranslations::~PlatformTranslations()
{
    if (m_captions)
        QCoreApplication::removeTranslator(m_captions.get());
    if (m_own)
        QCoreApplication::removeTranslator(m_own.get());
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
}

QStringList PlatformTranslations::catalogueFolders()
{
    // Both paths are built from the executable's folder, so they do not depend on the working
    // directory.
    const QString program = QCoreApplication::applicationDirPath();
    return {program + QLatin1String("/translations"),
        program + QLatin1String("/../share/bootpad/translations")};
}

QString PlatformTranslations::confirmationCaption()
{
    // Qt consults the most recently installed translator first, so the caption translator,
    // installed last, answers before the catalogues.
    return QCoreApplication::translate(kContext, kConfirm);
}
