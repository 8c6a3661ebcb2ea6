// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/viewguardian.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace {

// What the guardian needs, made before the fork: after it, only calls that are safe in
// the child of a process with threads.
struct Job {
    QByteArray view;
    QByteArray folder;
    QByteArray fusermount;
    QByteArray daemonComm;
    pid_t daemon = 0;
    int waitSeconds = 0;
    int idleMs = 0;
};

void sleepMs(long ms)
{
    timespec pause{0, ms * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) { }
}

// Whether pid still runs qemu-storage-daemon (a process id may have been given anew).
bool isDaemon(const Job &job)
{
    const int fd = ::open(job.daemonComm.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char name[32] = {};
    const ssize_t n = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    static const char kName[] = "qemu-storage-da";
    return n >= ssize_t(sizeof kName - 1) && std::memcmp(name, kName, sizeof kName - 1) == 0;
}

// Runs fusermount3 -u on the view, lazily or not; true when it unmounted it.
bool runFusermount(const Job &job, bool lazily)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        char *const lazy[]
            = {const_cast<char *>(job.fusermount.constData()), const_cast<char *>("-u"),
                const_cast<char *>("-z"), const_cast<char *>(job.view.constData()), nullptr};
        char *const plain[] = {const_cast<char *>(job.fusermount.constData()),
            const_cast<char *>("-u"), const_cast<char *>(job.view.constData()), nullptr};
        ::execve(job.fusermount.constData(), lazily ? lazy : plain, environ);
        ::_exit(127);
    }
    if (pid < 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the view is still mounted: on another device than its folder, or its daemon
// gone without unmounting it.
bool isMounted(const Job &job)
{
    struct stat view { };
    struct stat folder { };
    if (::stat(job.view.constData(), &view) != 0)
        return errno == ENOTCONN;
    return ::stat(job.folder.constData(), &folder) == 0 && view.st_dev != folder.st_dev;
}

// Unmounts the view as soon as no program has it open: a plain unmount fails while one
// has. Bounded by idleMs; after that the view is left to the lazy unmount.
void waitUntilIdle(const Job &job)
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (isMounted(job) && !runFusermount(job, false)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedMs
            = (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
        if (elapsedMs >= job.idleMs)
            return;
        sleepMs(20);
    }
}

// Returns when the pipe's other ends are all closed.
void waitForEnd(int in)
{
    char byte = 0;
    while (::read(in, &byte, 1) != 0 && errno == EINTR) { }
}

[[noreturn]] void guard(int in, int watcherEnd, const Job &job)
{
    ::setsid();
    // Known by its name in the process list, and living in the folder it guards, which
    // keeps nothing else of the system busy and tells whose view it is.
    ::prctl(PR_SET_NAME, "bootpad-guard");
    if (::chdir(job.folder.constData()) != 0) {
        [[maybe_unused]] const int atRoot = ::chdir("/");
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Only the pipes are kept: another descriptor of Bootpad's (another guardian's pipe)
    // held open here would keep that guardian waiting. The watcher's end stays open
    // while this process lives, and reaches none of its helpers.
    const int watcher = watcherEnd >= 0 ? ::fcntl(watcherEnd, F_DUPFD_CLOEXEC, 10) : -1;
    ::dup2(in, STDIN_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (watcher >= 0)
        ::dup3(watcher, 3, O_CLOEXEC);
    ::syscall(SYS_close_range, watcher >= 0 ? 4U : 3U, ~0U, 0U);
    waitForEnd(STDIN_FILENO);
    // An mtools run that Bootpad started may still be writing through the view: cut short,
    // it would leave the FAT unsound. The view is only taken down once nothing has it open.
    waitUntilIdle(job);
    if (isDaemon(job)) {
        // SIGTERM: QEMU flushes the disk and closes it cleanly.
        ::kill(job.daemon, SIGTERM);
        for (int i = 0; i < job.waitSeconds * 10 && isDaemon(job); ++i)
            sleepMs(100);
        if (isDaemon(job))
            ::kill(job.daemon, SIGKILL);
    }
    runFusermount(job, true);
    if (::unlink(job.view.constData()) == 0)
        ::rmdir(job.folder.constData());
    ::_exit(0);
}

// The daemon's watcher: a child of the daemon that stops it as the guardian would when
// both Bootpad and its guardian are gone, so that a daemon whose guardian was killed too
// does not live on. The daemon's end ends it (its death signal).
[[noreturn]] void watch(int bootpad, int guardian, const Job &job)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const pid_t daemon = ::getppid();
    ::prctl(PR_SET_NAME, "bootpad-guard");
    if (::chdir(job.folder.constData()) != 0) {
        [[maybe_unused]] const int atRoot = ::chdir("/");
    }
    // Only the two pipe ends are kept: above all not the end of the pipe through which
    // QProcess learns that the daemon started.
    const int guardianEnd = ::fcntl(guardian, F_DUPFD, 10);
    ::dup2(bootpad, STDIN_FILENO);
    ::dup2(guardianEnd, STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDERR_FILENO);
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    waitForEnd(STDIN_FILENO);
    waitForEnd(STDOUT_FILENO);
    if (::getppid() != daemon)
        ::_exit(0);
    waitUntilIdle(job);
    ::kill(daemon, SIGTERM);
    sleepMs(long(job.waitSeconds) * 1000L);
    ::kill(daemon, SIGKILL);
    ::_exit(0);
}

Job makeJob(const QString &view, const QString &folder, qint64 daemon, int waitSeconds, int idleMs,
    const QString &fusermount)
{
    Job job;
    job.view = QFile::encodeName(view);
    job.folder = QFile::encodeName(folder);
    job.fusermount = QFile::encodeName(fusermount);
    job.daemon = pid_t(daemon);
    job.daemonComm = "/proc/" + QByteArray::number(daemon) + "/comm";
    job.waitSeconds = waitSeconds;
    job.idleMs = idleMs;
    return job;
}

} // namespace

