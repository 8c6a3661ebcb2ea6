#pragma once

#include "core/find/findeditcontrol.h"
#include "core/text/codepage.h"
#include "core/text/textdocument.h"

#include <QObject>
#include <QString>

#include <algorithm>

// An edit control for the find engine without a display: a text document of code page
// 1251 and a selection.
class DocumentEditControl : public FindEditControl {
public:
    TextDocument document_{CodePage::get(1251)};
    int start = 0;
    int length = 0;
    // The edits since the last load.
    int edits = 0;

    DocumentEditControl()
    {
        QObject::connect(&document_, &TextDocument::changed, [this](const TextDocument::Change &c) {
            if (!c.wholeText)
                ++edits;
        });
    }

    void load(const QString &text, int selStart, int selLength)
    {
        document_.setBytes(document_.toPage(text));
        start = selStart;
        length = selLength;
        edits = 0;
    }
    QString value() const { return document_.text(); }

    TextDocument &document() override { return document_; }
    int selStart() const override { return start; }
    int selLength() const override { return length; }
    void setSelStart(int s) override
    {
        start = std::clamp(s, 0, int(document_.length()));
        length = 0;
    }
    void setSelLength(int l) override
    {
        length = std::clamp(l, 0, int(document_.length()) - start);
    }
    void takeFocus() override { }
    void scrollCaret() override { }
};
