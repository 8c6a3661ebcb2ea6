// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/documentwindow.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// A font as the Font dialog chooses it: the face, size and style, and the text colour.
struct FontChoice {
    QFont font;
    QColor color;
};

// Every modal question the main window asks goes through here, so that tests can
// answer from a script instead of waiting on a real dialog.
class Dialogs {
public:
    // The save question's answers, as the document takes them.
    using Answer = DocumentWindow::Answer;

    virtual ~Dialogs() = default;

    // The chosen path, or nothing when cancelled. filters are "Label (patterns)" entries.
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &initialName,
        const QString &startDirectory, const QStringList &filters)
        = 0;
    virtual std::optional<QString> saveFileName(
        QWidget *parent, const QString &initialName, const QString &startDirectory)
        = 0;
    virtual std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial) = 0;
    // Runs the print dialog for printer; true on OK.
    virtual bool setUpPrinter(QWidget *parent, QPrinter *printer) = 0;
    // The save question: question icon, Yes (default), No and Cancel.
    virtual Answer askYesNoCancel(QWidget *parent, const QString &text) = 0;
    // A question whose safe answer is No: question icon, Yes and No (default).
    virtual Answer askYesNo(QWidget *parent, const QString &text) = 0;
    // An error box: error icon, one OK button.
    virtual void showError(QWidget *parent, const QString &text) = 0;
    // An information box with its own caption: information icon, one OK button.
    virtual void showInformation(QWidget *parent, const QString &caption, const QString &text) = 0;
};
