// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"

#include <QString>

// The words the user reads for what happened to a file: every sentence of the program's
// file messages, written here once. The program's own texts are Russian; the messages
// that copy the platform's ("Cannot open file %s") stay in its English.
namespace ErrorTexts {

// The message box's text for error (or notice, for what cut-short saves left).
QString message(const FileError &error);

// The question asked before unsaved changes to fileName would be dropped.
QString saveChangesQuestion(const QString &fileName);
// The question asked before a save writes over fileName, changed on disk meanwhile.
QString changedOnDiskQuestion(const QString &fileName);

} // namespace ErrorTexts
