// SPDX-License-Identifier: GPL-3.0-or-later
// Bootpad's start-up as app/main.cpp does it, reporting ready and ending as soon as the
// editor has painted the file's text for the first time.
#include "bootpadapplication.h"
#include "bootpadprogram.h"
#include "core/file/hostpath.h"
#include "startupready.h"
#include "tform1.h"
#include "tmemo.h"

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

    BootpadProgram program(app, args);
    const QuitAfterPaint quit(
        program.form().findChild<TMemo *>(QStringLiteral("Memo1"))->viewport());
    program.show();
    return app.exec();
}
