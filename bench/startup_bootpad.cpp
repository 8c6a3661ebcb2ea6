// Bootpad's start-up as app/main.cpp does it, reporting ready and ending as soon as the
// editor has painted the file's text for the first time.
#include "bootpadapplication.h"
#include "classicstyle.h"
#include "core/file/hostpath.h"
#include "core/text/localepages.h"
#include "platformtranslations.h"
#include "qtdialogs.h"
#include "startupready.h"
#include "tabout.h"
#include "tform1.h"
#include "tmemo.h"
#include "windowactivator.h"

#include <QApplication>

namespace {

// Reports ready once the watched widget's first paint is done.
class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(QWidget *watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { Bench::reportReadyAndQuit(); },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = HostPath::arguments(argc, argv);
    int qtArgc = 1;
    BootpadApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Bootpad"));
    PlatformTranslations translations(QLocale::system());
    ClassicStyle::apply();
    QApplication::setQuitOnLastWindowClosed(false);
    WindowActivator::install();

    QtDialogs dialogs;
    TForm1 form1(&dialogs, args, LocalePages::user());
    TAbout about(&form1);
    about.hide();
    form1.setAbout(&about);
    const QuitAfterPaint quit(form1.findChild<TMemo *>(QStringLiteral("Memo1"))->viewport());
    form1.show();
    form1.activateWindow();
    return app.exec();
}
