// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString num(int n)
{
    return QString::number(n);
}

// The caption band's buttons, in window coordinates (the window is 415 wide).
const QPoint kCloseButton(395 + 8, 4 + 8);
const QPoint kRollupButton(376 + 8, 4 + 8);
const QPoint kMenuButton(356 + 10, 2 + 9);
// The menus' raised edge and rows.
constexpr int kFrame = 3;
constexpr int kRow = 21;

} // namespace

class TestMenusJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void contextMenuSavesWithTheKeyboard();
    void captionMenuOpensOnThePress();
    void rollUpDownAndDrag();
    void closeFromTheBandAndAnswerNo();
    void aboutFromTheCaptionMenu();

private:
    E2E::Bootpad *start();
    QPoint onWindow(const QPoint &p) const { return m_app->windowGeometry().topLeft() + p; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<E2E::Bootpad> m_app;
    QString m_path;
};

void TestMenusJourney::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath("doc.ini");
}

void TestMenusJourney::cleanup()
{
    E2E::xdotool({"mouseup", "1"});
    m_app.reset();
    m_dir.reset();
}

E2E::Bootpad *TestMenusJourney::start()
{
    QProcessEnvironment env;
    env.insert("HOME", m_dir->path());
    env.insert("WINEPREFIX", m_dir->filePath("prefix"));
    m_app = std::make_unique<E2E::Bootpad>(QStringList{m_path}, env);
    if (!m_app->waitForWindow())
        return nullptr;
    return m_app.get();
}

void TestMenusJourney::contextMenuSavesWithTheKeyboard()
{
    E2E::Bootpad *app = start();
    QVERIFY2(app, "the main window did not appear");
    QCOMPARE(app->windowGeometry().size(), QSize(415, 350));
    app->clickClient(100, 150);
    app->type("hello");
    app->clickClient(120, 160, 3);
    QVERIFY2(!app->waitForOtherWindow().isEmpty(), "the context menu did not open");
    // Down twice: Undo, then Save.
    app->key("Down");
    app->key("Down");
    app->key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_path), QByteArray("hello"), 5000);
}

void TestMenusJourney::captionMenuOpensOnThePress()
{
    E2E::Bootpad *app = start();
    QVERIFY2(app, "the main window did not appear");
    const QPoint button = onWindow(kMenuButton);
    // The menu's left edge is the button's, its top the band's bottom edge.
    const QPoint menu = onWindow(QPoint(356, 21));
    const int height = 10 * kRow + 2 * kFrame;
    auto highlightColumn = [&] {
        // The light inner edge down the menu's left side.
        const QImage shot = app->screenshot();
        for (int y = 1; y < height - 2; ++y) {
            if (shot.pixelColor(menu + QPoint(1, y)) != QColor(255, 255, 255))
                return false;
        }
        return true;
    };
    QVERIFY(!highlightColumn());
    E2E::xdotool({"mousemove", "--sync", num(button.x()), num(button.y())});
    E2E::xdotool({"mousedown", "1"});
    QVERIFY2(E2E::waitUntil(highlightColumn), "the menu is not open while the button is held");
    E2E::xdotool({"mouseup", "1"});
    // The release changes nothing there is to wait for: once the program has handled it,
    // the menu is still open.
    QVERIFY(app->sync());
    QVERIFY2(highlightColumn(), "releasing over the button closed the menu");
    app->key("Escape");
    QVERIFY(E2E::waitUntil([&] { return !highlightColumn(); }));
    // A press soon after the last one, as near, would be the second of a double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // A press on the button while its menu is open only closes the menu.
    // (Each click moves the pointer: xdotool waits for a move that would not come.)
    app->click(button + QPoint(1, 0));
    QVERIFY(E2E::waitUntil(highlightColumn));
    app->click(button + QPoint(2, 1));
    QVERIFY(E2E::waitUntil([&] { return !highlightColumn(); }));
    // A menu opened again would be up once the program has handled the click.
    QVERIFY(app->sync());
    QVERIFY2(!highlightColumn(), "the menu opened again");
    QVERIFY(app->isRunning());
}

void TestMenusJourney::rollUpDownAndDrag()
{
    E2E::Bootpad *app = start();
    QVERIFY2(app, "the main window did not appear");
    const QRect before = app->windowGeometry();
    app->click(onWindow(kRollupButton));
    QTRY_COMPARE_WITH_TIMEOUT(app->windowGeometry().height(), 22, 3000);
    QCOMPARE(app->windowGeometry().topLeft(), before.topLeft());
    app->click(onWindow(kRollupButton));
    QTRY_COMPARE_WITH_TIMEOUT(app->windowGeometry(), before, 3000);

    // Dragging the band moves the window.
    const QPoint grip = onWindow(QPoint(100, 10));
    E2E::xdotool({"mousemove", "--sync", num(grip.x()), num(grip.y())});
    E2E::xdotool({"mousedown", "1"});
    E2E::xdotool({"mousemove", "--sync", num(grip.x() + 25), num(grip.y() + 15)});
    E2E::xdotool({"mousemove", "--sync", num(grip.x() + 50), num(grip.y() + 30)});
    E2E::xdotool({"mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(
        app->windowGeometry().topLeft(), before.topLeft() + QPoint(50, 30), 3000);
}

void TestMenusJourney::closeFromTheBandAndAnswerNo()
{
    E2E::Bootpad *app = start();
    QVERIFY2(app, "the main window did not appear");
    app->clickClient(100, 150);
    app->type("unsaved");
    app->click(onWindow(kCloseButton));
    const QString box = app->waitForOtherWindow();
    QVERIFY2(app->isRunning(), "closed without asking");
    QVERIFY2(!box.isEmpty(), "no question was asked");
    E2E::xdotool({"windowfocus", "--sync", box});
    app->key("n");
    QTRY_VERIFY2_WITH_TIMEOUT(!app->isRunning(), "the program did not end after No", 5000);
    QCOMPARE(readFile(m_path), QByteArray());
}

void TestMenusJourney::aboutFromTheCaptionMenu()
{
    E2E::Bootpad *app = start();
    QVERIFY2(app, "the main window did not appear");
    app->click(onWindow(kMenuButton));
    QVERIFY2(!app->waitForOtherWindow().isEmpty(), "the caption menu did not open");
    // "О программе..." is the ninth entry.
    app->click(onWindow(QPoint(356 + kFrame + 40, 21 + kFrame + 8 * kRow + 10)));
    // The menu closes and the About box, 132 wide, takes its place.
    QStringList geometry;
    const bool shown = E2E::waitUntil([&] {
        const QString id = app->otherWindow();
        geometry = E2E::xdotool({"getwindowgeometry", "--shell", id}).split('\n');
        return !id.isEmpty() && geometry.contains("WIDTH=132");
    });
    QVERIFY2(shown, "the About box did not appear");
    QVERIFY(geometry.contains("WIDTH=132"));
    QVERIFY(geometry.contains("HEIGHT=134"));
    QVERIFY(geometry.contains("X=298"));
    QVERIFY(geometry.contains("Y=243"));

    app->click(QPoint(298 + 7 + 30, 243 + 100 + 13));
    QTRY_VERIFY_WITH_TIMEOUT(m_app->otherWindow().isEmpty(), 5000);
    // The main window takes input again.
    app->clickClient(100, 150);
    app->type("ok");
    app->key("ctrl+s");
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_path), QByteArray("ok"), 5000);
}

BOOTPAD_E2E_MAIN(TestMenusJourney)
#include "tst_menus.moc"
