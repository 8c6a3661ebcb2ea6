#include "core/find/tfindreplace.h"

#include "core/find/findeditcontrol.h"
#include "core/find/findmatcher.h"
#include "core/text/codepage.h"
#include "core/text/largememory.h"

#include <algorithm>

TFindReplace::TFindReplace(DialogFactory factory, QObject *owner)
    : QObject(owner)
    , m_factory(std::move(factory))
{
}

TFindReplace::~TFindReplace()
{
    if (m_editControl)
        m_editControl->removeFreeNotification(this);
    // Closing a dialog that is open now must not reach back into this component.
    for (FindDialogControl *dialog : {m_findDialog.get(), m_replaceDialog.get()}) {
        if (dialog)
            dialog->OnFind = dialog->OnReplace = dialog->OnShow = dialog->OnClose = nullptr;
    }
    m_replaceDialog.reset();
    m_findDialog.reset();
}

// ---- Properties ----

TFindOptions TFindReplace::Options() const
{
    return m_findDialog ? m_findDialog->options() : m_options;
}

void TFindReplace::setOptions(TFindOptions options)
{
    m_options = options;
    SyncDialogs();
}

void TFindReplace::setEditControl(FindEditControl *control)
{
    if (control == m_editControl)
        return;
    if (m_editControl)
        m_editControl->removeFreeNotification(this);
    m_editControl = control;
    if (m_editControl)
        m_editControl->freeNotification(this);
}

void TFindReplace::Notification(FindEditControl *removed)
{
    if (removed == m_editControl)
        m_editControl = nullptr;
}

QString TFindReplace::FindText() const
{
    return (m_showDialogs && m_findDialog) ? m_findDialog->findText() : m_findText;
}

void TFindReplace::setFindText(const QString &text)
{
    m_findText = text;
    if (m_findDialog && m_replaceDialog) {
        m_findDialog->setFindText(text);
        m_replaceDialog->setFindText(text);
    }
}

QString TFindReplace::ReplaceText() const
{
    return (m_showDialogs && m_replaceDialog) ? m_replaceDialog->replaceText() : m_replaceText;
}

void TFindReplace::setReplaceText(const QString &text)
{
    m_replaceText = text;
    if (m_replaceDialog)
        m_replaceDialog->setReplaceText(text);
}

void TFindReplace::setShowDialogs(bool show)
{
    m_showDialogs = show;
    if (show)
        return;
    CreateDialogs();
    m_findDialog->requestClose();
    m_replaceDialog->requestClose();
}

bool TFindReplace::Ctl3D() const
{
    return m_findDialog ? m_findDialog->ctl3D() : m_ctl3D;
}

void TFindReplace::setCtl3D(bool ctl3D)
{
    m_ctl3D = ctl3D;
    SyncDialogs();
}

int TFindReplace::HelpContext() const
{
    return m_findDialog ? m_findDialog->helpContext() : m_helpContext;
}

void TFindReplace::setHelpContext(int context)
{
    m_helpContext = context;
    SyncDialogs();
}

// ---- Public operations ----

void TFindReplace::Find()
{
    if (!m_editControl)
        return;
    SyncDialogs();
    if (m_showDialogs)
        m_findDialog->execute();
    else
        DialogFind(m_findDialog.get());
}

void TFindReplace::FindNext()
{
    if (!m_editControl)
        return;
    SyncDialogs();
    DialogFind(m_findDialog.get());
}

void TFindReplace::Replace()
{
    if (!m_editControl)
        return;
    SyncDialogs();
    if (m_showDialogs)
        m_replaceDialog->execute();
    else
        DialogReplace(m_replaceDialog.get());
}

// ---- Dialogs ----

void TFindReplace::CreateDialogs()
{
    if (!m_findDialog) {
        m_findDialog = m_factory(DialogKind::Find);
        wire(m_findDialog.get());
    }
    if (!m_replaceDialog) {
        m_replaceDialog = m_factory(DialogKind::Replace);
        wire(m_replaceDialog.get());
        m_replaceDialog->OnReplace = [this](FindDialogControl *D) { DialogReplace(D); };
    }
}

void TFindReplace::wire(FindDialogControl *dialog)
{
    dialog->OnFind = [this](FindDialogControl *D) { DialogFind(D); };
    dialog->OnShow = [this](FindDialogControl *D) { DialogShow(D); };
    dialog->OnClose = [this](FindDialogControl *D) { DialogClose(D); };
}

QPoint TFindReplace::dialogPosition() const
{
    return m_findDialog ? m_findDialog->position() : m_position;
}

