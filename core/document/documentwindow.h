// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the document needs of its window: the file dialogs, the save question, the error
// and information boxes and the caption. The document says what happened; the window
// words it.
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
    // Whether to save the changes to fileName first: Yes (default), No and Cancel.
    virtual Answer askSaveChanges(const QString &fileName) = 0;
    // Whether to write over fileName, which changed on disk since the document loaded or
    // saved it: Yes or No, No being the default and what Escape gives.
    virtual Answer askOverwriteChanged(const QString &fileName) = 0;
    virtual void showError(const FileError &error) = 0;
    // A notice with one OK button that is not an error (what cut-short saves left).
    virtual void showInformation(const FileError &notice) = 0;
    virtual void setCaption(const QString &text) = 0;
};
