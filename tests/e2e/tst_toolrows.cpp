// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"

#include <QApplication>
#include <QTest>

namespace {

QString num(int n)
{
    return QString::number(n);
}

// Holds the left button down at from, moves there from to in steps, lets go.
void dragOnScreen(const QPoint &from, const QPoint &to)
{
    E2E::xdotool({"mousemove", "--sync", num(from.x()), num(from.y())});
    E2E::xdotool({"mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        const QPoint p = from + (to - from) * step / 10;
        E2E::xdotool({"mousemove", "--sync", num(p.x()), num(p.y())});
    }
    E2E::xdotool({"mouseup", "1"});
}

} // namespace

// Collapses the first tool row with a real click on its grip tab and shows it again;
// floats a row off and drags it back by its tab. No window manager runs.
class TestToolRowsJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { E2E::xdotool({"mouseup", "1"}); }
    void collapseAndRestoreTheFirstRow();
    void floatAndDragBack();

private:
    // True when every listed client point of the screen has the colour.
    static bool clientHas(
        const E2E::Bootpad &app, const QList<QPoint> &points, const QColor &color);
};

bool TestToolRowsJourney::clientHas(
    const E2E::Bootpad &app, const QList<QPoint> &points, const QColor &color)
{
    const QImage screen = app.screenshot();
    for (const QPoint &p : points) {
        const QColor found = screen.pixelColor(app.client(p.x(), p.y()));
        if (found != color) {
            qInfo("client %d,%d is %s, not %s", p.x(), p.y(), qPrintable(found.name()),
                qPrintable(color.name()));
            return false;
        }
    }
    return true;
}

void TestToolRowsJourney::collapseAndRestoreTheFirstRow()
{
    const QColor face(192, 192, 192);
    const QColor desktop(0, 128, 128);
    const QColor light(255, 255, 255);
    E2E::Bootpad app;
    QVERIFY2(app.waitForWindow(), "the main window did not appear");

    // Both rows shown: the tool area's bottom line, in its own colour, lies just above the
    // editor at y 51.
    QTRY_VERIFY_WITH_TIMEOUT(clientHas(app, {{5, 50}, {200, 50}}, desktop), 5000);

    // The first row's grip tab: x 0 to 9, y 0 to 24.
    app.clickClient(5, 12);
    // The tool area is 36 high now: a 15-pixel band of the window's colour lies between it
    // and the editor, which has not moved.
    QList<QPoint> band;
    for (int y = 36; y <= 50; y += 7) {
        for (int x : {0, 5, 100, 250, 412})
            band.append({x, y});
    }
    band.append({200, 50});
    QTRY_VERIFY_WITH_TIMEOUT(clientHas(app, band, face), 5000);
    // The collapsed row's tab on the bottom strip, the area's colour beside it.
    QVERIFY(clientHas(app, {{0, 26}}, light));
    QVERIFY(clientHas(app, {{40, 30}, {5, 25}}, desktop));

    // A click on the bottom tab shows the row again.
    app.clickClient(12, 30);
    QTRY_VERIFY_WITH_TIMEOUT(clientHas(app, {{5, 50}, {200, 50}}, desktop), 5000);
    // The second row's grip tab is back at y 25.
    QVERIFY(clientHas(app, {{0, 37}}, light));
    QVERIFY(app.isRunning());
}

void TestToolRowsJourney::floatAndDragBack()
{
    const QColor desktop(0, 128, 128);
    const QColor face(192, 192, 192);
    const QColor light(255, 255, 255);
    E2E::Bootpad app;
    QVERIFY2(app.waitForWindow(), "the main window did not appear");
    const QString pid = num(int(app.process().processId()));
    // xdotool counts the main window among the matches as well: it is left out.
    auto toolsWindow = [&] {
        QStringList found
            = E2E::xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "^Tools$"})
                  .split('\n', Qt::SkipEmptyParts);
        found.removeAll(app.windowId());
        return found.value(0);
    };

    // The second row's tab let go over the editor floats the row.
    dragOnScreen(app.client(5, 37), app.client(150, 200));
    QString tools;
    QTRY_VERIFY_WITH_TIMEOUT(!(tools = toolsWindow()).isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(clientHas(app, {{5, 25}}, desktop), 5000);
    QVERIFY(clientHas(app, {{200, 40}}, face));
    // Just the row's controls: no border is drawn where no window manager runs.
    QStringList geometry;
    auto sized = [&] {
        geometry = E2E::xdotool({"getwindowgeometry", "--shell", tools}).split('\n');
        return geometry.contains("WIDTH=336") && geometry.contains("HEIGHT=21");
    };
    QTRY_VERIFY2_WITH_TIMEOUT(sized(), qPrintable(geometry.join(' ')), 5000);

    // Its grip tab, down the window's left edge, dragged onto the first row docks it.
    int x = 0;
    int y = 0;
    for (const QString &line : geometry) {
        if (line.startsWith("X="))
            x = line.mid(2).toInt();
        else if (line.startsWith("Y="))
            y = line.mid(2).toInt();
    }
    dragOnScreen(QPoint(x + 5, y + 10), app.client(200, 12));
    QTRY_VERIFY_WITH_TIMEOUT(toolsWindow().isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(clientHas(app, {{5, 50}, {200, 50}}, desktop), 5000);
    QVERIFY(clientHas(app, {{0, 37}, {100, 25}}, light));
    QVERIFY(app.isRunning());
}

BOOTPAD_E2E_MAIN(TestToolRowsJourney)
#include "tst_toolrows.moc"
