// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs.h"

#include <QList>
#include <QString>
#include <QVariant>

// Answers the window's modal questions from a queue and records what was asked.
// Each answer is queued for the kind of question it answers; a question with no
// queued answer is cancelled (and recorded), so a test never blocks.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Open, Save, Font, Print, Question, Error, Information };

    struct Call {
        Kind kind;
        QString text; // the message, or the caption and text of an information box
        QString initialName; // for file dialogs
        QString startDirectory;
        QStringList filters;
    };

    void queueOpen(const std::optional<QString> &path) { m_open.append(path); }
    void queueSave(const std::optional<QString> &path) { m_save.append(path); }
    void queueFont(const std::optional<FontChoice> &font) { m_font.append(font); }
    void queuePrint(bool ok) { m_print.append(ok); }
    void queueAnswer(Answer answer) { m_answers.append(answer); }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsOf(Kind kind) const;
    QStringList errors() const;
    void clear() { m_calls.clear(); }
    bool allAnswersUsed() const;

    std::optional<QString> openFileName(QWidget *parent, const QString &initialName,
        const QString &startDirectory, const QStringList &filters) override;
    std::optional<QString> saveFileName(
        QWidget *parent, const QString &initialName, const QString &startDirectory) override;
    std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial) override;
    bool setUpPrinter(QWidget *parent, QPrinter *printer) override;
    Answer askYesNoCancel(QWidget *parent, const QString &text) override;
    // Takes its answer from the same queue; with none queued it answers No.
    Answer askYesNo(QWidget *parent, const QString &text) override;
    void showError(QWidget *parent, const QString &text) override;
    void showInformation(QWidget *parent, const QString &caption, const QString &text) override;

    FontChoice lastFontOffered;
    // The window that owned the last information box (null: none).
    QWidget *lastInformationParent = nullptr;

private:
    QList<std::optional<QString>> m_open;
    QList<std::optional<QString>> m_save;
    QList<std::optional<FontChoice>> m_font;
    QList<bool> m_print;
    QList<Answer> m_answers;
    QList<Call> m_calls;
};
