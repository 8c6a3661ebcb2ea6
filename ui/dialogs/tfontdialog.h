// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QListWidget;

// The Font dialog: face, style, a size from 8 to 16 points, underline, strikeout and a
// colour from the sixteen basic colours, with a sample of the result.
class TFontDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int MinFontSize = 8;
    static constexpr int MaxFontSize = 16;

    explicit TFontDialog(QWidget *parent = nullptr);

    void setChoice(const FontChoice &choice);
    FontChoice choice() const;

    QFontComboBox *faceBox() const { return m_face; }
    QListWidget *sizeList() const { return m_size; }
    QListWidget *styleList() const { return m_style; }
    QComboBox *colorBox() const { return m_color; }
    QCheckBox *underlineBox() const { return m_underline; }
    QCheckBox *strikeOutBox() const { return m_strikeOut; }

private:
    void updateSample();

    QFontComboBox *m_face;
    QListWidget *m_style;
    QListWidget *m_size;
    QCheckBox *m_underline;
    QCheckBox *m_strikeOut;
    QComboBox *m_color;
    QLabel *m_sample;
    QFont m_base;
};
