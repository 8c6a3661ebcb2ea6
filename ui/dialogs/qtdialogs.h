// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs.h"

// The dialogs the application really shows.
class QtDialogs : public Dialogs {
public:
    // Open and Save As return nullopt when cancelled. A typed drive-letter path comes back exactly
    // as typed instead of resolved against the shown folder.
    std::optional<QString> openFileName(QWidget *parent, const QString &initialName,
        const QString &startDirectory, const QStringList &filters) override;
    std::optional<QString> saveFileName(
        QWidget *parent, const QString &initialName, const QString &startDirectory) override;
    std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial) override;
    bool setUpPrinter(QWidget *parent, QPrinter *printer) override;
    // Yes/No/Cancel defaults to Yes, and Escape gives Cancel. Yes/No defaults to No, and Escape
    // also gives No.
    Answer askYesNoCancel(QWidget *parent, const QString &text) override;
    Answer askYesNo(QWidget *parent, const QString &text) override;
    // Errors carry the application's title as caption, while information boxes carry the caption
    // passed in.
    void showError(QWidget *parent, const QString &text) override;
    void showInformation(QWidget *parent, const QString &caption, const QString &text) override;
};
