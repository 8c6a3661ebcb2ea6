// Replace All done at once (one pass over the text, one edit) must give the text and
// selection of the plain chain of one search and one replacement per request.

#include "codepage.h"
#include "findeditcontrol.h"
#include "tfindreplace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// An edit control holding a plain string; with bytes set it also offers the string as
// bytes of its code page.
class FakeEdit : public FindEditControl, public FindByteAccess {
public:
    QString value;
    int start = 0;
    int length = 0;
    bool bytes = false;
    QByteArray held;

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
    }
    void replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts) override
    {
        for (qsizetype i = ranges.size() - 1; i >= 0; --i) {
            check(i == 0 || ranges[i - 1].first + ranges[i - 1].second <= ranges[i].first);
            check(ranges[i].first >= 0 && ranges[i].first + ranges[i].second <= value.size());
            value.replace(ranges[i].first, ranges[i].second, texts[i]);
        }
    }
    void setFocus() override { }
    void scrollCaret() override { }

    FindByteAccess *byteAccess() override { return bytes ? this : nullptr; }
    QByteArrayView textBytes() override
    {
        held = codePage().encode(value);
        return held;
    }
    QByteArray bytesFor(const QString &text) const override { return codePage().encode(text); }
    void replaceByteRanges(
        std::span<const TextBuffer::Range> ranges, const TextBuffer::TextOf &textOf) override
    {
        QByteArray changed = codePage().encode(value);
        for (qsizetype i = qsizetype(ranges.size()) - 1; i >= 0; --i) {
            const TextBuffer::Range &r = ranges[size_t(i)];
            check(i == 0 || ranges[size_t(i) - 1].start + ranges[size_t(i) - 1].length <= r.start);
            check(r.start >= 0 && r.start + r.length <= changed.size());
            changed.replace(r.start, r.length, textOf(i).toByteArray());
        }
        value = codePage().decode(changed);
    }
};

// How Replace All reaches the edit control: at once through its text, at once through
// its bytes, or as a chain of single replacements because OnFind watches every hit.
enum class Way { AtOnce, AtOnceInBytes, StepByStep };

// A dialog that is never shown; press() acts as the Replace All button.
class FakeDialog : public FindDialogControl {
public:
    QString find;
    QString replace;
    TFindOptions opts;
    int notFound = 0;

    QString findText() const override { return find; }
    void setFindText(const QString &text) override { find = text; }
    QString replaceText() const override { return replace; }
    void setReplaceText(const QString &text) override { replace = text; }
    TFindOptions options() const override { return opts; }
    void setOptions(TFindOptions options) override { opts = options; }
    QPoint position() const override { return {-1, -1}; }
    void setPosition(const QPoint &) override { }
    bool ctl3D() const override { return true; }
    void setCtl3D(bool) override { }
    int helpContext() const override { return 0; }
    void setHelpContext(int) override { }
    bool isOpen() const override { return false; }
    void execute() override { }
    void requestClose() override { }
    void showNotFound(const QString &, const QString &) override { ++notFound; }
};

struct Outcome {
    QString text;
    int start;
    int length;
    int notFound;
    bool operator==(const Outcome &) const = default;
};

struct Input {
    QString text;
    QString find;
    QString with;
    int start = 0;
    int length = 0;
    TFindOptions options{frReplaceAll};
};

Outcome replaceAll(const Input &in, Way way)
{
    FakeEdit edit;
    edit.bytes = way == Way::AtOnceInBytes;
    FakeDialog *replaceDialog = nullptr;
    TFindReplace component([&](TFindReplace::DialogKind kind) {
        auto dialog = std::make_unique<FakeDialog>();
        if (kind == TFindReplace::DialogKind::Replace)
            replaceDialog = dialog.get();
        return dialog;
    });
    component.setOptions({frDown, frShowHelp});
    component.setEditControl(&edit);
    component.setKeepText(true);
    // An OnFind handler has to see every hit, so Replace All then goes step by step.
    if (way == Way::StepByStep)
        component.OnFind = [](FindDialogControl *) {};
    edit.value = in.text;
    edit.start = in.start;
    edit.length = in.length;
    component.Replace();
    replaceDialog->find = in.find;
    replaceDialog->replace = in.with;
    replaceDialog->opts = in.options;
    replaceDialog->OnReplace(replaceDialog);
    return {edit.value, edit.start, edit.length, replaceDialog->notFound};
}

// Bytes of the input become characters of a small alphabet, so that matches are common.
QString pick(const uint8_t *data, size_t size)
{
    static const QString alphabet = QString::fromUtf8("aAb _яЯ\n");
    QString s;
    for (size_t i = 0; i < size; ++i)
        s += alphabet[data[i] % alphabet.size()];
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Options, selection start and length, the find and replacement lengths, then text.
    if (size < 5 || size > 300)
        return 0;
    Input in;
    in.options.set(frDown, data[0] & 1).set(frMatchCase, data[0] & 2).set(frWholeWord, data[0] & 4);
    const size_t findLength = 1 + data[3] % 4;
    const size_t withLength = data[4] % 5;
    const uint8_t *rest = data + 5;
    size_t left = size - 5;
    if (left < findLength + withLength)
        return 0;
    in.find = pick(rest, findLength);
    in.with = pick(rest + findLength, withLength);
    left -= findLength + withLength;
    in.text = pick(rest + findLength + withLength, left);
    in.start = int(data[1] % (in.text.size() + 1));
    in.length = int(data[2] % (in.text.size() - in.start + 1));
    const Outcome chain = replaceAll(in, Way::StepByStep);
    check(replaceAll(in, Way::AtOnce) == chain);
    check(replaceAll(in, Way::AtOnceInBytes) == chain);
    return 0;
}
