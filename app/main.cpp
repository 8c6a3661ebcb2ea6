#include "bootpadapplication.h"
#include "classicstyle.h"
#include "core/file/hostpath.h"
#include "core/text/localepages.h"
#include "platformtranslations.h"
#include "qtdialogs.h"
#include "syncpoint.h"
#include "tabout.h"
#include "tform1.h"
#include "windowactivator.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The first argument is the file to edit whatever it looks like, so Qt is given none:
    // its own options (-style, -display, -reverse ...) would otherwise take file names.
    // The name is taken as the bytes the system gave: one that is not UTF-8 would come out
    // of a decoding naming another file.
    const QStringList args = HostPath::arguments(argc, argv);
    int qtArgc = 1;
    BootpadApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Bootpad"));
    PlatformTranslations translations(QLocale::system());
    ClassicStyle::apply();
    // The main window's close decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowActivator::install();
    SyncPoint::installIfAsked(&app);

    QtDialogs dialogs;
    TForm1 form1(&dialogs, args, LocalePages::user());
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
