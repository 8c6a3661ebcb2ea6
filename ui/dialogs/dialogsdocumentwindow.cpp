// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogsdocumentwindow.h"

#include "dialogs.h"
#include "errortexts.h"

#include <QWidget>

// Both pointers are stored as given and not owned. Every dialog below is parented to window and
// goes through dialogs, so both must outlive this object.
DialogsDocumentWindow::DialogsDocumentWindow(Dialogs *dialogs, QWidget *window)
    : m_dialogs(dialogs)
    , m_window(window)
{
}

std::optional<QString> DialogsDocumentWindow::openFileName(
    const QString &initialName, const QString &startDirectory, const QStringList &filters)
{
    return m_dialogs->openFileName(m_window, initialName, startDirectory, filters);
}

std::optional<QString> DialogsDocumentWindow::saveFileName(
    const QString &initialName, const QString &startDirectory)
{
    return m_dialogs->saveFileName(m_window, initialName, startDirectory);
}

// Three answers come back here, so the caller can cancel what asked to drop the changes;
// askOverwriteChanged below offers only Yes or No.
DocumentWindow::Answer DialogsDocumentWindow::askSaveChanges(const QString &fileName)
{
    return m_dialogs->askYesNoCancel(m_window, ErrorTexts::saveChangesQuestion(fileName));
}

DocumentWindow::Answer DialogsDocumentWindow::askOverwriteChanged(const QString &fileName)
{
    return m_dialogs->askYesNo(m_window, ErrorTexts::changedOnDiskQuestion(fileName));
}

void DialogsDocumentWindow::showInformation(const FileError &notice)
{
    // The information box is captioned with the window's current title, which setCaption keeps up
    // to date; the error box leaves its caption to the Dialogs implementation.
    m_dialogs->showInformation(m_window, m_window->windowTitle(), ErrorTexts::message(notice));
}

void DialogsDocumentWindow::showError(const FileError &error)
{
    m_dialogs->showError(m_window, ErrorTexts::message(error));
}

void DialogsDocumentWindow::setCaption(const QString &text)
{
    m_window->setWindowTitle(text);
}
