// Start-up until the window has painted a 10 KB file, against a bare Qt window program that
// draws no text (so loads no font): bench_actions has the row with the same font.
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
    // Warm the file cache for both programs, then take turns so that a busy spell of the
    // machine falls on both alike.
    medianRunMs(dir + "/startup_bare", {}, 2);
    medianRunMs(dir + "/startup_bootpad", {file}, 2);
    std::vector<double> bare;
    std::vector<double> ours;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(medianRunMs(dir + "/startup_bare", {}, 1));
        ours.push_back(medianRunMs(dir + "/startup_bootpad", {file}, 1));
    }
    std::sort(bare.begin(), bare.end());
    std::sort(ours.begin(), ours.end());
    Bench::row(
        "start-up to the window shown, 10 KB file", ours[runs / 2], bare[runs / 2], "ms", 1.5);
    return 0;
}
