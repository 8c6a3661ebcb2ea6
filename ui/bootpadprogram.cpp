// SPDX-License-Identifier: GPL-3.0-or-later
#include "bootpadprogram.h"

#include "bootpadapplication.h"
#include "classicstyle.h"
#include "core/text/localepages.h"
#include "errortexts.h"
#include "platformtranslations.h"
#include "tabout.h"
#include "tform1.h"
#include "windowactivator.h"

BootpadProgram::BootpadProgram(BootpadApplication &app, const QStringList &args)
{
    QApplication::setApplicationName(QStringLiteral("Bootpad"));
    // The application-wide name, translations, style and window activation are all set before the
    // main window is built below.
    m_translations = std::make_unique<PlatformTranslations>(QLocale::system());
    ClassicStyle::apply();
    // The main window's close decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowActivator::install();

    // m_dialogs is declared before m_form1, so it is built before the window that holds its
    // address and destroyed after it.
    m_form1 = std::make_unique<TForm1>(&m_dialogs, args, LocalePages::user());
    m_about = std::make_unique<TAbout>(m_form1.get());
    m_about->hide();
    m_form1->setAbout(m_about.get());
    // An out-of-memory command is reported with the file-too-large error text, shown over the main
    // window through the same dialogs that tests can script.
    app.setOutOfMemoryHandler([this] {
        m_dialogs.showError(
            m_form1.get(), ErrorTexts::message(FileError::of(FileError::Kind::TooLarge)));
    });
}

// Defined here, where the held types are complete, as unique_ptr's deleter needs; members go in
// reverse order, so m_about goes before m_form1.
BootpadProgram::~BootpadProgram() = default;

void BootpadProgram::show()
{
    m_form1->show();
    m_form1->activateWindow();
}
