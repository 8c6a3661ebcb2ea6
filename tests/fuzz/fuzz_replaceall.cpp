// SPDX-License-Identifier: GPL-3.0-or-later
// Replace All done at once (one pass over the text, one edit) must give the text and
// selection of the plain chain of one search and one replacement per request.

#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "documenteditcontrol.h"
#include "fakefinddialog.h"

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

// How Replace All reaches the text: at once, or as a chain of single replacements
// because OnFind watches every hit.
enum class Way { AtOnce, StepByStep };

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
    DocumentEditControl edit;
    FakeFindDialog *replaceDialog = nullptr;
    TFindReplace component([&](TFindReplace::DialogKind kind) {
        auto dialog = std::make_unique<FakeFindDialog>();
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
    edit.load(in.text, in.start, in.length);
    component.Replace();
    replaceDialog->find = in.find;
    replaceDialog->replace = in.with;
    replaceDialog->opts = in.options;
    replaceDialog->OnReplace(replaceDialog);
    return {edit.value(), edit.start, edit.length, replaceDialog->notFound};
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
    return 0;
}
