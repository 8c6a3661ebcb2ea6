#pragma once

#include "dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace Bench {

// The processor time of the calling thread, in milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median of runs timings of job, in milliseconds. With BOOTPAD_BENCH_CPU set they
// are the thread's processor time rather than the wall clock's: on a busy shared
// machine the wall clock mostly measures the other programs.
inline double medianMs(int runs, const std::function<void()> &job)
{
    static const bool cpu = qEnvironmentVariableIsSet("BOOTPAD_BENCH_CPU");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpuStart = cpu ? threadCpuMs() : 0;
        t.start();
        job();
        times.push_back(cpu ? threadCpuMs() - cpuStart : double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak resident memory of this process so far, in MiB: VmHWM, which starts afresh at
// exec. (getrusage's maxrss keeps the peak of the parent the child was forked from.)
inline double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// What a child run of a benchmark reports: a time and its peak resident memory.
struct Figure {
    double ms = 0;
    double mib = 0;
};

// Runs this program again as "--child mode path". The child's last line is
// "<milliseconds> <peak MiB>"; lines before it (table rows) are printed as they are.
inline Figure runChild(const QString &mode, const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {"--child", mode, path});
    p.waitForFinished(-1);
    QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split('\n');
    const QStringList last = lines.takeLast().split(' ');
    for (const QString &line : lines)
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    if (last.size() != 2)
        return {};
    return {last[0].toDouble(), last[1].toDouble()};
}

// runs children: the median time, with the highest peak memory of them all.
inline Figure medianChild(const QString &mode, const QString &path, int runs)
{
    std::vector<Figure> figures;
    for (int i = 0; i < runs; ++i)
        figures.push_back(runChild(mode, path));
    std::sort(figures.begin(), figures.end(),
        [](const Figure &a, const Figure &b) { return a.ms < b.ms; });
    Figure median = figures[figures.size() / 2];
    for (const Figure &f : figures)
        median.mib = std::max(median.mib, f.mib);
    return median;
}

// What a start-up program (startupready.h) reports: the wall-clock time from its start
// until it was ready, and the processor time of its threads until then, in milliseconds.
struct Ready {
    double wallMs = 0;
    double cpuMs = 0;
};

// Starts a start-up program, takes its report of being ready, and lets it end.
inline Ready runUntilReady(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(-1))
        out += p.readAllStandardOutput();
    const double wallMs = double(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(-1);
    const QList<QByteArray> words = out.split('\n').first().split(' ');
    if (words.size() != 2 || words[0] != "ready")
        qFatal("%s did not report ready", qPrintable(program));
    return {wallMs, words[1].toDouble()};
}

// One row of the table bench.sh prints: what, our figure, the baseline, their ratio, the goal.
inline void row(const QString &what, double ours, double baseline, const QString &unit, double goal)
{
    const double ratio = baseline > 0 ? ours / baseline : 0;
    std::printf("%-52s %10.1f %-3s %10.1f %-3s %7.2f   (goal <= %.1f)%s\n", qPrintable(what), ours,
        qPrintable(unit), baseline, qPrintable(unit), ratio, goal, ratio <= goal ? "" : "  OVER");
    std::fflush(stdout);
}

// Config lines with CR LF, some with bytes of the upper half (1251 Cyrillic comments).
inline QByteArray configLikeText(qint64 bytes)
{
    static const char *const lines[] = {
        "DEVICE=C:\\WINDOWS\\HIMEM.SYS /TESTMEM:OFF",
        "DEVICEHIGH=C:\\WINDOWS\\EMM386.EXE NOEMS",
        "[boot]",
        "shell=progman.exe",
        "REM \xc7\xe0\xe3\xf0\xf3\xe7\xea\xe0 \xe4\xf0\xe0\xe9\xe2\xe5\xf0\xee\xe2",
        "SET PATH=C:\\WINDOWS;C:\\WINDOWS\\COMMAND;C:\\DOS",
        "LH C:\\MOUSE\\MOUSE.COM /Y",
        "",
        "; \xa0\xe0\xe1\xe2 \xff",
        "FILES=40",
    };
    QRandomGenerator random(42);
    QByteArray text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        text.append(lines[random.bounded(int(std::size(lines)))]);
        text.append("\r\n");
    }
    text.truncate(bytes);
    return text;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Answers every question of the window with a cancel, so nothing ever waits.
class SilentDialogs : public Dialogs {
public:
    std::optional<QString> openFileName(
        QWidget *, const QString &, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<FontChoice> chooseFont(QWidget *, const FontChoice &) override
    {
        return std::nullopt;
    }
    bool setUpPrinter(QWidget *, QPrinter *) override { return false; }
    Answer askYesNoCancel(QWidget *, const QString &) override { return Answer::Cancel; }
    Answer askYesNo(QWidget *, const QString &) override { return Answer::No; }
    void showError(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void showInformation(QWidget *, const QString &, const QString &) override { }
};

} // namespace Bench
