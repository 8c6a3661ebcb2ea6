// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// End-to-end tests drive the real program in a private X server with xdotool.
namespace E2E {

// A private Xvfb for the whole test program; DISPLAY names it while it runs.
class XServer {
public:
    XServer();
    ~XServer();
    bool isRunning() const { return m_pid > 0; }
    QString display() const { return m_display; }

private:
    qint64 m_pid = -1;
    QString m_display;
};

// Runs xdotool with args; its standard output, trimmed.
QString xdotool(const QStringList &args, bool *ok = nullptr);

// Polls until done() holds, handling events meanwhile; false on time-out. Steps wait for
// what they expect to see (a window, a pixel, a file), never for a fixed time.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// One run of the program.
class Bootpad {
public:
    // Where the client area lies inside the top-level window.
    static QPoint clientOffset();

    explicit Bootpad(const QStringList &args = {}, const QProcessEnvironment &extra = {});
    ~Bootpad();

    // Waits for the main window to be shown and painted; false on time-out.
    bool waitForWindow(int timeoutMs = 20000);
    // A shown window of the program other than the main window (a menu, a dialog), or
    // empty; and the same once one has appeared.
    QString otherWindow() const;
    QString waitForOtherWindow(int timeoutMs = 5000) const;
    // Waits until the screen's pixel at a point of the client area has the colour.
    bool waitForClientPixel(int x, int y, const QColor &colour, int timeoutMs = 5000) const;
    QString windowId() const { return m_window; }
    QRect windowGeometry() const;
    // A point of the client area in screen coordinates.
    QPoint client(int x, int y) const;

    // Input is sent in order and returns at once; what it leads to is waited for by the
    // step that expects it.
    void click(const QPoint &screen, int button = 1);
    void clickClient(int x, int y, int button = 1) { click(client(x, y), button); }
    void type(const QString &text);
    void key(const QString &keys);
    // Returns once the program has handled everything sent to it so far and what that
    // queued; false when it does not answer in time. For steps that expect nothing to
    // happen, and for input that must land before the next.
    bool sync(int timeoutMs = 5000);
    // The whole screen as it is now.
    QImage screenshot() const;
    bool isRunning() const;
    // Waits for the program to end by itself.
    bool waitForExit(int timeoutMs = 10000);
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_window;
};

} // namespace E2E

// A main() for an e2e test program: starts the X server before the application object,
// so that the test itself can take screenshots of it.
#define BOOTPAD_E2E_MAIN(TestObject)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        E2E::XServer server;                                                                       \
        if (!server.isRunning()) {                                                                 \
            qCritical("Xvfb could not be started: is the xvfb package installed?");                \
            return 1;                                                                              \
        }                                                                                          \
        qputenv("QT_QPA_PLATFORM", "xcb");                                                         \
        QApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
