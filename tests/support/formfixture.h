// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scripteddialogs.h"
#include "testprefix.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class LocalePages;
class TForm1;
class TMemo;

// The main window under test with what it needs around it: a folder for the test's files,
// a Wine prefix of its own (drive C:) and dialogs answered from a script. Make one per
// test function, so nothing carries over from one test to the next.
class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    // A new window, replacing the one before, started with args in the code page.
    TForm1 *make(const QStringList &args = {}, int codePage = 1252);
    // The same in a locale's pages, such as those of "ru_RU.UTF-8".
    TForm1 *make(const QStringList &args, const LocalePages &pages);
    TForm1 *form() const { return m_form.get(); }
    // The window's editor.
    TMemo *memo() const;
    ScriptedDialogs &dialogs() { return m_dialogs; }
    TestPrefix &prefix() { return m_prefix; }
    QString dir() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Shows the window and types text into the editor at its caret.
    void type(const QString &text);

private:
    QTemporaryDir m_dir;
    TestPrefix m_prefix;
    ScriptedDialogs m_dialogs;
    // Last, so the window goes first: it may still ask its dialogs while it closes.
    std::unique_ptr<TForm1> m_form;
};
