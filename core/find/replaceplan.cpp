// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/find/replaceplan.h"

#include "core/find/findmatcher.h"
#include "core/text/codepage.h"
#include "core/text/largememory.h"

#include <algorithm>

namespace {

// The hits the step-by-step chain would replace after the selection, found in one pass
// over text, each given to onHit in the order found; returns where the caret ends. A
// backward whole-word search sees the first character of a replacement after a hit.
template <class OnHit>
qsizetype findReplaceAllHits(const FindMatcher &matcher, QByteArrayView text, qsizetype s,
    qsizetype l, bool down, const QByteArray &firstReplacement, const QByteArray &replacement,
    const CodePage &page, OnHit onHit)
{
    const qsizetype m = matcher.length();
    if (down) {
        // Every search starts after the text the previous replacement left, which is
        // the original text from resumeAt on.
        qsizetype resumeAt = s + l;
        qsizetype caret = s + firstReplacement.size();
        FindMatcher::ForwardScan scan(matcher, text);
        for (;;) {
            const bool atStart = caret == 0;
            const qsizetype hit = scan.next(resumeAt + (atStart ? 0 : 1),
                atStart ? FindMatcher::Edge::none() : FindMatcher::Edge::text());
            if (hit < 0)
                return caret;
            caret += (hit - resumeAt) + replacement.size();
            resumeAt = hit + m;
            onHit(hit);
        }
    }
    // Each search looks only at the untouched text before the last replacement.
    qsizetype insertedAt = s;
    const QByteArray *inserted = &firstReplacement;
    for (;;) {
        const qsizetype afterInserted = insertedAt + inserted->size();
        const qsizetype skip = afterInserted == 0 ? 0 : 1;
        const qsizetype limit = std::min(afterInserted - skip, insertedAt);
        const FindMatcher::Edge after = (limit == insertedAt && !inserted->isEmpty())
            ? FindMatcher::Edge::character(page.charOf(uchar(inserted->front())))
            : FindMatcher::Edge::text();
        const qsizetype hit = matcher.backward(text, limit, after);
        if (hit < 0)
            return insertedAt + inserted->size();
        insertedAt = hit;
        inserted = &replacement;
        onHit(hit);
    }
}

} // namespace

// The selection and the hits as ranges in increasing order. Their list, often hundreds
// of thousands long, grows as the hits come, which copies it a few times over but costs
// less than making room for every hit the text could hold (the text's size over the
// pattern's) and having the kernel hand those pages out. A text whose hits could pass
// what that growth may briefly hold twice has its hits counted first instead.
ReplacePlan ReplacePlan::make(const FindMatcher &matcher, QByteArrayView text, qsizetype s,
    qsizetype l, bool down, const QByteArray &firstReplacement, const QByteArray &replacement,
    const CodePage &page)
{
    constexpr qsizetype MaxGrowth = 256 << 20;
    const qsizetype m = matcher.length();
    const qsizetype most = qsizetype(text.size()) / std::max<qsizetype>(m, 1) + 2;
    ReplacePlan plan;
    std::vector<TextBuffer::Range> &ranges = plan.ranges;
    if (most * qsizetype(sizeof(TextBuffer::Range)) > MaxGrowth) {
        size_t hits = 0;
        findReplaceAllHits(matcher, text, s, l, down, firstReplacement, replacement, page,
            [&hits](qsizetype) { ++hits; });
        LargeMemory::reserve(ranges, hits + 1);
    }
    auto add = [&ranges](TextBuffer::Range range) { ranges.push_back(range); };
    add({s, l});
    plan.caret = findReplaceAllHits(
        matcher, text, s, l, down, firstReplacement, replacement, page, [&add, m](qsizetype hit) {
            add({hit, m});
        });
    if (!down) {
        std::reverse(plan.ranges.begin(), plan.ranges.end());
        plan.selection = qsizetype(plan.ranges.size()) - 1;
    }
    return plan;
}
