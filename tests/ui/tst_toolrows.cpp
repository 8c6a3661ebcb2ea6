// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/codepage.h"
#include "formcontrol.h"
#include "pixels.h"
#include "scripteddialogs.h"
#include "syscolors.h"
#include "tdivider.h"
#include "testprefix.h"
#include "tfloatpanel.h"
#include "tform1.h"
#include "tmemo.h"
#include "tmpanel.h"
#include "tpanelmanager.h"
#include "tpgcaptionbarrollupbutton.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using RowState = TPanelManager::RowState;

namespace {

// Expected system colours for button faces, bevel light and shadow, and the tool area's
// background.
const QColor kFace = SysColors::clBtnFace;
const QColor kLight = SysColors::clBtnHighlight;
const QColor kDark = SysColors::clBtnShadow;
const QColor kDesktop = SysColors::clBackground;
// Fill of a grip tab while the pointer is over it.
const QColor kTabHigh(192, 192, 255);
const QColor kRed(255, 0, 0);
// Memo1's geometry, which must stay the same through every collapse, float, reorder and dock.
const QRect kMemoBounds(10, 51, 402, 277);

// Mouse input goes through the widget's window, as real input does, so that the window
// picks the widget under the pointer and holds the mouse for it while a button is down.
QWindow *windowOf(QWidget *w)
{
    return w->window()->windowHandle();
}

// Converts a widget-local point into its window's coordinates, since the events are sent to the
// window.
QPoint inWindow(QWidget *w, const QPoint &p)
{
    return w->mapTo(w->window(), p);
}

void press(QWidget *w, const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(windowOf(w), button, {}, inWindow(w, p));
}

void release(QWidget *w, const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(windowOf(w), button, {}, inWindow(w, p));
}

void moveTo(QWidget *w, const QPoint &p)
{
    QTest::mouseMove(windowOf(w), inWindow(w, p));
}

void click(QWidget *w, const QPoint &p)
{
    moveTo(w, p);
    press(w, p);
    release(w, p);
}

// Presses at from, moves in a few steps and lets go at to.
void drag(QWidget *w, const QPoint &from, const QPoint &to)
{
    moveTo(w, from);
    press(w, from);
    // Moves in quarters of the distance. From (5,12) to (5,40) the pointer passes y 19, 26, 33 and
    // 40, so release happens where the last move ended.
    for (int step = 1; step <= 4; ++step)
        moveTo(w, from + (to - from) * step / 4);
    release(w, to);
}

using Pixels::inkBounds;
using Pixels::shot;

// A 7 x 7 red glyph whose bottom-left colour (green) also appears in its middle.
QPixmap testGlyph()
{
    // Green at (0,6) is the bottom-left pixel. buttonLooks checks that this colour, and so the
    // centre pixel too, shows the row through.
    QImage image(7, 7, QImage::Format_RGB32);
    image.fill(kRed);
    image.setPixelColor(0, 6, Qt::green);
    image.setPixelColor(3, 3, Qt::green);
    return QPixmap::fromImage(image);
}

// A lone row with one button on it, at 10, 2, 21 x 21.
struct ButtonHost {
    ButtonHost()
    {
        // The row is 60 wide, so (50,12) lies on the row but off the button, whose x runs from 10
        // to 30.
        row.resize(60, 25);
        button = new TTransparentButton(&row);
        button->setGeometry(10, 2, 21, 21);
        row.move(100, 100);
        row.show();
    }
    TMPanel row{TMPanel::Bevel::Outer};
    TTransparentButton *button = nullptr;
};

enum class Frame { None, Raised, Sunken };

} // namespace

// Registers Frame so it can be used as a Qt Test data column.
Q_DECLARE_METATYPE(Frame)

class TestToolRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buttonLooks_data();
    void buttonLooks();
    void buttonClicks_data();
    void buttonClicks();
    void captionIsCentredAndShiftsWhenPressed();
    void dividersDrawTheirLines();
    void dividersTakeTheMouse_data();
    void dividersTakeTheMouse();
    void tabStripLooks();
    void highlightFollowsThePointer_data();
    void highlightFollowsThePointer();
    void pressedTabShowsTheDragCursor();
    void clickCollapsesAndRestores_data();
    void clickCollapsesAndRestores();
    void clickDistance_data();
    void clickDistance();
    void dragReorders_data();
    void dragReorders();
    void dragOutFloatsAndCloseDocks_data();
    void dragOutFloatsAndCloseDocks();
    void floatingTabDragsBackAndDocks_data();
    void floatingTabDragsBackAndDocks();
    void noRowLeftInTheArea();
    void windowClosedWhileRowFloats();

