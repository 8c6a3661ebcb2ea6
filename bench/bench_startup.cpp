// Start-up until the window has painted a 10 KB file, against a bare Qt window program that
// draws no text (so loads no font): bench_actions has the row with the same font.
#include "benchutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

double wallMs(const QString &program, const QStringList &args)
{
    return Bench::runUntilReady(program, args).wallMs;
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
    wallMs(dir + "/startup_bare", {});
    wallMs(dir + "/startup_bootpad", {file});
    std::vector<double> bare;
    std::vector<double> ours;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(wallMs(dir + "/startup_bare", {}));
        ours.push_back(wallMs(dir + "/startup_bootpad", {file}));
    }
    std::sort(bare.begin(), bare.end());
    std::sort(ours.begin(), ours.end());
    Bench::row("start-up until painted, 10 KB file (vs bare window)", ours[runs / 2],
        bare[runs / 2], "ms", 1.5);
    return 0;
}
