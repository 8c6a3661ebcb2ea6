// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a start-up file from inside a 2 GB (sparse) FAT32 disk image, beside a plain
// mtype of the same file, the two in turns: the time, and the peak memory above the
// program's own footprint beside mtype's. Each measurement runs in a child process of
// its own.

#include "benchutil.h"

#include "core/document/dospath.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

const QString kFile = QStringLiteral("C:\\WINDOWS\\SYSTEM.INI");

// Child modes end with "<processor ms> <peak MiB> <wall ms>" (Bench::report); mtype's
// peak memory, its own process's, is given as the peak.
int child(const QString &mode, const QString &image)
{
    if (mode == "footprint") {
        Bench::report({});
    } else if (mode == "mtype") {
        const Bench::Sample s = Bench::measureWithChildren([&] {
            QProcess p;
            p.start(Bench::tool("mtype"), {"-i", image, "::WINDOWS/SYSTEM.INI"});
            p.waitForFinished(-1);
            p.readAllStandardOutput();
        });
        std::printf("%f %f %f\n", s.cpu, Bench::childrenPeakMiB(), s.wall);
    } else {
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(image));
        Bench::report(Bench::measureWithChildren([&] {
            LineText lines;
            DosPath::locate(kFile)->read(qint64(1) << 30, lines);
        }));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--child")
        return child(args[2], args[3]);

    QTemporaryDir dir;
    const QString image = dir.filePath("drive-c.img");
    if (!Bench::makeFat32Disk(image, dir.filePath("system.ini"))) {
        std::printf("bench_diskimage: cannot make the image (mtools, dosfstools)\n");
        return 1;
    }
    constexpr int kRuns = 7;
    const Bench::ChildPair load = Bench::childrenInTurns("load", "mtype", image, kRuns);
    const Bench::Figure footprint = Bench::medianChild("footprint", image, 3);
    Bench::timeRow("load system.ini from a 2 GB FAT32 image (vs mtype)", load.ours.sample(),
        load.baseline.sample(), 1.5, "ms", 300);
    Bench::row("  its peak memory above the program's own (vs mtype's)",
        load.ours.mib - footprint.mib, load.baseline.mib, "MiB", 5.0);
    return Bench::exitCode();
}