private:
    TForm1 *makeForm();
    void checkMemoKeepsItsBounds();

    // The form receives m_dialogs' raw pointer, so cleanup destroys the form before the dialogs
    // and the prefix.
    std::unique_ptr<TestPrefix> m_prefix;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestToolRows::init()
{
    m_prefix = std::make_unique<TestPrefix>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestToolRows::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
    m_prefix.reset();
}

TForm1 *TestToolRows::makeForm()
{
    // The form is built with code page 1252. An unexposed window only warns here, so the row
    // itself decides what fails.
    m_form = std::make_unique<TForm1>(
        m_dialogs.get(), QStringList(), LocalePages(CodePage::get(1252)));
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qWarning("the window was not exposed");
    return m_form.get();
}

void TestToolRows::checkMemoKeepsItsBounds()
{
    QCOMPARE(control<TMemo>(m_form.get(), "Memo1")->geometry(), kMemoBounds);
}

// ---- Flat buttons ----

void TestToolRows::buttonLooks_data()
{
    // Each row lists pointer steps, where 0 moves to the row, 1 moves onto the button and 2
    // presses there. It also gives the frame expected afterwards and the glyph's offset.
    QTest::addColumn<QList<int>>("steps"); // 0 = point at the row, 1 = at the button, 2 = press
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<int>("shift");
    QTest::newRow("at rest") << QList<int>{0} << Frame::None << 0;
    QTest::newRow("under the pointer") << QList<int>{1} << Frame::Raised << 0;
    QTest::newRow("pressed") << QList<int>{1, 2} << Frame::Sunken << 1;
    QTest::newRow("pressed, pointer moved out") << QList<int>{1, 2, 0} << Frame::None << 0;
    QTest::newRow("pressed, pointer back in") << QList<int>{1, 2, 0, 1} << Frame::Sunken << 1;
}

void TestToolRows::buttonLooks()
{
    QFETCH(QList<int>, steps);
    QFETCH(Frame, frame);
    QFETCH(int, shift);
    ButtonHost host;
    host.button->setGlyph(testGlyph());
    QVERIFY(QTest::qWaitForWindowExposed(&host.row));
    const QPoint outside(50, 12);
    const QPoint inside(20, 12);
    for (int step : steps) {
        if (step == 2)
            press(&host.row, inside);
        else
            moveTo(&host.row, step == 0 ? outside : inside);
    }
    // The shot is taken while the button may still be down. The release then happens off the
    // button, so no row ends with a click.
    const QImage image = shot(host.button);
    release(&host.row, outside);

    // The frame runs round the button's full bounds.
    const QColor topLeft = frame == Frame::None ? kFace : frame == Frame::Raised ? kLight : kDark;
    const QColor bottomRight = frame == Frame::None ? kFace
        : frame == Frame::Raised                    ? kDark
                                                    : kLight;
    QCOMPARE(Pixels::at(image, 10, 0), topLeft);
    QCOMPARE(Pixels::at(image, 0, 10), topLeft);
    QCOMPARE(Pixels::at(image, 10, 20), bottomRight);
    QCOMPARE(Pixels::at(image, 20, 10), bottomRight);

    // The glyph is centred at (21 - 7) div 2 = 7 and moves one pixel while pressed; its
    // bottom-left colour lets the row show through wherever it appears.
    const int g = 7 + shift;
    QCOMPARE(Pixels::at(image, g, g), kRed);
    QCOMPARE(Pixels::at(image, g + 6, g + 6), kRed);
    // The glyph's bottom-left and centre pixels share the transparent colour, so the face shows
    // there. When pressed, the old top-left (7,7) is no longer covered.
    QCOMPARE(Pixels::at(image, g, g + 6), kFace);
    QCOMPARE(Pixels::at(image, g + 3, g + 3), kFace);
    if (shift)
        QCOMPARE(Pixels::at(image, 7, 7), kFace);
}

void TestToolRows::buttonClicks_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::newRow("release inside") << "inside" << 1;
    QTest::newRow("release outside") << "outside" << 0;
    QTest::newRow("out and back in") << "back" << 1;
    QTest::newRow("right button") << "right" << 0;
    QTest::newRow("double click") << "double" << 2;
}