void TFindReplace::SyncDialogs()
{
    CreateDialogs();
    // The Find dialog's settings are the component's; the Replace dialog mirrors them.
    for (FindDialogControl *dialog : {m_findDialog.get(), m_replaceDialog.get()}) {
        dialog->setPosition(dialogPosition());
        dialog->setOptions(m_options);
        dialog->setCtl3D(m_ctl3D);
        dialog->setHelpContext(m_helpContext);
        dialog->setFindText(FindText());
    }
    m_replaceDialog->setReplaceText(ReplaceText());
}

void TFindReplace::DialogShow(FindDialogControl *D)
{
    if (!m_editControl)
        return;
    SyncDialogs();
    if (OnShow)
        OnShow(D);
}

void TFindReplace::DialogClose(FindDialogControl *D)
{
    if (!m_editControl)
        return;
    SyncDialogs();
    if (OnClose)
        OnClose(D);
}

QString TFindReplace::requestFindText(FindDialogControl *D) const
{
    return m_showDialogs ? D->findText() : m_findText;
}

QString TFindReplace::requestReplaceText(FindDialogControl *D) const
{
    return m_showDialogs ? D->replaceText() : m_replaceText;
}

void TFindReplace::keepTexts(const QString &findText)
{
    if (!m_keepText)
        return;
    m_findText = findText;
    if (m_replaceDialog)
        m_replaceText = m_replaceDialog->replaceText();
}

void TFindReplace::DialogFind(FindDialogControl *D)
{
    findFor(D, std::nullopt);
}

void TFindReplace::findFor(
    FindDialogControl *D, std::optional<int> backwardLimit, std::optional<QString> *textRead)
{
    if (!m_editControl)
        return;
    const QString findText = requestFindText(D);
    keepTexts(findText);

    const int s = m_editControl->selStart();
    const int l = m_editControl->selLength();
    // A search never starts at the caret itself, unless at the very beginning.
    const int skip = (s == 0 && l == 0) ? 0 : 1;
    const TFindOptions options = D->options();
    const FindMatcher matcher(findText, options.contains(frWholeWord),
        options.contains(frMatchCase), m_editControl->codePage());
    const bool down = options.contains(frDown);
    const qsizetype from = qsizetype(s) + skip;
    qsizetype maxEnd = qsizetype(s) - skip;
    if (backwardLimit)
        maxEnd = std::min<qsizetype>(maxEnd, *backwardLimit);
    auto searchWhole = [&](const auto &text) {
        return down ? matcher.forward(text, from) : matcher.backward(text, maxEnd);
    };
    qsizetype hit = -1;
    FindByteAccess *bytes = m_editControl->byteAccess();
    if (textRead && bytes) {
        // Replace All goes on over the whole text, which the control holds as bytes.
        hit = searchWhole(bytes->textBytes());
    } else if (textRead) {
        // Replace All goes on over the whole text: read it once.
        hit = searchWhole(QStringView(textRead->emplace(m_editControl->text())));
    } else {
        hit = down ? searchForward(matcher, from) : searchBackward(matcher, maxEnd);
    }
    if (hit < 0) {
        ReportNotFound(D);
        return;
    }
    m_editControl->setFocus();
    m_editControl->setSelStart(int(hit));
    m_editControl->setSelLength(int(matcher.length()));
    m_editControl->scrollCaret();
    if (OnFind)
        OnFind(D);
}

namespace {
// The first window a search reads; each further one is twice as large.
constexpr qsizetype FirstWindow = 16 * 1024;
} // namespace

qsizetype TFindReplace::searchForward(const FindMatcher &matcher, qsizetype from) const
{
    const qsizetype n = m_editControl->textLength();
    const qsizetype m = matcher.length();
    if (m == 0 || from < 0)
        return -1;
    // Each window carries one character on either side, so that the whole-word test sees
    // the real neighbours; a hit must lie inside [start, end) to count. A hit that runs
    // over the end is found again by the next window, which starts m - 1 before the end.
    qsizetype start = from;
    for (qsizetype size = FirstWindow; start + m <= n; size *= 2) {
        const qsizetype end = std::min(n, start + size);
        const qsizetype lead = start > 0 ? 1 : 0;
        const QString window
            = m_editControl->textRange(int(start - lead), int(end - start + lead + 1));
        const qsizetype hit = matcher.forward(window, lead);
        if (hit >= 0 && start - lead + hit + m <= end)
            return start - lead + hit;
        if (end == n)
            return -1;
        start = end - m + 1;
    }
    return -1;
}

