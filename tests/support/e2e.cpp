// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace E2E {

XServer::XServer()
{
    // The write end goes to Xvfb through -displayfd: Xvfb picks a free display itself and writes
    // its number there, ended by a newline, so no display number has to be chosen here.
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const QByteArray fd = QByteArray::number(fds[1]);
    const char *argv[] = {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24",
        "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only Xvfb's copy of the read end is closed; the test keeps reading from its own copy below.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc
        = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // On a failed spawn m_pid stays -1, so isRunning() is false and BOOTPAD_E2E_MAIN stops with
    // its message.
    if (rc != 0) {
        ::close(fds[0]);
        return;
    }
    QByteArray number;
    char c;
    // Reads one byte at a time until the newline or end of file, blocking until Xvfb writes or
    // exits; "1\n" gives number "1" and the display ":1".
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    // No number means Xvfb ended or wrote nothing before closing its end; it is stopped and reaped
    // so it is not left behind.
    if (number.isEmpty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return;
    }
    m_pid = pid;
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    // DISPLAY is set before BOOTPAD_E2E_MAIN builds the QApplication, so the test's own connection
    // goes to this server. Bootpad and xdotool inherit it through the environment.
    qputenv("DISPLAY", m_display.toLatin1());
}

XServer::~XServer()
{
    // Only a server that reported its display is stopped; waitpid reaps it.
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        ::waitpid(pid_t(m_pid), nullptr, 0);
    }
}

QString xdotool(const QStringList &args, bool *ok)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // After 30 seconds ok is false, but whatever output was read by then is still returned.
    const bool done = p.waitForFinished(30000);
    if (ok)
        *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // done() is checked before the deadline, so a condition that already holds gives true even
    // with a zero time-out; qWait handles events during each 50 ms pause.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QPoint Bootpad::clientOffset()
{
    // The window's 1-pixel border and the 20-pixel caption band.
    return QPoint(1, 21);
}

Bootpad::Bootpad(const QStringList &args, const QProcessEnvironment &extra)
{
    // Values in extra replace system values of the same name. QT_QPA_PLATFORM is dropped so the
    // program does not inherit the xcb setting from the test's main().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("BOOTPAD_SYNC_POINT"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    // Standard output carries the answers to sync().
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(BOOTPAD_BINARY), args);
}

Bootpad::~Bootpad()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Waits up to 5 s after the kill so the process is reaped before m_process is destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Bootpad::waitForWindow(int timeoutMs)
{
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    const QString pid = QString::number(m_process.processId());
    const bool shown = waitUntil(
        [&] {
            bool ok = false;
            // Finds visible windows of this process whose name is exactly Bootpad (the pattern is
            // anchored); when several match, the first listed is taken.
            const QString found
                = xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "^Bootpad$"}, &ok);
            if (ok && !found.isEmpty())
                m_window = found.split('\n').first();
            return !m_window.isEmpty();
        },
        timeoutMs);
    // Painted: the strip of the window's colour left of the editor shows.
    return shown && waitForClientPixel(2, 200, QColor(192, 192, 192), timeoutMs);
}

QString Bootpad::otherWindow() const
{
    const QString pid = QString::number(m_process.processId());
    // Before waitForWindow has set m_window, the main window itself can be returned here.
    const QStringList found = xdotool({"search", "--onlyvisible", "--pid", pid}).split('\n');
    for (const QString &id : found) {
        if (!id.isEmpty() && id != m_window)
            return id;
    }
    return {};
}

QString Bootpad::waitForOtherWindow(int timeoutMs) const
{
    QString id;
    // The assignment inside the lambda keeps the last id found, which stays empty on time-out.
    waitUntil([&] { return !(id = otherWindow()).isEmpty(); }, timeoutMs);
    return id;
}

bool Bootpad::waitForClientPixel(int x, int y, const QColor &colour, int timeoutMs) const
{
    // Each poll grabs the whole screen again and asks for the window's geometry again, so a window
    // that moves is followed.
    return waitUntil([&] { return screenshot().pixelColor(client(x, y)) == colour; }, timeoutMs);
}

QRect Bootpad::windowGeometry() const
{
    // With --shell xdotool prints KEY=value lines; X, Y, WIDTH and HEIGHT fill the rectangle, and
    // any that are missing stay 0.
    const QStringList lines = xdotool({"getwindowgeometry", "--shell", m_window}).split('\n');
    QRect r;
    for (const QString &line : lines) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            r.moveLeft(value.toInt());
        else if (line.startsWith("Y="))
            r.moveTop(value.toInt());
        else if (line.startsWith("WIDTH="))
            r.setWidth(value.toInt());
        else if (line.startsWith("HEIGHT="))
            r.setHeight(value.toInt());
    }
    return r;
}

QPoint Bootpad::client(int x, int y) const
{
    // For a window at (100, 50), client(2, 200) gives (100+1+2, 50+21+200) = (103, 271).
    return windowGeometry().topLeft() + clientOffset() + QPoint(x, y);
}

void Bootpad::click(const QPoint &screen, int button)
{
    // --sync makes xdotool wait until the pointer has arrived, so the click lands at that point.
    xdotool({"mousemove", "--sync", QString::number(screen.x()), QString::number(screen.y())});
    xdotool({"click", QString::number(button)});
}

void Bootpad::type(const QString &text)
{
    xdotool({"type", "--delay", "30", text});
}

void Bootpad::key(const QString &keys)
{
    xdotool({"key", "--delay", "50", keys});
}

bool Bootpad::sync(int timeoutMs)
{
    // Lines that came before the answer are read and dropped by the loop below.
    m_process.write("sync\n");
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        while (m_process.canReadLine()) {
            if (m_process.readLine().trimmed() == "synced")
                return true;
        }
        // False on time-out, and also when waitForReadyRead fails, as it does once the process has
        // ended.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
}

QImage Bootpad::screenshot() const
{
    // Window 0 is the root window, so this is the whole Xvfb screen, reached through the DISPLAY
    // set by XServer.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

bool Bootpad::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool Bootpad::waitForExit(int timeoutMs)
{
    return m_process.waitForFinished(timeoutMs);
}

} // namespace E2E