void TestToolRows::buttonClicks()
{
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    ButtonHost host;
    host.button->setCaption("x");
    QVERIFY(QTest::qWaitForWindowExposed(&host.row));
    QSignalSpy spy(host.button, &TTransparentButton::clicked);
    const QPoint inside(20, 12);
    const QPoint outside(50, 12);
    moveTo(&host.row, inside);
    if (gesture == "double") {
        // One double click on the button must emit clicked twice.
        QTest::mouseDClick(windowOf(&host.row), Qt::LeftButton, {}, inside);
    } else if (gesture == "right") {
        press(&host.row, inside, Qt::RightButton);
        release(&host.row, inside, Qt::RightButton);
    } else {
        press(&host.row, inside);
        if (gesture != "inside")
            moveTo(&host.row, outside);
        if (gesture == "back")
            moveTo(&host.row, inside);
        const QPoint at = gesture == "outside" ? outside : inside;
        release(&host.row, at);
        // The button stays hot wherever the pointer ends over it, and only releasing over it
        // counts as a click.
        QCOMPARE(host.button->isHot(), gesture != "outside");
    }
    QCOMPARE(spy.count(), clicks);
    // No gesture leaves the button drawn pressed.
    QVERIFY(!host.button->isShownPressed());
}

void TestToolRows::captionIsCentredAndShiftsWhenPressed()
{
    ButtonHost host;
    // A fixed font and size keep the caption's ink box stable. The box's centre must lie within
    // 1.5 pixels of the 81 x 17 button's centre, (40.5, 8.5).
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    host.button->setGeometry(10, 4, 81, 17);
    host.row.resize(120, 25);
    host.button->setFont(font);
    host.button->setFontColor(SysColors::clBlue);
    host.button->setCaption(QStringLiteral("win.ini"));
    QVERIFY(QTest::qWaitForWindowExposed(&host.row));
    // The frame's edges lie outside the area searched for ink.
    const QRect inner(1, 1, 79, 15);
    const QRect atRest = inkBounds(shot(host.button), inner);
    QVERIFY(!atRest.isEmpty());
    const QPointF centre = QRectF(atRest).center();
    QVERIFY2(qAbs(centre.x() - 40.5) <= 1.5 && qAbs(centre.y() - 8.5) <= 1.5,
        qPrintable(QStringLiteral("ink centred at %1,%2").arg(centre.x()).arg(centre.y())));

    moveTo(&host.row, QPoint(50, 12));
    press(&host.row, QPoint(50, 12));
    const QRect pressed = inkBounds(shot(host.button), inner);
    release(&host.row, QPoint(50, 12));
    // Pressing shifts the caption's ink by exactly one pixel right and down.
    QCOMPARE(pressed, atRest.translated(1, 1));
}

// ---- Dividers ----

void TestToolRows::dividersDrawTheirLines()
{
    TForm1 *form = makeForm();
    const QImage row = shot(control<TMPanel>(form, "MPanel1"));
    // Each divider in MPanel1 is a dark line at x with a light line at x + 1, running from y 3 to
    // y 21.
    for (int x : {129, 227}) {
        for (int y : {3, 12, 21}) {
            QCOMPARE(Pixels::at(row, x, y), kDark);
            QCOMPARE(Pixels::at(row, x + 1, y), kLight);
        }
        // One pixel in from the divider's top (y 2) and bottom (y 22).
        QCOMPARE(Pixels::at(row, x, 2), kFace);
        QCOMPARE(Pixels::at(row, x, 22), kFace);
        QCOMPARE(Pixels::at(row, x - 1, 12), kFace);
        QCOMPARE(Pixels::at(row, x + 2, 12), kFace);
    }
}

void TestToolRows::dividersTakeTheMouse_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("clicked");
    // A divider lies over part of a button. A press under the divider clicks nothing, while one
    // just beside it clicks the button.
    QTest::newRow("Undo under Divider1") << 140 << "";
    QTest::newRow("Undo beside Divider1") << 150 << "TransparentButton3";
    QTest::newRow("Paste under Divider2") << 217 << "";
    QTest::newRow("Paste beside Divider2") << 205 << "TransparentButton5";
    QTest::newRow("Find under Divider2") << 238 << "";
    QTest::newRow("Find beside Divider2") << 250 << "btnFind";
}

