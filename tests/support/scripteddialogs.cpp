// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripteddialogs.h"

QList<ScriptedDialogs::Call> ScriptedDialogs::callsOf(Kind kind) const
{
    // Matching calls are copied in the order they were made.
    QList<Call> found;
    for (const Call &call : m_calls) {
        if (call.kind == kind)
            found.append(call);
    }
    return found;
}

QStringList ScriptedDialogs::errors() const
{
    QStringList texts;
    for (const Call &call : callsOf(Kind::Error))
        texts.append(call.text);
    return texts;
}

bool ScriptedDialogs::allAnswersUsed() const
{
    // Holds only when every scripted answer was taken; one left over means the program asked fewer
    // times than the script expected.
    return m_open.isEmpty() && m_save.isEmpty() && m_font.isEmpty() && m_print.isEmpty()
        && m_answers.isEmpty();
}

std::optional<QString> ScriptedDialogs::openFileName(QWidget *, const QString &initialName,
    const QString &startDirectory, const QStringList &filters)
{
    // Each call is recorded before it is answered, even when no answer is queued; an empty queue
    // gives nullopt, which reads as a cancelled dialog.
    m_calls.append({Kind::Open, QString(), initialName, startDirectory, filters});
    return m_open.isEmpty() ? std::nullopt : m_open.takeFirst();
}

std::optional<QString> ScriptedDialogs::saveFileName(
    QWidget *, const QString &initialName, const QString &startDirectory)
{
    m_calls.append({Kind::Save, QString(), initialName, startDirectory, {}});
    return m_save.isEmpty() ? std::nullopt : m_save.takeFirst();
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(QWidget *, const FontChoice &initial)
{
    // The font the program offered is kept for the test to check.
    lastFontOffered = initial;
    m_calls.append({Kind::Font, QString(), QString(), QString(), {}});
    return m_font.isEmpty() ? std::nullopt : m_font.takeFirst();
}

bool ScriptedDialogs::setUpPrinter(QWidget *, QPrinter *)
{
    m_calls.append({Kind::Print, QString(), QString(), QString(), {}});
    // With no scripted answer the printer setup reads as declined.
    return m_print.isEmpty() ? false : m_print.takeFirst();
}

Dialogs::Answer ScriptedDialogs::askYesNoCancel(QWidget *, const QString &text)
{
    m_calls.append({Kind::Question, text, QString(), QString(), {}});
    // Both question kinds are recorded as Question; with no answer queued this one gives Cancel
    // and askYesNo gives No.
    return m_answers.isEmpty() ? Answer::Cancel : m_answers.takeFirst();
}

Dialogs::Answer ScriptedDialogs::askYesNo(QWidget *, const QString &text)
{
    m_calls.append({Kind::Question, text, QString(), QString(), {}});
    return m_answers.isEmpty() ? Answer::No : m_answers.takeFirst();
}

void ScriptedDialogs::showError(QWidget *, const QString &text)
{
    m_calls.append({Kind::Error, text, QString(), QString(), {}});
}

void ScriptedDialogs::showInformation(QWidget *parent, const QString &caption, const QString &text)
{
    // The parent is kept so a test can check which window owned the message.
    lastInformationParent = parent;
    // Caption and text are joined with '|', so caption Find and text Not found are recorded as
    // "Find|Not found".
    m_calls.append(
        {Kind::Information, caption + QLatin1Char('|') + text, QString(), QString(), {}});
}
