// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

#include <cstdio>
#include <sys/resource.h>

namespace Bench {

// Called by a start-up program once its window has painted: tells the benchmark that
// started it that it is ready, with the processor time of all its threads so far (in
// milliseconds) on standard output, and ends. What ending costs is no part of start-up.
inline void reportReadyAndQuit()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    std::printf("ready %f\n", ms(usage.ru_utime) + ms(usage.ru_stime));
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace Bench