void TestToolRows::dividersTakeTheMouse()
{
    QFETCH(int, x);
    QFETCH(QString, clicked);
    TForm1 *form = makeForm();
    const QList<TTransparentButton *> buttons
        = {control<TTransparentButton>(form, "TransparentButton3"),
            control<TTransparentButton>(form, "TransparentButton5"),
            control<TTransparentButton>(form, "btnFind")};
    // Each spy lives in a unique_ptr because QSignalSpy cannot be copied into the vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (TTransparentButton *b : buttons)
        spies.push_back(std::make_unique<QSignalSpy>(b, &TTransparentButton::clicked));
    moveTo(control<TMPanel>(form, "MPanel1"), QPoint(x, 12));
    // Only the button expected to take the click is hot; a divider under the pointer leaves every
    // button cold.
    for (TTransparentButton *b : buttons)
        QCOMPARE(b->isHot(), b->objectName() == clicked);
    press(control<TMPanel>(form, "MPanel1"), QPoint(x, 12));
    release(control<TMPanel>(form, "MPanel1"), QPoint(x, 12));
    for (size_t i = 0; i < spies.size(); ++i)
        QCOMPARE(spies[i]->count(), buttons[int(i)]->objectName() == clicked ? 1 : 0);
}

// ---- The tool area ----

void TestToolRows::tabStripLooks()
{
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    // Parks the pointer over the memo so no tab is lit when the first shot is taken.
    moveTo(control<TMemo>(form, "Memo1"), QPoint(200, 100));
    QImage image = shot(area);
    // One grip tab per row, as tall as the row: a raised bar filled with the button face.
    for (int top : {0, 25}) {
        QCOMPARE(Pixels::at(image, 0, top + 12), kLight);
        QCOMPARE(Pixels::at(image, 5, top), kLight);
        QCOMPARE(Pixels::at(image, 9, top + 12), kDark);
        QCOMPARE(Pixels::at(image, 5, top + 24), kDark);
        QCOMPARE(Pixels::at(image, 2, top + 12), kFace);
        bool blueDot = false;
        bool lightDot = false;
        // The grip's dots lie somewhere in columns 4 and 5, so the columns are scanned rather than
        // checked at fixed points.
        for (int y = top + 1; y < top + 24; ++y) {
            blueDot = blueDot || Pixels::at(image, 4, y) == SysColors::clBlue;
            lightDot = lightDot || Pixels::at(image, 5, y) == kLight;
        }
        QVERIFY(blueDot);
        QVERIFY(lightDot);
    }
    // The area's own colour shows below the rows.
    QCOMPARE(area->height(), 51);
    QCOMPARE(Pixels::at(image, 5, 50), kDesktop);
    QCOMPARE(Pixels::at(image, 200, 50), kDesktop);

    moveTo(area, QPoint(5, 12));
    image = shot(area);
    QCOMPARE(Pixels::at(image, 2, 12), kTabHigh);
    QCOMPARE(Pixels::at(image, 2, 37), kFace);
    moveTo(area, QPoint(5, 37));
    image = shot(area);
    QCOMPARE(Pixels::at(image, 2, 12), kFace);
    QCOMPARE(Pixels::at(image, 2, 37), kTabHigh);
    moveTo(control<TMemo>(form, "Memo1"), QPoint(200, 100));
    QCOMPARE(Pixels::at(shot(area), 2, 37), kFace);
}

void TestToolRows::highlightFollowsThePointer_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("first tab onto its row and a button") << QPoint(3, 12) << QPoint(30, 12);
    QTest::newRow("second tab onto its row") << QPoint(3, 37) << QPoint(14, 37);
    QTest::newRow("second tab up onto the first") << QPoint(5, 40) << QPoint(5, 20);
    QTest::newRow("second tab onto the area's strip") << QPoint(5, 45) << QPoint(5, 50);
    QTest::newRow("first tab up onto the caption band") << QPoint(5, 3) << QPoint(5, -3);
    QTest::newRow("back from the row onto the tab") << QPoint(16, 12) << QPoint(6, 12);
}

// The pointer moves one pixel at a time; at each step exactly the tab under it is lit.
void TestToolRows::highlightFollowsThePointer()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    // The step is the sign of each component of to - from, so the pointer moves one pixel along x,
    // y or both. Both ends of the path are checked.
    const QPoint step((to - from).x() > 0 ? 1
            : (to - from).x() < 0         ? -1
                                          : 0,
        (to - from).y() > 0       ? 1
            : (to - from).y() < 0 ? -1
                                  : 0);
    for (QPoint p = from;; p += step) {
        moveTo(area, p);
        const QImage image = shot(area);
        for (TMPanel *row : area->rows()) {
            const QRect tab = area->tabRect(row);
            const QColor fill = Pixels::at(image, tab.left() + 2, tab.top() + 2);
            QVERIFY2(fill == (tab.contains(p) ? kTabHigh : kFace),
                qPrintable(QStringLiteral("%1's tab with the pointer at %2,%3")
                               .arg(row->objectName())
                               .arg(p.x())
                               .arg(p.y())));
        }
        // Stops only after the point equal to to has been checked.
        if (p == to)
            break;
    }
}

