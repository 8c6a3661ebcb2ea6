#include "dialogsdocumentwindow.h"

#include "dialogs.h"

#include <QWidget>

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

DocumentWindow::Answer DialogsDocumentWindow::askYesNoCancel(const QString &text)
{
    return m_dialogs->askYesNoCancel(m_window, text);
}

DocumentWindow::Answer DialogsDocumentWindow::askYesNo(const QString &text)
{
    return m_dialogs->askYesNo(m_window, text);
}

void DialogsDocumentWindow::showInformation(const QString &text)
{
    m_dialogs->showInformation(m_window, m_window->windowTitle(), text);
}

void DialogsDocumentWindow::showError(const QString &text)
{
    m_dialogs->showError(m_window, text);
}

void DialogsDocumentWindow::setCaption(const QString &text)
{
    m_window->setWindowTitle(text);
}
