#pragma once

#include "core/find/findeditcontrol.h"
#include "core/text/codepage.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>

// An edit control for the find engine holding a plain string of code page 1251; with
// bytes set it also offers the string as bytes of that page. Every replacement of ranges
// goes past check: the ranges must be in increasing order, apart, and inside the text.
class StringEditControl : public FindEditControl, public FindByteAccess {
public:
    QString value;
    int start = 0;
    int length = 0;
    int edits = 0;
    bool bytes = false;
    // Told whether each range is as it must be; aborts on a bad one unless replaced.
    std::function<void(bool)> check = [](bool ok) {
        if (!ok)
            std::abort();
    };

    void load(const QString &text, int selStart, int selLength)
    {
        value = text;
        start = selStart;
        length = selLength;
        edits = 0;
    }

    const CodePage &codePage() const override { return CodePage::get(1251); }
    QString text() const override { return value; }
    int selStart() const override { return start; }
    int selLength() const override { return length; }
    void setSelStart(int s) override
    {
        start = std::clamp(s, 0, int(value.size()));
        length = 0;
    }
    void setSelLength(int l) override { length = std::clamp(l, 0, int(value.size()) - start); }
    QString selText() const override { return value.mid(start, length); }
    void replaceSel(const QString &text) override
    {
        value.replace(start, length, text);
        start += int(text.size());
        length = 0;
        ++edits;
    }
    void replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts) override
    {
        for (qsizetype i = ranges.size() - 1; i >= 0; --i) {
            checkRange(i == 0 ? 0 : ranges[i - 1].first + ranges[i - 1].second, ranges[i].first,
                ranges[i].second, value.size());
            value.replace(ranges[i].first, ranges[i].second, texts[i]);
        }
        ++edits;
    }
    void setFocus() override { }
    void scrollCaret() override { }

    FindByteAccess *byteAccess() override { return bytes ? this : nullptr; }
    QByteArrayView textBytes() override
    {
        m_held = codePage().encode(value);
        return m_held;
    }
    QByteArray bytesFor(const QString &text) const override { return codePage().encode(text); }
    void replaceByteRanges(
        std::span<const TextBuffer::Range> ranges, const TextBuffer::TextOf &textOf) override
    {
        QByteArray changed = codePage().encode(value);
        for (qsizetype i = qsizetype(ranges.size()) - 1; i >= 0; --i) {
            const TextBuffer::Range &r = ranges[size_t(i)];
            const TextBuffer::Range *before = i == 0 ? nullptr : &ranges[size_t(i) - 1];
            checkRange(
                before ? before->start + before->length : 0, r.start, r.length, changed.size());
            changed.replace(r.start, r.length, textOf(i).toByteArray());
        }
        value = codePage().decode(changed);
        ++edits;
    }

private:
    // A range starting at start, after the one before it ended, and inside the text.
    void checkRange(qsizetype previousEnd, qsizetype start, qsizetype length, qsizetype size)
    {
        check(previousEnd <= start && start >= 0 && start + length <= size);
    }

    QByteArray m_held;
};
