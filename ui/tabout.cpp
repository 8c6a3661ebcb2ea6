/*
 * Names the About dialog and gives it its window title.
 */
#include "tabout.h"

TAbout::TAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QString::fromUtf8("О программе"));
}