void TestToolRows::pressedTabShowsTheDragCursor()
{
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    QVERIFY(!QGuiApplication::overrideCursor());
    moveTo(area, QPoint(5, 37));
    press(area, QPoint(5, 37));
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    moveTo(area, QPoint(5, 30));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    release(area, QPoint(5, 30));
    QVERIFY(!QGuiApplication::overrideCursor());
    // Pressing anywhere else in the area is no drag.
    click(area, QPoint(200, 50));
    QVERIFY(!QGuiApplication::overrideCursor());
    // Clicking the area away from a tab collapses nothing, so the height stays 51.
    QCOMPARE(area->height(), 51);
}

void TestToolRows::clickCollapsesAndRestores_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("tab");
    QTest::newRow("first row") << 0 << QPoint(5, 12);
    QTest::newRow("second row") << 1 << QPoint(5, 37);
}

void TestToolRows::clickCollapsesAndRestores()
{
    QFETCH(int, row);
    QFETCH(QPoint, tab);
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    TMPanel *collapsed
        = row == 0 ? control<TMPanel>(form, "MPanel1") : control<TMPanel>(form, "MPanel2");
    TMPanel *other
        = row == 0 ? control<TMPanel>(form, "MPanel2") : control<TMPanel>(form, "MPanel1");

    click(area, tab);
    QCOMPARE(area->rowState(collapsed), RowState::Collapsed);
    QVERIFY(!collapsed->isVisible());
    // The remaining row moves up to the top of the area.
    QCOMPARE(other->geometry(), QRect(10, 0, 403, 25));
    // One shown row plus a line plus the 10-pixel strip gives 25 + 1 + 10 = 36.
    QCOMPARE(area->height(), 36);
    checkMemoKeepsItsBounds();
    // A short tab, as long as the row is high, on the 10-pixel strip along the bottom.
    QCOMPARE(area->tabRect(collapsed), QRect(0, 26, 25, 10));
    moveTo(control<TMemo>(form, "Memo1"), QPoint(200, 100));
    const QImage client = shot(form->clientArea());
    for (const QPoint &p : {QPoint(0, 36), QPoint(200, 43), QPoint(412, 50), QPoint(5, 50)})
        QCOMPARE(Pixels::at(client, p.x(), p.y()), kFace);
    QCOMPARE(Pixels::at(client, 0, 26), kLight);
    QCOMPARE(Pixels::at(client, 24, 30), kDark);
    QCOMPARE(Pixels::at(client, 2, 28), kFace);
    // Right of the short tab, and in the line above the strip, the area's own colour shows.
    QCOMPARE(Pixels::at(client, 30, 30), kDesktop);
    QCOMPARE(Pixels::at(client, 5, 25), kDesktop);
    QCOMPARE(Pixels::at(client, 2, 12), kFace); // the shown row's tab is still in the left strip

    // Clicking the short tab on the bottom strip restores the row in its old place.
    click(area, QPoint(12, 30));
    QCOMPARE(area->rowState(collapsed), RowState::Shown);
    QCOMPARE(control<TMPanel>(form, "MPanel1")->geometry(), QRect(10, 0, 403, 25));
    QCOMPARE(control<TMPanel>(form, "MPanel2")->geometry(), QRect(10, 25, 403, 25));
    QVERIFY(collapsed->isVisible());
    QCOMPARE(area->height(), 51);
    checkMemoKeepsItsBounds();
}

void TestToolRows::clickDistance_data()
{
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("collapses");
    // A move of up to 4 pixels on each axis still counts as a click. A 5-pixel move does not, and
    // 5 right also leaves the 10-wide tab.
    QTest::newRow("still") << QPoint(0, 0) << true;
    QTest::newRow("4 right, 4 down") << QPoint(4, 4) << true;
    QTest::newRow("4 left, 4 up") << QPoint(-4, -4) << true;
    QTest::newRow("5 down") << QPoint(0, 5) << false;
    QTest::newRow("5 left") << QPoint(-5, 0) << false;
    QTest::newRow("5 right, off the tab") << QPoint(5, 0) << false;
}

void TestToolRows::clickDistance()
{
    QFETCH(QPoint, moved);
    QFETCH(bool, collapses);
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    drag(area, QPoint(5, 12), QPoint(5, 12) + moved);
    QCOMPARE(area->rowState(control<TMPanel>(form, "MPanel1")),
        collapses ? RowState::Collapsed : RowState::Shown);
    QCOMPARE(area->height(), collapses ? 36 : 51);
    // Neither a click nor a short drag changes the row order.
    QCOMPARE(area->rows(),
        (QList<TMPanel *>{control<TMPanel>(form, "MPanel1"), control<TMPanel>(form, "MPanel2")}));
}

