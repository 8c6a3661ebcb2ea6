// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"

#include <QKeySequence>
#include <QList>

#include <optional>

class QKeyEvent;
class TextMotion;
class TextSelection;

// What a key does in the editor, read from the key alone: a command of the window's, a
// motion of the caret (extending the selection or not), an edit, or text to type. The
// window's command keys are its own: they reach the window even where the editor would
// take them. Where a motion takes the caret and what a deleting key takes out follow
// from the key, the selection and the text alone.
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

    // Where a motion by characters, by words or to an end of the line or of the text takes
    // the caret; nothing for the other keys. Without extending, Left and Right over a
    // selection go to its start and to its end.
    static std::optional<qsizetype> target(
        Key key, const TextSelection &selection, const TextMotion &motion, qsizetype textLength);
    // How many lines Up, Down, Page Up and Page Down move the caret (negative up) with
    // pageLines lines in view; 0 for the other keys.
    static qsizetype lines(Action action, int pageLines);
    // What Backspace, Delete and their word forms take out of a text of textLength bytes:
    // the selection, else the character or the stretch to the word's edge beside the
    // caret; empty at an end of the text.
    static TextBuffer::Range erased(Action action, const TextSelection &selection,
        const TextMotion &motion, qsizetype textLength);
    static bool erasesBackward(Action action)
    {
        return action == Action::Backspace || action == Action::DeleteWordBack;
    }

private:
    bool isCommand(const QKeyEvent *e) const;
    static Key motion(const QKeyEvent *e);
    static Action edit(const QKeyEvent *e);

    QList<QKeySequence> m_commandKeys;
};
