// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPrintDialog>

// The print dialog of the print command: the printer, its own settings and the number
// of copies. It offers no printing to a file and no choice of pages, as the whole
// document is always printed.
class PrintDialog : public QPrintDialog {
public:
    explicit PrintDialog(QPrinter *printer, QWidget *parent = nullptr);

    void setVisible(bool visible) override;
};