void TestToolRows::dragReorders_data()
{
    QTest::addColumn<QPoint>("collapseAt"); // a click before the drag, or none
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("order");
    // none skips the collapsing click.
    const QPoint none(-1, -1);
    QTest::newRow("second onto first")
        << none << QPoint(5, 37) << QPoint(5, 5) << QStringList{"MPanel2", "MPanel1"};
    // A row dropped on a tab goes above that tab's row, so dropping the first row onto the second
    // leaves the order as it was.
    QTest::newRow("first onto second, already above")
        << none << QPoint(5, 12) << QPoint(5, 40) << QStringList{"MPanel1", "MPanel2"};
    QTest::newRow("onto a row, not a tab")
        << none << QPoint(5, 37) << QPoint(200, 12) << QStringList{"MPanel1", "MPanel2"};
    // With the first row collapsed, the second row's tab is at the top. Dropping the collapsed tab
    // onto it shows the first row again, above the second.
    QTest::newRow("collapsed first onto second")
        << QPoint(5, 12) << QPoint(12, 30) << QPoint(5, 12) << QStringList{"MPanel1", "MPanel2"};
    QTest::newRow("collapsed second onto first")
        << QPoint(5, 37) << QPoint(12, 30) << QPoint(5, 12) << QStringList{"MPanel2", "MPanel1"};
}

void TestToolRows::dragReorders()
{
    QFETCH(QPoint, collapseAt);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, order);
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    if (collapseAt.x() >= 0) {
        click(area, collapseAt);
        QCOMPARE(area->height(), 36);
    }
    drag(area, from, to);

    QStringList names;
    for (TMPanel *row : area->rows()) {
        names << row->objectName();
        QCOMPARE(area->rowState(row), RowState::Shown);
        QVERIFY(row->isVisible());
    }
    QCOMPARE(names, order);
    TMPanel *top = area->rows().at(0);
    TMPanel *below = area->rows().at(1);
    QCOMPARE(top->geometry(), QRect(10, 0, 403, 25));
    QCOMPARE(below->geometry(), QRect(10, 25, 403, 25));
    QCOMPARE(area->height(), 51);
    checkMemoKeepsItsBounds();
    // Each row keeps its own bevel wherever it goes.
    const QImage image = shot(area);
    QCOMPARE(Pixels::at(image, 100, top->y()), kLight);
    QCOMPARE(Pixels::at(image, 100, below->y() + 24), kDark);
}

void TestToolRows::dragOutFloatsAndCloseDocks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("collapsedFirst");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QSize>("client");
    // The floating window's size depends on the row: 401 x 23 for MPanel1 and 336 x 21 for
    // MPanel2.
    QTest::newRow("first row, let go over the editor")
        << 0 << false << QPoint(5, 12) << QPoint(200, 150) << QSize(401, 23);
    QTest::newRow("second row, let go above the window")
        << 1 << false << QPoint(5, 37) << QPoint(300, -60) << QSize(336, 21);
    QTest::newRow("collapsed first row")
        << 0 << true << QPoint(12, 30) << QPoint(100, 200) << QSize(401, 23);
}

