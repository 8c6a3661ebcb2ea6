// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/find/finddialogcontrol.h"
#include "core/find/tfindoptions.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CodePage;
class FindEditControl;

// The non-visual find-and-replace component: it owns a Find and a Replace dialog, keeps
// their settings in step, answers their requests by searching the edit control's text
// and moving its selection, replaces text, and reports a search that finds nothing.
// It keeps no copy of the text: each request reads it afresh and starts from the edit
// control's selection.
class TFindReplace : public QObject {
    Q_OBJECT

public:
    enum class DialogKind { Find, Replace };
    using DialogFactory = std::function<std::unique_ptr<FindDialogControl>(DialogKind)>;
    // Every event gets the dialog concerned as its sender.
    using TNotifyEvent = std::function<void(FindDialogControl *Sender)>;

    // factory creates the two dialogs when they are first needed.
    explicit TFindReplace(DialogFactory factory, QObject *owner = nullptr);
    ~TFindReplace() override;

    TFindOptions Options() const;
    void setOptions(TFindOptions options);
    FindEditControl *EditControl() const { return m_editControl; }
    void setEditControl(FindEditControl *control);
    QString FindText() const;
    void setFindText(const QString &text);
    bool KeepText() const { return m_keepText; }
    void setKeepText(bool keep) { m_keepText = keep; }
    QString ReplaceText() const;
    void setReplaceText(const QString &text);
    bool ShowDialogs() const { return m_showDialogs; }
    void setShowDialogs(bool show);
    bool Ctl3D() const;
    void setCtl3D(bool ctl3D);
    int HelpContext() const;
    void setHelpContext(int context);

    TNotifyEvent OnFind;
    TNotifyEvent OnReplace;
    TNotifyEvent OnNotFound;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

    // Shows the Find dialog (or searches at once without dialogs).
    virtual void Find();
    // Searches again with the stored options, never showing a dialog.
    virtual void FindNext();
    // Shows the Replace dialog (or replaces at once without dialogs).
    virtual void Replace();

    // The removal notice: the edit control held here is being destroyed.
    void Notification(FindEditControl *removed);

    // The dialogs, once created.
    FindDialogControl *FindDialog() const { return m_findDialog.get(); }
    FindDialogControl *ReplaceDialog() const { return m_replaceDialog.get(); }

private:
    void DialogFind(FindDialogControl *D);
    void DialogReplace(FindDialogControl *D);
    void DialogShow(FindDialogControl *D);
    void DialogClose(FindDialogControl *D);
    bool ReplaceSelection(FindDialogControl *D);
    void ReportNotFound(FindDialogControl *D);
    void CreateDialogs();
    void SyncDialogs();

    // backwardLimit: during a backward Replace All, where the last replacement went in;
    // the search then never looks at the replaced text again.
    void findFor(FindDialogControl *D, std::optional<int> backwardLimit);
    QString requestFindText(FindDialogControl *D) const;
    QString requestReplaceText(FindDialogControl *D) const;
    void keepTexts(const QString &findText);
    bool selectionMatches(FindDialogControl *D) const;
    QPoint dialogPosition() const;
    void wire(FindDialogControl *dialog);
    void replaceAllStepByStep(FindDialogControl *D);
    void replaceAllAtOnce(FindDialogControl *D);

    DialogFactory m_factory;
    FindEditControl *m_editControl = nullptr;
    std::unique_ptr<FindDialogControl> m_findDialog;
    std::unique_ptr<FindDialogControl> m_replaceDialog;
    TFindOptions m_options;
    QPoint m_position{-1, -1};
    bool m_ctl3D = true;
    int m_helpContext = 0;
    bool m_showDialogs = true;
    bool m_keepText = false;
    QString m_findText;
    QString m_replaceText;
};
