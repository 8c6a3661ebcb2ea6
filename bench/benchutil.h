#pragma once

#include "dialogs.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace Bench {

// The median of runs timings of job, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &job)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        job();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak resident memory of this process so far, in MiB.
inline double peakRssMiB()
{
    struct rusage usage { };
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One row of the table bench.sh prints: what, our figure, the baseline, their ratio, the goal.
inline void row(const QString &what, double ours, double baseline, const QString &unit, double goal)
{
    const double ratio = baseline > 0 ? ours / baseline : 0;
    std::printf("%-52s %10.1f %-3s %10.1f %-3s %7.2f   (goal <= %.1f)%s\n", qPrintable(what), ours,
        qPrintable(unit), baseline, qPrintable(unit), ratio, goal, ratio <= goal ? "" : "  OVER");
    std::fflush(stdout);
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
    void showError(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void showInformation(QWidget *, const QString &, const QString &) override { }
};

} // namespace Bench