void TestToolRows::dragOutFloatsAndCloseDocks()
{
    QFETCH(int, row);
    QFETCH(bool, collapsedFirst);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QSize, client);
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    TMPanel *floated
        = row == 0 ? control<TMPanel>(form, "MPanel1") : control<TMPanel>(form, "MPanel2");
    TMPanel *other
        = row == 0 ? control<TMPanel>(form, "MPanel2") : control<TMPanel>(form, "MPanel1");
    if (collapsedFirst)
        click(area, QPoint(5, 12));

    drag(area, from, to);
    QCOMPARE(area->rowState(floated), RowState::Floating);
    QPointer<TFloatPanel> panel = area->floatPanel(floated);
    QVERIFY(panel);
    QVERIFY(panel->isWindow());
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->windowTitle(), QString("Tools"));
    QVERIFY(panel->windowFlags().testFlag(Qt::Tool));
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(panel->size(), client);
    QCOMPARE(floated->parentWidget(), static_cast<QWidget *>(panel.data()));
    QCOMPARE(floated->geometry(), QRect(QPoint(0, 0), client));
    // Near the point where the row was let go, and wholly on the screen.
    const QPoint letGo = area->mapToGlobal(to);
    const QRect frame = panel->frameGeometry();
    // Sums how far the release point lies outside the frame on each axis, and is 0 when inside.
    // For example, 10 pixels left of the frame and 5 above gives 15.
    const int off = qMax(0, qMax(frame.left() - letGo.x(), letGo.x() - frame.right()))
        + qMax(0, qMax(frame.top() - letGo.y(), letGo.y() - frame.bottom()));
    QVERIFY2(off <= 40, "the tool window is far from the pointer");
    QVERIFY(panel->screen()->availableGeometry().contains(frame));
    // One shown row, 25 high, plus the line gives 26.
    QCOMPARE(area->height(), 26);
    QCOMPARE(other->geometry(), QRect(10, 0, 403, 25));
    checkMemoKeepsItsBounds();
    QVERIFY(QTest::qWaitForWindowExposed(panel.data()));

    // The floating buttons still act on the main window's document.
    TTransparentButton *button = row == 0 ? control<TTransparentButton>(form, "TransparentButton3")
                                          : control<TTransparentButton>(form, "autoexec");
    QCOMPARE(button->window(), static_cast<QWidget *>(panel.data()));
    QSignalSpy spy(button, &TTransparentButton::clicked);
    if (row == 0) {
        control<TMemo>(form, "Memo1")->setFocus();
        QTest::keyClicks(control<TMemo>(form, "Memo1"), "abc");
        QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("abc\n"));
    }
    // The click lands on the floating button, and its effect shows in the main window's memo.
    click(button, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);
    if (row == 0)
        QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("\n"));

    // Closing the tool window docks the row again and deletes the window, which clears the
    // QPointer.
    QVERIFY(panel->close());
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(area->rowState(floated), RowState::Shown);
    QCOMPARE(floated->parentWidget(), static_cast<QWidget *>(area));
    QVERIFY(floated->isVisible());
    QCOMPARE(control<TMPanel>(form, "MPanel1")->geometry(), QRect(10, 0, 403, 25));
    QCOMPARE(control<TMPanel>(form, "MPanel2")->geometry(), QRect(10, 25, 403, 25));
    QCOMPARE(area->height(), 51);
    checkMemoKeepsItsBounds();
    // After docking, the same button still emits clicked.
    click(button, QPoint(10, 10));
    QCOMPARE(spy.count(), 2);
}

void TestToolRows::floatingTabDragsBackAndDocks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("to"); // in the tool area
    QTest::addColumn<QStringList>("order"); // empty: the row still floats
    QTest::newRow("first row onto the other row")
        << 0 << QPoint(200, 12) << QStringList{"MPanel1", "MPanel2"};
    QTest::newRow("second row onto the other row")
        << 1 << QPoint(300, 20) << QStringList{"MPanel1", "MPanel2"};
    QTest::newRow("second row onto the other row's tab")
        << 1 << QPoint(5, 5) << QStringList{"MPanel2", "MPanel1"};
    QTest::newRow("over the editor") << 0 << QPoint(200, 120) << QStringList();
    QTest::newRow("a click, no drag") << 0 << QPoint() << QStringList();
    // Rolled up, the window shows no tool area.
    QTest::newRow("window rolled up") << 0 << QPoint(200, 12) << QStringList{"rolled up"};
}

