// SPDX-License-Identifier: GPL-3.0-or-later
#include "printdialog.h"

#include <QGroupBox>

PrintDialog::PrintDialog(QPrinter *printer, QWidget *parent)
    : QPrintDialog(printer, parent)
{
    setOption(QAbstractPrintDialog::PrintToFile, false);
    setOption(QAbstractPrintDialog::PrintSelection, false);
    setOption(QAbstractPrintDialog::PrintPageRange, false);
    setOption(QAbstractPrintDialog::PrintCurrentPage, false);
}

// Qt's dialog shows its page range group even without PrintPageRange when CUPS can pick
// the pages on the server, and then has the scheduler print only those; each time the
// dialog is shown it brings the group back, so it is hidden again here. The group also
// holds the odd/even page choice, which goes with it.
void PrintDialog::setVisible(bool visible)
{
    QPrintDialog::setVisible(visible);
    if (!visible)
        return;
    if (auto *range = findChild<QGroupBox *>(QStringLiteral("gbPrintRange")))
        range->hide();
}
