// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qtdialogs.h"

#include <QStringList>

#include <memory>

class BootpadApplication;
class PlatformTranslations;
class TAbout;
class TForm1;

// The program as it starts: the application's name, language, look and window rules, then
// the main window with its About box, opened on the file named in args. Both the program
// and its start-up benchmark start through this, so that what is timed is what runs.
class BootpadProgram {
public:
    BootpadProgram(BootpadApplication &app, const QStringList &args);
    ~BootpadProgram();
    BootpadProgram(const BootpadProgram &) = delete;
    BootpadProgram &operator=(const BootpadProgram &) = delete;

    TForm1 &form() { return *m_form1; }
    // Shows the main window and gives it the keyboard.
    void show();

private:
    std::unique_ptr<PlatformTranslations> m_translations;
    QtDialogs m_dialogs;
    std::unique_ptr<TForm1> m_form1;
    // After the window it belongs to, so that it goes first.
    std::unique_ptr<TAbout> m_about;
};
