#include "codepage.h"
#include "hostpath.h"
#include "qtdialogs.h"
#include "syscolors.h"
#include "tabout.h"
#include "tform1.h"
#include "windowactivator.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bootpad"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SysColors::palette());
    // The main window's close decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowActivator::install();

    QtDialogs dialogs;
#ifdef Q_OS_UNIX
    // The file name exactly as the system gave it: QApplication::arguments() has already
    // decoded it, and a name that is not UTF-8 would come out naming another file.
    // QApplication has taken its own options out of argv by now.
    const QStringList args = HostPath::arguments(argc, argv);
#else
    const QStringList args = QApplication::arguments().mid(1);
#endif
    TForm1 form1(&dialogs, args, CodePage::get(CodePage::userAnsiCodePage()));
    TAbout about(&form1);
    about.hide();
    form1.setAbout(&about);

    form1.show();
    form1.activateWindow();
    return app.exec();
}
