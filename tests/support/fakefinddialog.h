// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/find/finddialogcontrol.h"

#include <QList>
#include <QPoint>
#include <QString>

// A not-found message box a fake dialog was asked to show, and whether the dialog's window
// owned it (was open).
struct FakeBox {
    QString caption;
    QString text;
    bool owned;
};

// A find or replace dialog for the find engine without a display: its window is a flag,
// its settings are fields, and press() acts as the user pressing a button with the window
// showing the given choices. Not-found boxes are counted and, given a list, kept in it.
class FakeFindDialog : public FindDialogControl {
public:
    explicit FakeFindDialog(QList<FakeBox> *boxes = nullptr)
        : m_boxes(boxes)
    {
    }

    QString find;
    QString replace;
    TFindOptions opts{frDown};
    QPoint pos{-1, -1};
    bool threeD = true;
    int help = 0;
    bool open = false;
    int notFound = 0;

    QString findText() const override { return find; }
    void setFindText(const QString &text) override { find = text; }
    QString replaceText() const override { return replace; }
    void setReplaceText(const QString &text) override { replace = text; }
    TFindOptions options() const override { return opts; }
    void setOptions(TFindOptions options) override { opts = options; }
    QPoint position() const override { return pos; }
    void setPosition(const QPoint &position) override { pos = position; }
    bool ctl3D() const override { return threeD; }
    void setCtl3D(bool value) override { threeD = value; }
    int helpContext() const override { return help; }
    void setHelpContext(int value) override { help = value; }
    bool isOpen() const override { return open; }
    void execute() override
    {
        if (open)
            return;
        if (OnShow)
            OnShow(this);
        open = true;
    }
    void requestClose() override
    {
        if (!open)
            return;
        open = false;
        if (OnClose)
            OnClose(this);
    }
    void showNotFound(const QString &caption, const QString &text) override
    {
        ++notFound;
        if (m_boxes)
            m_boxes->append({caption, text, open});
    }

    void press(TFindOption button, TFindOptions choices)
    {
        opts = choices.include(button);
        const Event &event = button == frFindNext ? OnFind : OnReplace;
        if (event)
            event(this);
    }

private:
    QList<FakeBox> *m_boxes;
};
