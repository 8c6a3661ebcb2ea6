// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/documentwindow.h"

class Dialogs;
class QWidget;

// The document's view of its window: the questions go through the Dialogs seam, owned by
// window, whose title is the caption.
class DialogsDocumentWindow : public DocumentWindow {
public:
    DialogsDocumentWindow(Dialogs *dialogs, QWidget *window);

    std::optional<QString> openFileName(const QString &initialName, const QString &startDirectory,
        const QStringList &filters) override;
    std::optional<QString> saveFileName(
        const QString &initialName, const QString &startDirectory) override;
    Answer askSaveChanges(const QString &fileName) override;
    Answer askOverwriteChanged(const QString &fileName) override;
    void showError(const FileError &error) override;
    void showInformation(const FileError &notice) override;
    void setCaption(const QString &text) override;

private:
    Dialogs *m_dialogs;
    QWidget *m_window;
};
