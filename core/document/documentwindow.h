#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the document needs of its window: the file dialogs, the save question, the error
// and information boxes and the caption.
class DocumentWindow {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~DocumentWindow() = default;

    // The chosen path, or nothing when cancelled. filters are "Label (patterns)" entries.
    virtual std::optional<QString> openFileName(
        const QString &initialName, const QString &startDirectory, const QStringList &filters)
        = 0;
    virtual std::optional<QString> saveFileName(
        const QString &initialName, const QString &startDirectory)
        = 0;
    // The save question: Yes (default), No and Cancel.
    virtual Answer askYesNoCancel(const QString &text) = 0;
    // A question whose safe answer is No (the default, and what Escape gives): Yes or No.
    virtual Answer askYesNo(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    // A notice with one OK button that is not an error.
    virtual void showInformation(const QString &text) = 0;
    virtual void setCaption(const QString &text) = 0;
};
