// Loading a start-up file from inside a 2 GB (sparse) FAT32 disk image, beside a plain
// mtype of the same file: the time and the peak memory above the program's own
// footprint. Each measurement runs in a child process of its own.

#include "benchutil.h"

#include "core/document/dospath.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kFile = QStringLiteral("C:\\WINDOWS\\SYSTEM.INI");

QString tool(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : found;
}

bool run(const QString &name, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MTOOLSRC", "/dev/null");
    p.setProcessEnvironment(environment);
    p.start(tool(name), args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// A 2 GB FAT32 image holding a Windows directory with a 64 KB system.ini.
bool makeImage(const QString &image, const QString &staging)
{
    QFile f(image);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(2) << 30))
        return false;
    f.close();
    QFile s(staging);
    if (!s.open(QIODevice::WriteOnly) || s.write(Bench::configLikeText(64 * 1024)) < 0)
        return false;
    s.close();
    return run("mkfs.fat", {"-F", "32", image}) && run("mmd", {"-i", image, "::WINDOWS"})
        && run("mcopy", {"-i", image, staging, "::WINDOWS/SYSTEM.INI"});
}

// Child modes print "<milliseconds> <peak MiB>".
int child(const QString &mode, const QString &image)
{
    double ms = 0;
    if (mode == "footprint") {
        ms = 0;
    } else if (mode == "mtype") {
        ms = Bench::medianMs(1, [&] {
            QProcess p;
            p.start(tool("mtype"), {"-i", image, "::WINDOWS/SYSTEM.INI"});
            p.waitForFinished(-1);
            p.readAllStandardOutput();
        });
    } else {
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(image));
        ms = Bench::medianMs(1, [&] {
            LineText lines;
            DosPath::locate(kFile)->read(qint64(1) << 30, lines);
        });
    }
    std::printf("%.3f %.2f\n", ms, Bench::peakRssMiB());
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
    if (!makeImage(image, dir.filePath("system.ini"))) {
        std::printf("bench_diskimage: cannot make the image (mtools, dosfstools)\n");
        return 1;
    }
    constexpr int kRuns = 7;
    const Bench::Figure ours = Bench::medianChild("load", image, kRuns);
    const Bench::Figure mtype = Bench::medianChild("mtype", image, kRuns);
    const Bench::Figure footprint = Bench::medianChild("footprint", image, kRuns);
    Bench::row(
        "load system.ini from a 2 GB FAT32 image, beside mtype", ours.ms, mtype.ms, "ms", 5.0);
    Bench::row("  the same against its allowance of 0.3 s", ours.ms, 300.0, "ms", 1.0);
    Bench::row("  its peak memory above the program's, against 20 MiB", ours.mib - footprint.mib,
        20.0, "MiB", 1.0);
    return 0;
}
