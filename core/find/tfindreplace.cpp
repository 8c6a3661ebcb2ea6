// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/find/tfindreplace.h"

#include "core/find/findeditcontrol.h"
#include "core/find/findmatcher.h"
#include "core/find/replaceplan.h"
#include "core/text/codepage.h"
#include "core/text/textdocument.h"

#include <algorithm>

// The dialogs are not made here: CreateDialogs asks the factory for them the first time
// SyncDialogs or setShowDialogs(false) runs.
TFindReplace::TFindReplace(DialogFactory factory, QObject *owner)
    : QObject(owner)
    , m_factory(std::move(factory))
{
}

TFindReplace::~TFindReplace()
{
    // Ends the removal notices registered in setEditControl, so the edit control stops reporting
    // to this object once it is gone.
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
    // Once the Find dialog exists, its options are the ones reported; the stored value only stands
    // until then.
    return m_findDialog ? m_findDialog->options() : m_options;
}

void TFindReplace::setOptions(TFindOptions options)
{
    // SyncDialogs creates both dialogs if needed and passes the new options to each of them.
    m_options = options;
    SyncDialogs();
}

void TFindReplace::setEditControl(FindEditControl *control)
{
    // An unchanged control returns early, so its registration for removal notices is not made a
    // second time.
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
    // Notices about other controls are ignored; once the held one is cleared, every operation and
    // dialog callback returns at once until a new control is set.
    if (removed == m_editControl)
        m_editControl = nullptr;
}

QString TFindReplace::FindText() const
{
    // With dialogs shown, the Find dialog's current text counts; without them, or before that
    // dialog exists, the stored text does.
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
    // The same choice as FindText, made with the Replace dialog.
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
    // Turning dialogs on only sets the flag; turning them off also makes sure both dialogs exist
    // and asks each to close.
    if (show)
        return;
    CreateDialogs();
    m_findDialog->requestClose();
    m_replaceDialog->requestClose();
}

bool TFindReplace::Ctl3D() const
{
    // As with Options, the Find dialog's value wins once it exists; HelpContext and dialogPosition
    // follow the same rule.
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
    // Find, FindNext and Replace do nothing without an edit control, and sync the dialogs first so
    // that they carry the current settings.
    if (!m_editControl)
        return;
    SyncDialogs();
    // With dialogs shown, the Find dialog opens and its OnFind request reaches DialogFind;
    // otherwise the search runs now with the Find dialog's options.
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
    // FindNext never opens a dialog: it repeats the search with the Find dialog as the sender.
    DialogFind(m_findDialog.get());
}

void TFindReplace::Replace()
{
    if (!m_editControl)
        return;
    SyncDialogs();
    // The Replace dialog's requests reach DialogReplace through the OnReplace handler set in
    // CreateDialogs.
    if (m_showDialogs)
        m_replaceDialog->execute();
    else
        DialogReplace(m_replaceDialog.get());
}

// ---- Dialogs ----

void TFindReplace::CreateDialogs()
{
    // Each dialog is made once; later calls find both in place and do nothing.
    if (!m_findDialog) {
        m_findDialog = m_factory(DialogKind::Find);
        wire(m_findDialog.get());
    }
    if (!m_replaceDialog) {
        m_replaceDialog = m_factory(DialogKind::Replace);
        wire(m_replaceDialog.get());
        // Only the Replace dialog gets OnReplace; both send OnFind, OnShow and OnClose through
        // wire.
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
        // dialogPosition() reads the Find dialog's place, so the Replace dialog is moved to where
        // the Find dialog stands.
        dialog->setPosition(dialogPosition());
        dialog->setOptions(m_options);
        dialog->setCtl3D(m_ctl3D);
        dialog->setHelpContext(m_helpContext);
        // While dialogs are shown, FindText() reads the Find dialog, so the Replace dialog takes
        // over the text typed in the Find dialog.
        dialog->setFindText(FindText());
    }
    m_replaceDialog->setReplaceText(ReplaceText());
}

