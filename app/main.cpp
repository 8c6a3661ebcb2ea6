#include "bootpadapplication.h"
#include "classicstyle.h"
#include "codepage.h"
#include "qtdialogs.h"
#include "tabout.h"
#include "tform1.h"
#include "windowactivator.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    BootpadApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bootpad"));
    ClassicStyle::apply();
    // The main window's close decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowActivator::install();

    QtDialogs dialogs;
    const QStringList args = QApplication::arguments().mid(1);
    TForm1 form1(&dialogs, args, CodePage::get(CodePage::userAnsiCodePage()));
    TAbout about(&form1);
    about.hide();
    form1.setAbout(&about);
    app.setOutOfMemoryHandler([&dialogs, &form1] {
        dialogs.showError(&form1, QStringLiteral("Text exceeds memo capacity"));
    });

    form1.show();
    form1.activateWindow();
    return app.exec();
}
