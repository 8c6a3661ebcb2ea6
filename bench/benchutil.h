// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace Bench {

// The processor time of the calling thread, in milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The processor time of the whole process, every thread's user and system time, in
// milliseconds.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One timing: processor time, which is what the rows compare (on a busy shared machine
// the wall clock mostly measures the other programs), and the wall clock beside it.
struct Sample {
    double cpu = 0;
    double wall = 0;
};

// Times job once in this process, all its threads counted.
inline Sample measure(const std::function<void()> &job)
{
    QElapsedTimer t;
    const double cpuStart = processCpuMs();
    t.start();
    job();
    const double wall = double(t.nsecsElapsed()) / 1e6;
    return {processCpuMs() - cpuStart, wall};
}

// The processor time of the programs this process has started and waited for, and the
// peak memory of the largest of them in MiB.
inline double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

inline double childrenPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Times job once, with the processor time of the programs it runs and waits for.
inline Sample measureWithChildren(const std::function<void()> &job)
{
    const double before = childrenCpuMs();
    Sample s = measure(job);
    s.cpu += childrenCpuMs() - before;
    return s;
}

inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median processor time and the median wall-clock time of samples.
inline Sample medianOf(const std::vector<Sample> &samples)
{
    std::vector<double> cpu;
    std::vector<double> wall;
    for (const Sample &s : samples) {
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
    }
    return {medianOf(cpu), medianOf(wall)};
}

// Bootpad's side and the baseline's, each the median of its runs.
struct Pair {
    Sample ours;
    Sample baseline;
};

// Runs the two sides in turns (ours, baseline, ours, baseline, ...) so that a busy spell of
// the machine falls on both alike; runs turns each, and gives each side's median.
inline Pair inTurns(
    int runs, const std::function<Sample()> &ours, const std::function<Sample()> &baseline)
{
    std::vector<Sample> a;
    std::vector<Sample> b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours());
        b.push_back(baseline());
    }
    return {medianOf(a), medianOf(b)};
}

// The median of runs timings of job (compatibility for single-clock rows), in
// milliseconds of processor time.
inline double medianMs(int runs, const std::function<void()> &job)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(measure(job).cpu);
    return medianOf(times);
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

// What a child run of a benchmark reports: its processor and wall-clock time and its
// peak resident memory. ms is the processor time.
struct Figure {
    double ms = 0;
    double mib = 0;
    double wall = 0;
    Sample sample() const { return {ms, wall}; }
};

// The line a child run ends with: "<processor ms> <peak MiB> <wall ms>".
inline void report(const Sample &s)
{
    std::printf("%f %f %f\n", s.cpu, peakRssMiB(), s.wall);
    std::fflush(stdout);
}

// Runs this program again as "--child mode path". The child's last line is
// "<milliseconds> <peak MiB> [<wall milliseconds>]"; lines before it (table rows) are
// printed as they are.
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
    if (last.size() < 2)
        qFatal("%s %s: no figures", qPrintable(mode), qPrintable(path));
    const double ms = last[0].toDouble();
    return {ms, last[1].toDouble(), last.size() > 2 ? last[2].toDouble() : ms};
}

// The median times of child runs, with the highest peak memory of them all.
inline Figure medianFigure(const std::vector<Figure> &figures)
{
    std::vector<Sample> samples;
    Figure median;
    for (const Figure &f : figures) {
        samples.push_back(f.sample());
        median.mib = std::max(median.mib, f.mib);
    }
    const Sample s = medianOf(samples);
    median.ms = s.cpu;
    median.wall = s.wall;
    return median;
}

// runs children: the median time, with the highest peak memory of them all.
inline Figure medianChild(const QString &mode, const QString &path, int runs)
{
    std::vector<Figure> figures;
    for (int i = 0; i < runs; ++i)
        figures.push_back(runChild(mode, path));
    return medianFigure(figures);
}

// Two child modes in turns, runs each: the medians, and each side's highest peak memory.
struct ChildPair {
    Figure ours;
    Figure baseline;
};
inline ChildPair childrenInTurns(
    const QString &ours, const QString &baseline, const QString &path, int runs)
{
    std::vector<Figure> a;
    std::vector<Figure> b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(runChild(ours, path));
        b.push_back(runChild(baseline, path));
    }
    return {medianFigure(a), medianFigure(b)};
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

// How many rows of this program were over their goal; main returns exitCode().
inline int &rowsOver()
{
    static int over = 0;
    return over;
}

inline int exitCode()
{
    return rowsOver() > 0 ? 1 : 0;
}

// Prints one row of the table; over its goal it says OVER and counts.
inline void printRow(const QString &what, double ours, double baseline, const QString &unit,
    double goal, const QString &beside, bool over)
{
    const double ratio = baseline > 0 ? ours / baseline : 0;
    over = over || !(ratio <= goal);
    if (over)
        ++rowsOver();
    std::printf("%-58s %9.2f %-3s %9.2f %-3s %6.2f  <= %-4.1f %s%s\n", qPrintable(what), ours,
        qPrintable(unit), baseline, qPrintable(unit), ratio, goal, qPrintable(beside),
        over ? "  OVER" : "");
    std::fflush(stdout);
}

// A row of one measure (memory, or a time taken by one clock only): our figure, the
// baseline's, their ratio and the goal for it.
inline void row(const QString &what, double ours, double baseline, const QString &unit, double goal)
{
    printRow(what, ours, baseline, unit, goal, QString(), false);
}

// A row of times: the processor times and their ratio against the goal, the wall-clock
// ratio beside. A budget of wall-clock time in the row's unit (0: none) may stand beside
// the ratio as a second goal, never in the baseline's place.
inline void timeRow(const QString &what, const Sample &ours, const Sample &baseline, double goal,
    const QString &unit = QStringLiteral("ms"), double budget = 0)
{
    const double wallRatio = baseline.wall > 0 ? ours.wall / baseline.wall : 0;
    QString beside = QString::asprintf("wall %.2f", wallRatio);
    const bool overBudget = budget > 0 && ours.wall > budget;
    if (budget > 0)
        beside += QString::asprintf(", wall %.0f %s of %.0f", ours.wall, qPrintable(unit), budget);
    printRow(what, ours.cpu, baseline.cpu, unit, goal, beside, overBudget);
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
        if (!quiet)
            std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    // Errors are expected: not printed.
    bool quiet = false;
    void showInformation(QWidget *, const QString &, const QString &) override { }
};

// A program found on PATH, or among the system's own (mkfs.fat lives in /usr/sbin).
inline QString tool(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : found;
}

// Runs a disk tool to its end; mtools with no configuration of the user's.
inline bool runTool(const QString &name, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MTOOLSRC", "/dev/null");
    p.setProcessEnvironment(environment);
    p.start(tool(name), args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// A 2 GB FAT32 image holding a Windows directory with a 64 KB system.ini, staged in staging.
inline bool makeFat32Disk(const QString &image, const QString &staging)
{
    QFile f(image);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(2) << 30))
        return false;
    f.close();
    QFile s(staging);
    if (!s.open(QIODevice::WriteOnly) || s.write(configLikeText(64 * 1024)) < 0)
        return false;
    s.close();
    return runTool("mkfs.fat", {"-F", "32", image}) && runTool("mmd", {"-i", image, "::WINDOWS"})
        && runTool("mcopy", {"-i", image, staging, "::WINDOWS/SYSTEM.INI"});
}

} // namespace Bench