void TFindReplace::DialogShow(FindDialogControl *D)
{
    // Show and close notices are dropped without an edit control; otherwise the dialogs are synced
    // before the user's handler runs.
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
    // With dialogs shown, a request uses the text of the dialog that sent it; without them, the
    // stored texts from setFindText and setReplaceText.
    return m_showDialogs ? D->findText() : m_findText;
}

QString TFindReplace::requestReplaceText(FindDialogControl *D) const
{
    return m_showDialogs ? D->replaceText() : m_replaceText;
}

void TFindReplace::keepTexts(const QString &findText)
{
    // With KeepText on, the find text and the Replace dialog's replace text become the stored
    // texts, which requests made without dialogs then use.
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

void TFindReplace::findFor(FindDialogControl *D, std::optional<int> backwardLimit)
{
    if (!m_editControl)
        return;
    const QString findText = requestFindText(D);
    // This runs on every search, so each request can update the stored texts.
    keepTexts(findText);

    const int s = m_editControl->selStart();
    const int l = m_editControl->selLength();
    // A search never starts at the caret itself, unless at the very beginning.
    const int skip = (s == 0 && l == 0) ? 0 : 1;
    // The sender's options decide the direction, case and whole-word matching, not the component's
    // stored options.
    const TFindOptions options = D->options();
    const TextDocument &document = m_editControl->document();
    const FindMatcher matcher(findText, options.contains(frWholeWord),
        options.contains(frMatchCase), document.codePage());
    qsizetype hit = -1;
    // With the caret at 5 and nothing selected, a search down starts at 6 and one up gets the
    // bound 4; with the caret at 0 a search down starts at 0, so a hit at the very start is found.
    if (options.contains(frDown)) {
        hit = matcher.forward(document.all(), qsizetype(s) + skip);
    } else {
        qsizetype maxEnd = qsizetype(s) - skip;
        if (backwardLimit)
            maxEnd = std::min<qsizetype>(maxEnd, *backwardLimit);
        hit = matcher.backward(document.all(), maxEnd);
    }
    // Nothing found leaves the selection as it was and only reports.
    if (hit < 0) {
        ReportNotFound(D);
        return;
    }
    // A hit becomes the selection, matcher.length() bytes long, and is scrolled into view before
    // OnFind sees it.
    m_editControl->takeFocus();
    m_editControl->setSelStart(int(hit));
    m_editControl->setSelLength(int(matcher.length()));
    m_editControl->scrollCaret();
    if (OnFind)
        OnFind(D);
}

void TFindReplace::ReportNotFound(FindDialogControl *D)
{
    // OnNotFound runs even without dialogs or an edit control; the message appears only with
    // dialogs shown and an edit control present, captioned after the dialog that asked.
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

bool TFindReplace::selectionMatches(FindDialogControl *D) const
{
    const TextDocument &document = m_editControl->document();
    // The selected bytes are decoded through the document's code page and compared whole: exactly
    // under Match Case, otherwise with the code page's case-insensitive equality; Whole Word plays
    // no part here.
    const QString selected
        = document.decoded(m_editControl->selStart(), m_editControl->selLength());
    const QString findText = requestFindText(D);
    if (D->options().contains(frMatchCase))
        return selected == findText;
    return document.codePage().equalsIgnoreCase(selected, findText);
}

bool TFindReplace::ReplaceSelection(FindDialogControl *D)
{
    // A selection that does not hold the find text is left alone and reported as nothing replaced,
    // which is what ends a step-by-step Replace All.
    if (!selectionMatches(D))
        return false;
    TextDocument &document = m_editControl->document();
    const QByteArray replacement = document.toPage(requestReplaceText(D));
    const int s = m_editControl->selStart();
    document.breakUndoRun();
    // A replacement the document cannot hold changes nothing, and ends a Replace All. The
    // edit control's selection follows the edit: the caret ends after the replacement.
    if (!document.replace(s, m_editControl->selLength(), replacement))
        return false;
    m_editControl->takeFocus();
    return true;
}

void TFindReplace::DialogReplace(FindDialogControl *D)
{
    if (!m_editControl)
        return;
    // With nothing selected, a search first selects a hit; if it finds nothing, or a handler
    // dropped the edit control, nothing is replaced.
    if (m_editControl->selLength() < 1)
        findFor(D, std::nullopt);
    if (!m_editControl || m_editControl->selLength() < 1)
        return;
    // An OnFind handler forces the chain of separate requests so that it sees each hit; without
    // one, the one-pass plan is used.
    if (!D->options().contains(frReplaceAll))
        ReplaceSelection(D);
    else if (OnFind)
        replaceAllStepByStep(D);
    else
        replaceAllAtOnce(D);
    // OnReplace runs after every replace attempt, even when the selection did not match and
    // nothing changed.
    if (OnReplace)
        OnReplace(D);
}

// Replace All as a chain of searches and replacements, each one a request of its own,
// so that an OnFind handler sees every hit as it happens.
void TFindReplace::replaceAllStepByStep(FindDialogControl *D)
{
    const bool down = D->options().contains(frDown);
    // insertedAt is the selection start before each replacement, where the new text goes in; a
    // search up is then bounded by it.
    int insertedAt = m_editControl->selStart();
    bool replaced = ReplaceSelection(D);
    // For "a" replaced by "bb" in "a-a", searching down: replacing [0,1) gives "bb-a" with the
    // caret at 2, the search from 3 selects the "a" there, and after its replacement the next
    // search finds nothing and leaves an empty selection, which ReplaceSelection refuses, ending
    // the loop.
    while (replaced && m_editControl) {
        findFor(D, down ? std::nullopt : std::optional<int>(insertedAt));
        // An OnFind or OnNotFound handler may have cleared the edit control.
        if (!m_editControl)
            return;
        insertedAt = m_editControl->selStart();
        replaced = ReplaceSelection(D);
    }
}

// Replace All with the result and final selection of the step-by-step chain, but found
// in one pass over the text and applied to the document as one edit.
void TFindReplace::replaceAllAtOnce(FindDialogControl *D)
{
    // The selection is read before anything changes; the plan takes it as the first range to
    // replace.
    const int s = m_editControl->selStart();
    const int l = m_editControl->selLength();
    // As in ReplaceSelection, a selection without the find text replaces nothing.
    if (!selectionMatches(D))
        return;
    TextDocument &document = m_editControl->document();
    const QString findText = requestFindText(D);
    const QByteArray first = document.toPage(requestReplaceText(D));
    // The first search after the first replacement keeps the texts, which can change
    // the replacement used from then on.
    keepTexts(findText);
    // With KeepText on and dialogs hidden, rest is the Replace dialog's text while first is the
    // stored one; in every other case both are the same text.
    const QByteArray rest = document.toPage(requestReplaceText(D));

    const TFindOptions options = D->options();
    const bool down = options.contains(frDown);
    const CodePage &page = document.codePage();
    const FindMatcher matcher(
        findText, options.contains(frWholeWord), options.contains(frMatchCase), page);
    // The whole text is passed as one contiguous view, so the plan's ranges and the selection's
    // index come from a single pass.
    const ReplacePlan plan
        = ReplacePlan::make(matcher, document.contiguous(), s, l, down, first, rest, page);
    // Replacements the document cannot hold change nothing.
    if (!document.replaceRanges(plan.ranges,
            [&](qsizetype i) { return QByteArrayView(i == plan.selection ? first : rest); }))
        return;
    // Where the chain of replacements would have left the caret, which is not always
    // where the selection followed the edit to; setting the start leaves nothing selected.
    m_editControl->takeFocus();
    m_editControl->setSelStart(int(plan.caret));
    m_editControl->scrollCaret();
    // The chain always ends with a search that finds nothing, so the not-found report follows here
    // as well.
    ReportNotFound(D);
}
