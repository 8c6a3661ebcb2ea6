// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtdialogs.h"

#include "platformtranslations.h"
#include "printdialog.h"
#include "tfontdialog.h"

#include "core/document/dospath.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>

namespace {

QString applicationTitle()
{
    return QStringLiteral("Bootpad");
}

// A file dialog that takes a typed drive-letter path ("C:\\NEW.BAT") as it stands, as the
// command line does: it names a file of that drive (a Wine prefix's, or a disk image),
// not a file of that odd name in the folder shown.
class DriveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    std::optional<QString> typedDrivePath() const { return m_typed; }

    void accept() override
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text().trimmed() : QString();
        if (DosPath::hasDriveLetter(typed)) {
            m_typed = typed;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    std::optional<QString> m_typed;
};

DriveFileDialog *makeFileDialog(
    QWidget *parent, const QString &initialName, const QString &startDirectory)
{
    auto *dialog = new DriveFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Neither dialog may change the file system: a Delete pressed on a folder by mistake
    // would remove it with all it holds. The file Save As names is written by the save.
    dialog->setOption(QFileDialog::ReadOnly, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (!startDirectory.isEmpty())
        dialog->setDirectory(startDirectory);
    if (!initialName.isEmpty())
        dialog->selectFile(initialName);
    return dialog;
}

std::optional<QString> runFileDialog(DriveFileDialog *dialog)
{
    std::optional<QString> result;
    if (dialog->exec() == QDialog::Accepted) {
        if (dialog->typedDrivePath())
            result = dialog->typedDrivePath();
        else if (!dialog->selectedFiles().isEmpty())
            result = dialog->selectedFiles().first();
    }
    delete dialog;
    return result;
}

} // namespace

std::optional<QString> QtDialogs::openFileName(QWidget *parent, const QString &initialName,
    const QString &startDirectory, const QStringList &filters)
{
    DriveFileDialog *dialog = makeFileDialog(parent, initialName, startDirectory);
    dialog->setWindowTitle(QCoreApplication::translate("QtDialogs", "Open"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is accepted; the load then reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(0));
    return runFileDialog(dialog);
}

std::optional<QString> QtDialogs::saveFileName(
    QWidget *parent, const QString &initialName, const QString &startDirectory)
{
    DriveFileDialog *dialog = makeFileDialog(parent, initialName, startDirectory);
    dialog->setWindowTitle(QCoreApplication::translate("QtDialogs", "Save As"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog);
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget *parent, const FontChoice &initial)
{
    TFontDialog dialog(parent);
    dialog.setChoice(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

bool QtDialogs::setUpPrinter(QWidget *parent, QPrinter *printer)
{
    PrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

Dialogs::Answer QtDialogs::askYesNoCancel(QWidget *parent, const QString &text)
{
    // The buttons are the platform's, in the user's language.
    QMessageBox box(QMessageBox::Question, PlatformTranslations::confirmationCaption(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

Dialogs::Answer QtDialogs::askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, PlatformTranslations::confirmationCaption(), text,
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtDialogs::showError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogs::showInformation(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.exec();
}
