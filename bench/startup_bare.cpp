// A bare Qt window program, reporting ready as soon as its window has been painted: the
// start-up baseline.
#include "startupready.h"

#include <QApplication>
#include <QWidget>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { Bench::reportReadyAndQuit(); },
            Qt::QueuedConnection);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.resize(413, 328);
    window.show();
    return app.exec();
}
