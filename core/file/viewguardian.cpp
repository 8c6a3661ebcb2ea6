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

void unmountLazily(const Job &job)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        char *const argv[]
            = {const_cast<char *>(job.fusermount.constData()), const_cast<char *>("-u"),
                const_cast<char *>("-z"), const_cast<char *>(job.view.constData()), nullptr};
        ::execve(argv[0], argv, environ);
        ::_exit(127);
    }
    if (pid > 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }
}

[[noreturn]] void guard(int in, const Job &job)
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
    // Only the pipe is kept: another descriptor of Bootpad's (another guardian's pipe)
    // held open here would keep that guardian waiting.
    ::dup2(in, STDIN_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) != 0 && errno == EINTR) { }
    for (int i = 0; i < job.waitSeconds * 10 && ::kill(job.daemon, 0) == 0; ++i)
        sleepMs(100);
    if (isDaemon(job))
        ::kill(job.daemon, SIGKILL);
    unmountLazily(job);
    if (::unlink(job.view.constData()) == 0)
        ::rmdir(job.folder.constData());
    ::_exit(0);
}

} // namespace

ViewGuardian::~ViewGuardian()
{
    stop(false, 0);
}

ViewGuardian::ViewGuardian(ViewGuardian &&other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_pipe(std::exchange(other.m_pipe, -1))
{
}

ViewGuardian &ViewGuardian::operator=(ViewGuardian &&other) noexcept
{
    if (this != &other) {
        stop(false, 0);
        m_pid = std::exchange(other.m_pid, -1);
        m_pipe = std::exchange(other.m_pipe, -1);
    }
    return *this;
}

bool ViewGuardian::start(const QString &view, const QString &folder, qint64 daemon, int waitSeconds,
    const QString &fusermount)
{
    stop(false, 0);
    Job job;
    job.view = QFile::encodeName(view);
    job.folder = QFile::encodeName(folder);
    job.fusermount = QFile::encodeName(fusermount);
    job.daemon = pid_t(daemon);
    job.daemonComm = "/proc/" + QByteArray::number(daemon) + "/comm";
    job.waitSeconds = waitSeconds;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0)
        guard(ends[0], job);
    ::close(ends[0]);
    if (pid < 0) {
        ::close(ends[1]);
        return false;
    }
    m_pid = pid;
    m_pipe = ends[1];
    return true;
}

bool ViewGuardian::stop(bool workLeft, int timeoutMs)
{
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
