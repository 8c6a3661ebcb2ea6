// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The look of the parts the platform draws beside the window's own (scroll bars, dialogs,
// message boxes, tooltips): Qt's built-in "Windows" style, which bevels scroll bars,
// etches group boxes and disabled text and frames the default button in black, set to
// the Standard colours and the interface font. Message-box buttons carry text only, in
// the Windows order, centred.
class ClassicStyle : public QProxyStyle {
    Q_OBJECT

public:
    ClassicStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr, QStyleHintReturn *returnData = nullptr) const override;

    // Gives the running application this style, the Standard colour palette and the
    // interface font. The program and its tests both call it, so tests see what users see.
    static void apply();
};
