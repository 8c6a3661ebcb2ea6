// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class TitaGlyphs;
class TMenuItem;

// An owner-drawn pop-up menu: 21-pixel rows, each entry with its picture from a glyph
// sheet in a 20-pixel column on its left. Choosing an entry closes the menu and then runs
// the entry's command; dismissing it runs nothing. Only one such menu is open at a time.
class TitaOfficePopupMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int ItemHeight = 21;
    // The raised edge around the entries.
    static constexpr int FrameWidth = 3;

    explicit TitaOfficePopupMenu(QWidget *parent = nullptr);

    void setGlyphs(TitaGlyphs *glyphs) { m_glyphs = glyphs; }
    TitaGlyphs *glyphs() const { return m_glyphs; }

    TMenuItem *addItem(const QString &name, const QString &caption, int tag, quint16 shortCut = 0);
    const QList<TMenuItem *> &items() const { return m_items; }
    TMenuItem *item(const QString &name) const;

    // The width an entry asks for: its caption + 42, plus its shortcut text.
    int itemWidth(int index) const;
    // An entry's rectangle inside the menu.
    QRect itemRect(int index) const;
    int itemAt(const QPoint &pos) const;

    // Opens the menu with its top-left corner at the global point, moved back onto the
    // screen where it would not fit.
    void popup(const QPoint &globalPos);
    // A press on this global rectangle closes the menu and goes nowhere else (the button
    // that opened it).
    void setOwnerRect(const QRect &globalRect) { m_ownerRect = globalRect; }

    int selectedIndex() const { return m_selected; }
    // Selects an entry as the arrow keys would; -1 or a separator selects none.
    void setSelectedIndex(int index);

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QSize contentSize() const;
    void choose(int index);
    void moveSelection(int step);
    void drawItem(QPainter &p, int index) const;
    void drawSeparator(QPainter &p, const QRect &r) const;
    void drawFrame(QPainter &p) const;

    TitaGlyphs *m_glyphs = nullptr;
    QList<TMenuItem *> m_items;
    int m_selected = -1;
    QRect m_ownerRect;

    static QPointer<TitaOfficePopupMenu> s_open;
};