// The floating window's grip tab, dragged pixel by pixel in window-relative steps; the
// window moves along with the pointer.
void TestToolRows::floatingTabDragsBackAndDocks()
{
    QFETCH(int, row);
    QFETCH(QPoint, to);
    QFETCH(QStringList, order);
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    TMPanel *floated = control<TMPanel>(form, row == 0 ? "MPanel1" : "MPanel2");
    // First floats the row by dragging its tab out over the editor.
    drag(area, QPoint(5, row == 0 ? 12 : 37), QPoint(150, 200));
    QPointer<TFloatPanel> panel = area->floatPanel(floated);
    QVERIFY(panel);
    QVERIFY(QTest::qWaitForWindowExposed(panel.data()));
    const QSize client = panel->size();
    // The rolled-up marker row is turned into an empty order, so it ends expecting the row still
    // floating.
    const bool rolledUp = order == QStringList{"rolled up"};
    if (rolledUp) {
        click(control<TPGCaptionBarRollupButton>(form, "PGCaptionBarRollupButton1"), QPoint(8, 8));
        // The rolled-up form shrinks to 22 pixels, so no tool area is left to drop onto.
        QTRY_COMPARE(form->height(), 22);
        order.clear();
    }

    // The grip down the row's free left edge, lit under the pointer.
    const QPoint grip(5, client.height() / 2);
    moveTo(panel, grip);
    QImage image = shot(panel);
    QCOMPARE(Pixels::at(image, 0, 5), kLight);
    QCOMPARE(Pixels::at(image, 9, 5), kDark);
    QCOMPARE(Pixels::at(image, 2, 2), kTabHigh);
    QCOMPARE(Pixels::at(image, 12, 5), kFace);

    const QPoint start = panel->mapToGlobal(grip);
    // A null to means a press and release on the grip with no movement.
    const QPoint end = to.isNull() ? start : area->mapToGlobal(to);
    const QPoint windowStart = panel->pos();
    press(panel, grip);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    // In eight steps, the window must move by exactly as much as the pointer has moved so far.
    for (int step = 1; step <= 8; ++step) {
        const QPoint now = start + (end - start) * step / 8;
        moveTo(panel, panel->mapFromGlobal(now));
        QCOMPARE(panel->pos(), windowStart + now - start);
    }
    release(panel, panel->mapFromGlobal(end));
    QVERIFY(!QGuiApplication::overrideCursor());

    // An empty order means the row must still float, unchanged in size, with the area 26 high.
    if (order.isEmpty()) {
        QVERIFY(!panel.isNull());
        QCOMPARE(area->rowState(floated), RowState::Floating);
        QCOMPARE(panel->size(), client);
        QCOMPARE(area->height(), 26);
        return;
    }
    QTRY_VERIFY(panel.isNull());
    QStringList names;
    for (TMPanel *r : area->rows()) {
        names << r->objectName();
        QCOMPARE(area->rowState(r), RowState::Shown);
    }
    QCOMPARE(names, order);
    QCOMPARE(area->rows().at(0)->geometry(), QRect(10, 0, 403, 25));
    QCOMPARE(area->rows().at(1)->geometry(), QRect(10, 25, 403, 25));
    QCOMPARE(area->height(), 51);
    // The docked row draws its bevel again.
    QVERIFY(floated->bevelShown());
    checkMemoKeepsItsBounds();
}

void TestToolRows::noRowLeftInTheArea()
{
    TForm1 *form = makeForm();
    TPanelManager *area = control<TPanelManager>(form, "PanelManager1");
    drag(area, QPoint(5, 12), QPoint(200, 150));
    QPointer<TFloatPanel> panel = area->floatPanel(control<TMPanel>(form, "MPanel1"));
    QVERIFY(panel);
    // With MPanel1 floating, MPanel2 is the only row, so its tab is now at the top.
    click(area, QPoint(5, 12)); // now the second row's tab
    QCOMPARE(area->rowState(control<TMPanel>(form, "MPanel2")), RowState::Collapsed);
    // No row is shown, so no tab strip: the 1-pixel line and the bottom strip are left.
    QCOMPARE(area->height(), 11);
    QCOMPARE(area->tabRect(control<TMPanel>(form, "MPanel2")), QRect(0, 1, 25, 10));
    moveTo(control<TMemo>(form, "Memo1"), QPoint(200, 100));
    const QImage image = shot(area);
    QCOMPARE(Pixels::at(image, 5, 0), kDesktop);
    QCOMPARE(Pixels::at(image, 40, 5), kDesktop);
    QCOMPARE(Pixels::at(image, 2, 3), kFace);
    checkMemoKeepsItsBounds();

    QVERIFY(panel->close());
    QTRY_VERIFY(panel.isNull());
    QCOMPARE(control<TMPanel>(form, "MPanel1")->geometry(), QRect(10, 0, 403, 25));
    QCOMPARE(area->rowState(control<TMPanel>(form, "MPanel2")), RowState::Collapsed);
    // MPanel1 docks at the top while MPanel2 stays collapsed, giving 25 + 1 + 10 = 36.
    QCOMPARE(area->height(), 36);
}

void TestToolRows::windowClosedWhileRowFloats()
{
    TForm1 *form = makeForm();
    drag(control<TPanelManager>(form, "PanelManager1"), QPoint(5, 37), QPoint(200, 150));
    QPointer<TFloatPanel> panel = control<TPanelManager>(form, "PanelManager1")
                                      ->floatPanel(control<TMPanel>(form, "MPanel2"));
    QVERIFY(panel);
    QPointer<TMPanel> row = control<TMPanel>(form, "MPanel2");
    // Destroying the form must also destroy the floating window and the row inside it, which the
    // QPointers show.
    m_form.reset();
    QVERIFY(panel.isNull());
    QVERIFY(row.isNull());
}

BOOTPAD_UI_MAIN(TestToolRows)
#include "tst_toolrows.moc"