qsizetype TFindReplace::searchBackward(const FindMatcher &matcher, qsizetype maxEnd) const
{
    const qsizetype m = matcher.length();
    maxEnd = std::min<qsizetype>(maxEnd, m_editControl->textLength());
    if (m == 0)
        return -1;
    // The mirror image of searchForward: windows end at end and grow towards the start;
    // a hit that starts on the leading character is found again by the next window.
    qsizetype end = maxEnd;
    for (qsizetype size = FirstWindow; end >= m; size *= 2) {
        const qsizetype start = std::max<qsizetype>(0, end - size);
        const qsizetype lead = start > 0 ? 1 : 0;
        const QString window
            = m_editControl->textRange(int(start - lead), int(end - start + lead + 1));
        const qsizetype hit = matcher.backward(window, end - start + lead);
        if (hit >= lead)
            return start - lead + hit;
        if (start == 0)
            return -1;
        end = start + m - 1;
    }
    return -1;
}

void TFindReplace::ReportNotFound(FindDialogControl *D)
{
    if (OnNotFound)
        OnNotFound(D);
    if (!m_editControl || !m_showDialogs)
        return;
    const QString caption
        = D == m_replaceDialog.get() ? QStringLiteral("Replace") : QStringLiteral("Find");
    D->showNotFound(
        caption, QStringLiteral("Search string '") + D->findText() + QStringLiteral("' not found"));
}

// ---- Replacing ----

bool TFindReplace::selectionMatches(FindDialogControl *D, const QString &selected) const
{
    const QString findText = requestFindText(D);
    if (D->options().contains(frMatchCase))
        return selected == findText;
    return m_editControl->codePage().equalsIgnoreCase(selected, findText);
}

bool TFindReplace::ReplaceSelection(FindDialogControl *D)
{
    if (!selectionMatches(D, m_editControl->selText()))
        return false;
    m_editControl->replaceSel(requestReplaceText(D));
    m_editControl->setFocus();
    return true;
}

void TFindReplace::DialogReplace(FindDialogControl *D)
{
    if (!m_editControl)
        return;
    // Reading a large text is the slow part of a search: Replace All reuses this read.
    std::optional<QString> textRead;
    if (m_editControl->selLength() < 1)
        findFor(D, std::nullopt, &textRead);
    if (!m_editControl || m_editControl->selLength() < 1)
        return;
    if (!D->options().contains(frReplaceAll))
        ReplaceSelection(D);
    else if (OnFind)
        replaceAllStepByStep(D);
    else
        replaceAllAtOnce(D, std::move(textRead));
    if (OnReplace)
        OnReplace(D);
}

// Replace All as a chain of searches and replacements, each one a request of its own,
// so that an OnFind handler sees every hit as it happens.
void TFindReplace::replaceAllStepByStep(FindDialogControl *D)
{
    const bool down = D->options().contains(frDown);
    int insertedAt = m_editControl->selStart();
    bool replaced = ReplaceSelection(D);
    while (replaced && m_editControl) {
        findFor(D, down ? std::nullopt : std::optional<int>(insertedAt));
        if (!m_editControl)
            return;
        insertedAt = m_editControl->selStart();
        replaced = ReplaceSelection(D);
    }
}

