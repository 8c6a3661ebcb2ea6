// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// The system colours the window is drawn with, fixed to the Windows Standard scheme so
// that Bootpad looks the same on every desktop.
namespace SysColors {

inline const QColor clBtnFace{192, 192, 192};
inline const QColor clMenu{192, 192, 192};
inline const QColor clBtnShadow{128, 128, 128};
inline const QColor clBtnHighlight{255, 255, 255};
inline const QColor clWindow{255, 255, 255};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clMenuText{0, 0, 0};
inline const QColor clBtnText{0, 0, 0};
inline const QColor clHighlight{0, 0, 128};
inline const QColor clHighlightText{255, 255, 255};
inline const QColor clBackground{0, 128, 128};
inline const QColor clActiveCaption{0, 0, 128};
inline const QColor clBlue{0, 0, 255};
inline const QColor clRed{255, 0, 0};
inline const QColor clLime{0, 255, 0};
inline const QColor clBlack{0, 0, 0};

// The application palette built from the colours above.
QPalette palette();

} // namespace SysColors
