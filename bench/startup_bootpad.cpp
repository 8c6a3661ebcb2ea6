// Bootpad's start-up as app/main.cpp does it, ending as soon as the window has been shown.
#include "benchutil.h"

#include "core/text/codepage.h"
#include "syscolors.h"
#include "tabout.h"
#include "tform1.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SysColors::palette());
    Bench::SilentDialogs dialogs;
    TForm1 form1(&dialogs, QApplication::arguments().mid(1), CodePage::get(1252));
    TAbout about(&form1);
    form1.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