namespace {

// Where Replace All replaces: the selection and every hit after it (down) or before it,
// in increasing order, which of them is the selection, and where the caret ends.
struct ReplacePlan {
    std::vector<TextBuffer::Range> ranges;
    qsizetype selection = 0;
    qsizetype caret = 0;
};

// The hits the step-by-step chain would replace after the selection, found in one pass
// over text (of characters or of bytes, with replacements of the same kind), each given
// to onHit in the order found; returns where the caret ends. firstOf gives the first
// character of a replacement, which a backward whole-word search sees after a hit.
template <class Text, class Str, class FirstOf, class OnHit>
qsizetype findReplaceAllHits(const FindMatcher &matcher, const Text &text, qsizetype s, qsizetype l,
    bool down, const Str &firstReplacement, const Str &replacement, FirstOf firstOf, OnHit onHit)
{
    const qsizetype m = matcher.length();
    if (down) {
        // Every search starts after the text the previous replacement left, which is
        // the original text from resumeAt on.
        qsizetype resumeAt = s + l;
        qsizetype caret = s + firstReplacement.size();
        for (;;) {
            const bool atStart = caret == 0;
            const qsizetype hit = matcher.forward(text, resumeAt + (atStart ? 0 : 1),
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
    const Str *inserted = &firstReplacement;
    for (;;) {
        const qsizetype afterInserted = insertedAt + inserted->size();
        const qsizetype skip = afterInserted == 0 ? 0 : 1;
        const qsizetype limit = std::min(afterInserted - skip, insertedAt);
        const FindMatcher::Edge after = (limit == insertedAt && !inserted->isEmpty())
            ? FindMatcher::Edge::character(firstOf(*inserted))
            : FindMatcher::Edge::text();
        const qsizetype hit = matcher.backward(text, limit, after);
        if (hit < 0)
            return insertedAt + inserted->size();
        insertedAt = hit;
        inserted = &replacement;
        onHit(hit);
    }
}

// The selection and the hits as ranges in increasing order. Their list, often hundreds
// of thousands long, is allocated once: hits do not overlap, so there are at most
// text.size() / m of them, and room for that many is only address space until used. A
// text so large that even that would be too much has its hits counted first instead.
template <class Text, class Str, class FirstOf>
ReplacePlan planReplaceAll(const FindMatcher &matcher, const Text &text, qsizetype s, qsizetype l,
    bool down, const Str &firstReplacement, const Str &replacement, FirstOf firstOf)
{
    constexpr qsizetype MaxReservation = 256 << 20;
    const qsizetype m = matcher.length();
    const qsizetype most = qsizetype(text.size()) / std::max<qsizetype>(m, 1) + 2;
    ReplacePlan plan;
    std::vector<TextBuffer::Range> &ranges = plan.ranges;
    // Within the reservation, the room is faulted in a step ahead of the hits that fill it.
    static constexpr size_t Step = (2 << 20) / sizeof(TextBuffer::Range);
    size_t ready = 0;
    if (most * qsizetype(sizeof(TextBuffer::Range)) <= MaxReservation) {
        ranges.reserve(size_t(most));
    } else {
        size_t hits = 0;
        findReplaceAllHits(matcher, text, s, l, down, firstReplacement, replacement, firstOf,
            [&hits](qsizetype) { ++hits; });
        LargeMemory::reserve(ranges, hits + 1);
        ready = ranges.capacity();
    }
    auto add = [&ranges, &ready](TextBuffer::Range range) {
        if (ranges.size() == ready && ready < ranges.capacity()) {
            const size_t step = std::min(Step, ranges.capacity() - ready);
            LargeMemory::prepare(ranges.data() + ready, qsizetype(step * sizeof range));
            ready += step;
        }
        ranges.push_back(range);
    };
    add({s, l});
    plan.caret = findReplaceAllHits(matcher, text, s, l, down, firstReplacement, replacement,
        firstOf, [&add, m](qsizetype hit) {
            add({hit, m});
        });
    if (!down) {
        std::reverse(plan.ranges.begin(), plan.ranges.end());
        plan.selection = qsizetype(plan.ranges.size()) - 1;
    }
    return plan;
}

} // namespace

// Replace All with the result and final selection of the step-by-step chain, but found
// in one pass over the text and applied to the edit control as one edit.
void TFindReplace::replaceAllAtOnce(FindDialogControl *D, std::optional<QString> textRead)
{
    const int s = m_editControl->selStart();
    const int l = m_editControl->selLength();
    if (!selectionMatches(D, m_editControl->selText()))
        return;
    const QString findText = requestFindText(D);
    const QString firstReplacement = requestReplaceText(D);
    // The first search after the first replacement keeps the texts, which can change
    // the replacement used from then on.
    keepTexts(findText);
    const QString replacement = requestReplaceText(D);

    const TFindOptions options = D->options();
    const bool down = options.contains(frDown);
    const FindMatcher matcher(findText, options.contains(frWholeWord),
        options.contains(frMatchCase), m_editControl->codePage());
    qsizetype caret = 0;
    if (FindByteAccess *bytes = m_editControl->byteAccess()) {
        const CodePage &page = m_editControl->codePage();
        const QByteArray first = bytes->bytesFor(firstReplacement);
        const QByteArray rest = bytes->bytesFor(replacement);
        const ReplacePlan plan = planReplaceAll(matcher, bytes->textBytes(), s, l, down, first,
            rest, [&page](const QByteArray &r) { return page.charOf(uchar(r[0])); });
        bytes->replaceByteRanges(plan.ranges,
            [&](qsizetype i) { return QByteArrayView(i == plan.selection ? first : rest); });
        caret = plan.caret;
    } else {
        // Nothing but the selection has changed since the search that read it.
        const QString text = textRead ? std::move(*textRead) : m_editControl->text();
        const ReplacePlan plan = planReplaceAll(matcher, QStringView(text), s, l, down,
            firstReplacement, replacement, [](const QString &r) { return r.at(0); });
        QList<QPair<int, int>> ranges;
        QStringList texts;
        for (qsizetype i = 0; i < qsizetype(plan.ranges.size()); ++i) {
            const TextBuffer::Range &r = plan.ranges[size_t(i)];
            ranges.append({int(r.start), int(r.length)});
            texts.append(i == plan.selection ? firstReplacement : replacement);
        }
        m_editControl->replaceRanges(ranges, texts);
        caret = plan.caret;
    }
    m_editControl->setFocus();
    m_editControl->setSelStart(int(caret));
    m_editControl->setSelLength(0);
    m_editControl->scrollCaret();
    ReportNotFound(D);
}
