// SPDX-License-Identifier: GPL-3.0-or-later
#include "syscolors.h"

namespace SysColors {

QPalette palette()
{
    // Building from the grey gives every role not set below a colour derived from it; the loops
    // then pin down the roles the window is actually drawn with.
    QPalette p(clBtnFace);
    // Background, edge, highlight and tooltip roles are the same in all three groups, so a
    // disabled widget keeps its grey face and bevels.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, clBtnFace);
        p.setColor(group, QPalette::Button, clBtnFace);
        p.setColor(group, QPalette::Base, clWindow);
        p.setColor(group, QPalette::Light, clBtnHighlight);
        p.setColor(group, QPalette::Midlight, clBtnFace);
        p.setColor(group, QPalette::Mid, clBtnShadow);
        p.setColor(group, QPalette::Dark, clBtnShadow);
        p.setColor(group, QPalette::Shadow, clBlack);
        p.setColor(group, QPalette::Highlight, clHighlight);
        p.setColor(group, QPalette::HighlightedText, clHighlightText);
        // A pale yellow that is not one of the named colours.
        p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(group, QPalette::ToolTipText, clBlack);
    }
    // Text roles are black only in the enabled groups; the three lines after the loop give
    // disabled text the button-shadow grey instead.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, clWindowText);
        p.setColor(group, QPalette::Text, clWindowText);
        p.setColor(group, QPalette::ButtonText, clBtnText);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, clBtnShadow);
    p.setColor(QPalette::Disabled, QPalette::Text, clBtnShadow);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, clBtnShadow);
    return p;
}

} // namespace SysColors
