// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>

class QKeyEvent;

// What a key does in the editor, read from the key alone: a command of the window's, a
// motion of the caret (extending the selection or not), an edit, or text to type. The
// window's command keys are its own: they reach the window even where the editor would
// take them.
class MemoKeys {
public:
    enum class Action {
        None, // not the editor's: the key goes on to its parent
        Ignore, // the editor's, doing nothing
        Command,
        ContextMenu,
        Undo,
        Type,
        SelectAll,
        CharRight,
        CharLeft,
        WordRight,
        WordLeft,
        LineStart,
        LineEnd,
        TextStart,
        TextEnd,
        LineDown,
        LineUp,
        PageDown,
        PageUp,
        Cut,
        Copy,
        Paste,
        DeleteWordBack,
        DeleteWordForward,
        Backspace,
        Delete,
        LineBreak,
    };
    struct Key {
        Action action = Action::None;
        // A motion that extends the selection.
        bool extend = false;
    };

    void setCommandKeys(const QList<QKeySequence> &keys) { m_commandKeys = keys; }
    // Whether the editor takes the key before the window's shortcuts do: the window's
    // command keys, to hand them on, and text typed into the editor.
    bool takesBeforeShortcuts(const QKeyEvent *e) const;
    Key read(const QKeyEvent *e) const;

private:
    bool isCommand(const QKeyEvent *e) const;
    static Key motion(const QKeyEvent *e);
    static Action edit(const QKeyEvent *e);

    QList<QKeySequence> m_commandKeys;
};
