// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

// One entry of a pop-up menu. Caption "-" makes a separator. Tag is the number of the
// entry's picture in the menu's glyph sheet, 1 for the first cell; ShortCut is a virtual
// key code in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
class TMenuItem : public QObject {
    Q_OBJECT

public:
    TMenuItem(const QString &caption, int tag, quint16 shortCut, QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    int tag() const { return m_tag; }
    quint16 shortCut() const { return m_shortCut; }
    bool isSeparator() const { return m_caption == QLatin1String("-"); }
    // The glyph-sheet cell of the picture, or -1 for none.
    int pictureIndex() const;
    // "Ctrl+S" and the like; empty without a shortcut.
    QString shortCutText() const;
    // The shortcut as the keyboard reports it; empty without one.
    QKeySequence keySequence() const;

    // The name of the window's handler the entry runs, for reading back the binding.
    QString handlerName() const { return m_handlerName; }
    void setHandlerName(const QString &name) { m_handlerName = name; }

    // Runs the entry's command.
    void click() { Q_EMIT Click(this); }

Q_SIGNALS:
    void Click(QObject *Sender);

private:
    QString keyName() const;

    QString m_caption;
    int m_tag;
    quint16 m_shortCut;
    QString m_handlerName;
};
