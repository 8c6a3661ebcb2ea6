// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/find/findeditcontrol.h"
#include "core/text/codepage.h"
#include "core/text/textdocument.h"
#include "core/text/textselection.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <limits>

// An edit control for the find engine without a display: a text document of code page
// 1251 and a selection.
class DocumentEditControl : public FindEditControl {
public:
    TextDocument textDocument{CodePage::get(1251)};
    int start = 0;
    int length = 0;
    // The edits since the last load.
    int edits = 0;

    DocumentEditControl()
    {
        QObject::connect(
            &textDocument, &TextDocument::changed, [this](const TextDocument::Change &c) {
                if (!c.wholeText)
                    ++edits;
                // The selection follows the change, as the editor's does.
                TextSelection selection;
                selection.select(start, start + length, std::numeric_limits<qsizetype>::max());
                selection.follow(c);
                start = int(selection.start());
                length = int(selection.length());
            });
    }

    void load(const QString &text, int selStart, int selLength)
    {
        textDocument.setBytes(textDocument.toPage(text));
        start = selStart;
        length = selLength;
        edits = 0;
    }
    QString value() const { return textDocument.text(); }

    TextDocument &document() override { return textDocument; }
    int selStart() const override { return start; }
    int selLength() const override { return length; }
    void setSelStart(int s) override
    {
        start = std::clamp(s, 0, int(textDocument.length()));
        length = 0;
    }
    void setSelLength(int l) override
    {
        length = std::clamp(l, 0, int(textDocument.length()) - start);
    }
    void takeFocus() override { }
    void scrollCaret() override { }
};
