// Start-up to the window shown with a 10 KB file, against a bare Qt window program.
#include "benchutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

double medianRunMs(const QString &program, const QStringList &args, int runs)
{
    return Bench::medianMs(runs, [&] {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(-1);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir temp;
    const QString file = temp.filePath("system.ini");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    while (f.size() < 10 * 1000)
        f.write("[386Enh]\r\ndevice=*vpicd\r\nEMMExclude=C000-CFFF\r\n");
    f.close();
    const int runs = 15;
    // Warm the file cache for both programs before timing.
    medianRunMs(dir + "/startup_bare", {}, 2);
    medianRunMs(dir + "/startup_bootpad", {file}, 2);
    const double bare = medianRunMs(dir + "/startup_bare", {}, runs);
    const double ours = medianRunMs(dir + "/startup_bootpad", {file}, runs);
    Bench::row("start-up to the window shown, 10 KB file", ours, bare, "ms", 1.5);
    return 0;
}
