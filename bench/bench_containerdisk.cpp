// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a start-up file from a 2 GB FAT32 disk kept as qcow2, beside the same disk as a
// raw image: the time and the peak memory, helpers (qemu-storage-daemon, mtools) included. Each
// load runs in a child process of its own, the two kinds taking turns.
//
// The container load's time ends when its text is handed back; QEMU's daemon, told to end
// then, finishes in the background (with nothing to flush) and is not timed.
//
// Wall-clock time, whatever BOOTPAD_BENCH_CPU says: most of a container load is spent in
// other processes (qemu-storage-daemon, mtools), which the thread's processor time would
// leave out.

#include "benchutil.h"

#include "core/document/dospath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

// A 2 GB FAT32 disk holding a Windows directory with a 64 KB system.ini, raw and as qcow2.
bool makeDisks(const QString &raw, const QString &qcow2, const QString &staging)
{
    return Bench::makeFat32Disk(raw, staging)
        && Bench::runTool("qemu-img", {"convert", "-f", "raw", "-O", "qcow2", raw, qcow2});
}

// The resident memory, in MiB, of this process and of its children that run another
// program (a child not yet past exec still shares this process's pages).
double residentMiB(const QByteArray &self)
{
    const auto kib = [](const QString &pid) {
        QFile status("/proc/" + pid + "/status");
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble();
        }
        return 0.0;
    };
    const QString me = QString::number(getpid());
    double total = kib(me);
    QFile children("/proc/" + me + "/task/" + me + "/children");
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &pid : children.readAll().split(' ')) {
            QFile comm("/proc/" + pid + "/comm");
            if (!pid.isEmpty() && comm.open(QIODevice::ReadOnly)
                && comm.readAll().trimmed() != self)
                total += kib(QString::fromLatin1(pid));
        }
    }
    return total / 1024.0;
}

// Prints "<milliseconds> <peak MiB>": the peak of this process's memory and its helpers'
// together, sampled every millisecond while the load runs.
int child(const QString &disk)
{
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(disk));
    QFile comm("/proc/self/comm");
    const QByteArray self
        = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
    std::atomic<bool> done{false};
    double peak = 0;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak, residentMiB(self));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QElapsedTimer timer;
    timer.start();
    LineText lines;
    const bool read = !DosPath::locate(QStringLiteral("C:\\WINDOWS\\SYSTEM.INI"))
                           ->read(qint64(1) << 30, lines)
                           .isError();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    done = true;
    sampler.join();
    std::printf("%.3f %.2f\n", read ? ms : -1.0, peak);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--child")
        return child(args[3]);

    QTemporaryDir dir;
    const QString raw = dir.filePath("drive-c.img");
    const QString qcow2 = dir.filePath("drive-c.qcow2");
    if (!makeDisks(raw, qcow2, dir.filePath("system.ini"))) {
        std::printf("bench_containerdisk: cannot make the disks (mtools, dosfstools, qemu-img)\n");
        return 1;
    }
    constexpr int kRuns = 11;
    std::vector<Bench::Figure> ours;
    std::vector<Bench::Figure> plain;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(Bench::runChild("load", qcow2));
        plain.push_back(Bench::runChild("load", raw));
    }
    const Bench::Figure q = Bench::medianFigure(ours);
    const Bench::Figure r = Bench::medianFigure(plain);
    // Most of a container load is done by QEMU's daemon and mtools, so both sides are timed by
    // the wall clock; half a second stands beside the ratio as a second goal.
    Bench::timeRow("load system.ini from a 2 GB qcow2 (vs the same disk raw)", {q.ms, q.ms},
        {r.ms, r.ms}, 3.0, "ms", 500);
    // The allowance is 20 MiB above the raw load, so the ratio's goal follows from that load.
    const double memoryGoal = r.mib > 0 ? (r.mib + 20.0) / r.mib : 0;
    Bench::row(
        "  its peak memory, helpers included (vs the raw load's)", q.mib, r.mib, "MiB", memoryGoal);
    return Bench::exitCode();
}