ViewGuardian::~ViewGuardian()
{
    stop(false, 0);
}

ViewGuardian::ViewGuardian(ViewGuardian &&other) noexcept
{
    take(other);
}

ViewGuardian &ViewGuardian::operator=(ViewGuardian &&other) noexcept
{
    if (this != &other) {
        stop(false, 0);
        take(other);
    }
    return *this;
}

void ViewGuardian::take(ViewGuardian &other)
{
    m_pid = std::exchange(other.m_pid, -1);
    m_pipe = std::exchange(other.m_pipe, -1);
    m_bootpadEnd = std::exchange(other.m_bootpadEnd, -1);
    m_watcherIn = std::exchange(other.m_watcherIn, -1);
    m_watcherOut = std::exchange(other.m_watcherOut, -1);
}

bool ViewGuardian::prepare()
{
    stop(false, 0);
    int bootpad[2];
    int watcher[2];
    if (::pipe2(bootpad, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(watcher, O_CLOEXEC) != 0) {
        ::close(bootpad[0]);
        ::close(bootpad[1]);
        return false;
    }
    m_bootpadEnd = bootpad[0];
    m_pipe = bootpad[1];
    m_watcherIn = watcher[0];
    m_watcherOut = watcher[1];
    return true;
}

std::function<void()> ViewGuardian::daemonSetUp(const QString &view, const QString &folder,
    int waitSeconds, int idleMs, const QString &fusermount) const
{
    const int bootpad = m_bootpadEnd;
    const int guardian = m_watcherIn;
    const Job job = makeJob(view, folder, 0, waitSeconds, idleMs, fusermount);
    return [bootpad, guardian, job] {
        if (bootpad >= 0 && guardian >= 0) {
            const pid_t pid = ::fork();
            if (pid == 0)
                watch(bootpad, guardian, job);
            if (pid > 0)
                return;
        }
        // No watcher: the daemon ends with this process, as nothing else would end it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    };
}

bool ViewGuardian::start(const QString &view, const QString &folder, qint64 daemon, int waitSeconds,
    int idleMs, const QString &fusermount)
{
    if (m_pipe < 0 && !prepare())
        return false;
    const Job job = makeJob(view, folder, daemon, waitSeconds, idleMs, fusermount);
    const pid_t pid = ::fork();
    if (pid == 0)
        guard(m_bootpadEnd, m_watcherOut, job);
    // From here on only the guardian and the watcher hold their ends: the watcher learns
    // of the guardian's end, a guardian that did not start included, and then takes its
    // place when this process ends.
    closeSetUpEnds();
    if (pid < 0)
        return false;
    m_pid = pid;
    return true;
}

void ViewGuardian::closeSetUpEnds()
{
    for (int *end : {&m_bootpadEnd, &m_watcherIn, &m_watcherOut}) {
        if (*end >= 0)
            ::close(*end);
        *end = -1;
    }
}

bool ViewGuardian::stop(bool workLeft, int timeoutMs)
{
    closeSetUpEnds();
    if (m_pipe >= 0) {
        ::close(m_pipe);
        m_pipe = -1;
    }
    if (m_pid <= 0)
        return true;
    bool finished = true;
    if (workLeft) {
        const QDeadlineTimer deadline(timeoutMs);
        while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                finished = false;
                break;
            }
            sleepMs(1);
        }
        if (finished) {
            m_pid = -1;
            return true;
        }
    }
    ::kill(m_pid, SIGKILL);
    reap();
    return finished;
}

void ViewGuardian::reap()
{
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
}
