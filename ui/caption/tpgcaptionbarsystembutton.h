// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tpgcaptionbarbutton.h"

// The close button of the caption band: a click closes the window the way the platform's
// own close box would, so the window's close question runs first.
class TPGCaptionBarSystemButton : public TPGCaptionBarButton {
    Q_OBJECT

public:
    explicit TPGCaptionBarSystemButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
