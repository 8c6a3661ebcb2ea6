// SPDX-License-Identifier: GPL-3.0-or-later
#include "formcontrol.h"
#include "formfixture.h"
#include "glyphs.h"
#include "pixels.h"
#include "scripteddialogs.h"
#include "syscolors.h"
#include "tabout.h"
#include "testfiles.h"
#include "tfinddialog.h"
#include "tform1.h"
#include "titaglyphs.h"
#include "titaofficepopupmenu.h"
#include "tmemo.h"
#include "tmenuitem.h"
#include "tpgcaptionbar.h"
#include "tpgcaptionbarglyph.h"
#include "tpgcaptionbarrollupbutton.h"
#include "tpgcaptionbarsystembutton.h"
#include "treplacedialog.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"

#include "../../resources/glyphs/icon.xpm"
#include "../../resources/glyphs/menuglyphs.xpm"
#include "../../resources/glyphs/open.xpm"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

namespace {

// Whether a window of exactly that class is shown.
template <typename T> bool visibleWindowOf()
{
    // Compares meta-objects by address, so only a window whose most derived class is exactly T
    // counts: neither a subclass of T nor a base class of it matches. Only top-level widgets are
    // searched, and hidden ones are skipped.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->metaObject() == &T::staticMetaObject)
            return true;
    }
    return false;
}

// The colour of the window's one-pixel border and of the caption band, as read back from grabbed
// images.
const QColor kBlack(0, 0, 0);

using Pixels::at;
using Pixels::contains;
using Pixels::containsInk;
using Pixels::filled;

} // namespace

// Tests the main window's caption band, its glyph sheet, both popup menus and what their entries
// run, the keyboard shortcuts and the About box. Each test builds its own window through makeForm,
// and dialogs are answered from the fixture's script instead of being shown.
class TestMenus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, and cleanup after, so no
    // window, file or queued dialog answer carries over from one row to the next.
    void init();
    void cleanup();

    void captionBand_data();
    void captionBand();
    void closeButtonActsOnReleaseOverIt();
    void rollUpAndDown();
    void closeCancelledKeepsRollUp();
    void draggingTheBandMovesTheWindow();

    void glyphSheet();
    void picturesReadAsQImageReadsThem_data();
    void picturesReadAsQImageReadsThem();
    void menuEntrySizes_data();
    void menuEntrySizes();
    void selectedAndSeparatorDrawing();
    void entryWithoutPictureIsHighlightedAcross();
    void entriesRunTheirHandlers_data();
    void entriesRunTheirHandlers();
    void dismissingAndSeparatorsRunNothing();
    void whereTheMenusOpen();

    void shortcutsRunTheEntries();
    void shortcutUndoTwiceRestores();

    void aboutBox();

private:
    // Builds the window with the given command-line arguments, such as a file to open, wires the
    // About box to it, shows it and gives the editor focus. The returned window belongs to the
    // fixture.
    TForm1 *makeForm(const QStringList &args = {});
    // A path inside the fixture's own directory, so the files the tests write stay apart from any
    // real ones.
    QString file(const QString &name) const { return m_fx->file(name); }
    // Presses the close button, drags off it, and releases either back over it or still off it.
    void pressClose(TForm1 *form, bool releaseOver);

    // The fixture owns the window; the About box is made separately and handed to the window only
    // as a pointer.
    std::unique_ptr<FormFixture> m_fx;
    std::unique_ptr<TAbout> m_about;
};

void TestMenus::init()
{
    m_fx = std::make_unique<FormFixture>();
}

// The About box is released before the fixture, so it never outlives the window it was built for
// and registered with.
void TestMenus::cleanup()
{
    m_about.reset();
    m_fx.reset();
}

// The fixture is created in init, so this may only be called from inside a test function.
TForm1 *TestMenus::makeForm(const QStringList &args)
{
    m_fx->make(args);
    m_about = std::make_unique<TAbout>(m_fx->form());
    m_fx->form()->setAbout(m_about.get());
    m_fx->form()->show();
    // Activation and focus on the editor are what let later key clicks on the window or the editor
    // reach the editor and its shortcuts.
    m_fx->form()->activateWindow();
    control<TMemo>(m_fx->form(), "Memo1")->setFocus();
    return m_fx->form();
}

// ---- The caption band ----

void TestMenus::captionBand_data()
{
    // Each row names a caption-band button by object name and gives the rectangle it must cover in
    // window coordinates.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QRect>("bounds"); // in window coordinates, W = 415
    // The rightmost button: 395 + 17 = 412, which leaves columns 412 and 413 of band black before
    // the border at 414.
    QTest::newRow("close") << "PGCaptionBarSystemButton2" << QRect(QPoint(395, 4), QSize(17, 16));
    // 376 + 17 = 393, so columns 393 and 394 stay black between this button and the close button
    // at 395.
    QTest::newRow("roll-up") << "PGCaptionBarRollupButton1" << QRect(QPoint(376, 4), QSize(17, 16));
    // The band is plain black from column 1 to 354; column 355 is the one-pixel gap before this
    // button at 356.
    QTest::newRow("menu") << "PGCaptionBarGlyph1" << QRect(QPoint(356, 2), QSize(20, 19));
}

void TestMenus::captionBand()
{
    QFETCH(QString, button);
    QFETCH(QRect, bounds);
    TForm1 *form = makeForm();
    // The border adds one pixel on each side and the band 20 rows on top: 1 + 413 + 1 = 415 wide
    // and 1 + 20 + 328 + 1 = 350 high, matching the client area checked below.
    QCOMPARE(form->size(), QSize(415, 350));
    QCOMPARE(form->pos(), QPoint(282, 145));
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->clientArea()->geometry(), QRect(1, 21, 413, 328));
    QCOMPARE(form->windowTitle(), QString("Bootpad"));

    const QImage image = form->grab().toImage();
    // The 1-pixel border and the band on rows 1 to 20; the client area starts at row 21.
    QVERIFY(filled(image, QRect(0, 0, 415, 1), kBlack));
    // Bottom row 349 and right column 414 are the last row and column of the 415 × 350 window.
    QVERIFY(filled(image, QRect(0, 349, 415, 1), kBlack));
    QVERIFY(filled(image, QRect(0, 0, 1, 350), kBlack));
    QVERIFY(filled(image, QRect(414, 0, 1, 350), kBlack));
    // Rows 1 to 20 and columns 1 to 354, the band to the left of the menu button.
    QVERIFY(filled(image, QRect(1, 1, 354, 20), kBlack));
    // Row 21 is the client area's first row, so it must not be all black.
    QVERIFY(!filled(image, QRect(1, 21, 413, 1), kBlack));

    auto *widget = form->findChild<QWidget *>(button);
    QVERIFY(widget);
    // Maps the button's origin into window coordinates so it can be compared with the row's
    // expected rectangle.
    QCOMPARE(QRect(widget->mapTo(form, QPoint(0, 0)), widget->size()), bounds);
    // Around the button the band stays black, but where another button lies.
    const QList<QRect> buttons
        = {QRect(395, 4, 17, 16), QRect(376, 4, 17, 16), QRect(356, 2, 20, 19)};
    // A one-pixel ring around the button, clipped to the band's inside. For the menu button,
    // bounds (356, 2, 20, 19) grow to rows 1 to 21; the clip drops row 21, which is client area
    // rather than band.
    const QRect around = bounds.adjusted(-1, -1, 1, 1) & QRect(1, 1, 413, 20);
    for (int x = around.left(); x <= around.right(); ++x) {
        for (int y = around.top(); y <= around.bottom(); ++y) {
            // Rings of neighbouring buttons overlap: the menu button's ring reaches column 376,
            // where the roll-up button starts, so pixels inside any button are skipped.
            const bool onAButton = std::any_of(
                buttons.begin(), buttons.end(), [&](const QRect &r) { return r.contains(x, y); });
            if (!onAButton)
                QCOMPARE(at(image, x, y), kBlack);
        }
    }
    QVERIFY(filled(image, QRect(393, 1, 2, 20), kBlack)); // between roll-up and close
    QVERIFY(filled(image, QRect(412, 1, 2, 20), kBlack)); // right of close
    // The menu button has no raised face; only its glyph is drawn on the black band, so the face
    // checks further down do not apply to it.
    if (button == "PGCaptionBarGlyph1") {
        // The glyph alone on the band, its fuchsia left out, inside the button.
        QVERIFY(!contains(image, bounds, QColor(255, 0, 255)));
        QVERIFY(!filled(image, bounds, kBlack));
        // The button's first row, twenty pixels wide, is still band black above the glyph.
        QVERIFY(filled(image, QRect(bounds.topLeft(), QSize(20, 1)), kBlack));
        return;
    }
    // A raised face: light top-left corner, dark bottom-right corner, grey inside, and the
    // glyph's own background left out.
    QCOMPARE(at(image, bounds.left(), bounds.top()), SysColors::clBtnHighlight);
    QCOMPARE(at(image, bounds.right(), bounds.bottom()), SysColors::clBtnShadow);
    QCOMPARE(at(image, bounds.left() + 2, bounds.top() + 2), SysColors::clBtnFace);
    // The roll-up glyph's white background must not be drawn inside the two-pixel frame.
    if (button == "PGCaptionBarRollupButton1")
        QVERIFY(!contains(image, bounds.adjusted(2, 2, -2, -2), QColor(255, 255, 255)));
    // Some black glyph ink must show inside the frame.
    QVERIFY(contains(image, bounds.adjusted(2, 2, -2, -2), kBlack));

    // Pressed: sunken while the pointer stays over it.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    QImage down = form->grab().toImage();
    QCOMPARE(at(down, bounds.left(), bounds.top()), SysColors::clBtnShadow);
    // Still held but dragged off the button, it draws raised again.
    QTest::mouseMove(widget, QPoint(-30, 5));
    down = form->grab().toImage();
    QCOMPARE(at(down, bounds.left(), bounds.top()), SysColors::clBtnHighlight);
    // Releasing away from the button does nothing: the window stays shown and at full height, not
    // rolled up to 22 pixels.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(-30, 5));
    QVERIFY(form->isVisible());
    QCOMPARE(form->height(), 350);
}

// The press is always dragged 40 pixels down and off the button first, so the test checks where
// the release lands and not merely that a press happened.
void TestMenus::pressClose(TForm1 *form, bool releaseOver)
{
    auto *close = control<TPGCaptionBarSystemButton>(form, "PGCaptionBarSystemButton2");
    // The press is always dragged 40 pixels down and off the button first, so the test checks
    // where the release lands and not merely that a press happened.
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(close, QPoint(8, 40));
    if (releaseOver)
        QTest::mouseMove(close, QPoint(9, 8));
    QTest::mouseRelease(close, Qt::LeftButton, {}, releaseOver ? QPoint(9, 8) : QPoint(8, 40));
}

void TestMenus::closeButtonActsOnReleaseOverIt()
{
    TForm1 *form = makeForm();
    // Typing marks the text modified, so closing must ask a question before the window goes.
    QTest::keyClicks(control<TMemo>(form, "Memo1"), "x");
    // Released away from the button: no question is asked and the window stays.
    pressClose(form, false);
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    QVERIFY(form->isVisible());

    // Answers are queued before the action that asks for them; "No" discards the changes, so the
    // window closes after exactly one question.
    m_fx->dialogs().queueAnswer(Answer::No);
    pressClose(form, true);
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Question).size(), 1);
    QVERIFY(!form->isVisible());
}

void TestMenus::rollUpAndDown()
{
    TForm1 *form = makeForm();
    auto *rollup = control<TPGCaptionBarRollupButton>(form, "PGCaptionBarRollupButton1");
    // Remembered so that rolling back down can be checked to restore the editor's exact geometry.
    const QRect memo = control<TMemo>(form, "Memo1")->geometry();

    // Released elsewhere: nothing changes.
    QTest::mousePress(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease(rollup, Qt::LeftButton, {}, QPoint(-20, 8));
    QCOMPARE(form->height(), 350);
    QVERIFY(!rollup->isDown());

    QTest::mouseClick(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    // Rolled up, the window keeps only the top border, the 20-row band and a bottom border: 1 + 20
    // + 1 = 22 rows.
    QCOMPARE(form->height(), 22);
    QCOMPARE(form->width(), 415);
    QVERIFY(rollup->isDown());
    const QImage up = form->grab().toImage();
    // The roll-up button's top-left pixel stays shadowed, so it remains drawn sunken while the
    // window is rolled up.
    QCOMPARE(at(up, 376, 4), SysColors::clBtnShadow); // stays sunken
    QVERIFY(filled(up, QRect(0, 21, 415, 1), kBlack)); // the bottom border under the band

    QTest::mouseClick(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(form->height(), 350);
    QVERIFY(!rollup->isDown());
    QCOMPARE(control<TMemo>(form, "Memo1")->geometry(), memo);

    // A double click (press, release, press, double click, release) toggles once.
    QTest::mouseClick(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mousePress(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseDClick(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(form->height(), 22);
    QTest::mouseClick(rollup, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(form->height(), 350);
}

void TestMenus::closeCancelledKeepsRollUp()
{
    TForm1 *form = makeForm();
    // The typed text makes closing ask a question, and Cancel is queued as its answer.
    QTest::keyClicks(control<TMemo>(form, "Memo1"), "changed");
    QTest::mouseClick(control<TPGCaptionBarRollupButton>(form, "PGCaptionBarRollupButton1"),
        Qt::LeftButton, {}, QPoint(8, 8));
    m_fx->dialogs().queueAnswer(Answer::Cancel);
    pressClose(form, true);
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Question).size(), 1);
    QVERIFY(form->isVisible());
    // Cancelling the close leaves every part of the rolled-up state alone: height 22, the button
    // sunken and the text unchanged.
    QCOMPARE(form->height(), 22);
    QVERIFY(control<TPGCaptionBarRollupButton>(form, "PGCaptionBarRollupButton1")->isDown());
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("changed\n"));
    QTest::mouseClick(control<TPGCaptionBarRollupButton>(form, "PGCaptionBarRollupButton1"),
        Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(form->height(), 350);
}

void TestMenus::draggingTheBandMovesTheWindow()
{
    TForm1 *form = makeForm();
    const QPoint start = form->pos();
    // Pressed at (50, 10) and moved to (80, 30), a delta of (30, 20), which the window's position
    // must follow.
    QTest::mousePress(
        control<TPGCaptionBar>(form, "PGCaptionBar1"), Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(control<TPGCaptionBar>(form, "PGCaptionBar1"), QPoint(80, 30));
    QTest::mouseRelease(
        control<TPGCaptionBar>(form, "PGCaptionBar1"), Qt::LeftButton, {}, QPoint(80, 30));
    QCOMPARE(form->pos(), start + QPoint(30, 20));
    // Moving afterwards without the button moves nothing.
    QTest::mouseMove(control<TPGCaptionBar>(form, "PGCaptionBar1"), QPoint(10, 5));
    QCOMPARE(form->pos(), start + QPoint(30, 20));
}

// ---- The menus ----

void TestMenus::picturesReadAsQImageReadsThem_data()
{
    // The lines of an XPM picture.
    QTest::addColumn<QList<QByteArray>>("xpm");
    // An XPM header reads "width height colours chars-per-pixel", so a picture has one header
    // line, one line per colour and one per row. For "2 1 2 2" that is 1 + 2 + 1 = 4 lines.
    const auto lines = [](const char *const *xpm) {
        const QList<QByteArray> header = QByteArray(xpm[0]).split(' ');
        QList<QByteArray> all;
        for (int i = 0; i < 1 + header[2].toInt() + header[1].toInt(); ++i)
            all.append(xpm[i]);
        return all;
    };
    QTest::newRow("the menu sheet") << lines(menuglyphs_xpm);
    QTest::newRow("the window icon") << lines(icon_xpm);
    QTest::newRow("a tool button") << lines(open_xpm);
    // Pictures of other forms are left to QImage, and come out as it reads them.
    QTest::newRow("two characters a pixel")
        << QList<QByteArray>{"2 1 2 2", "aa c #FF0000", "bb c #0000FF", "aabb"};
    QTest::newRow("colours by name") << QList<QByteArray>{"2 1 2 1", "a c None", "b c black", "ab"};
    QTest::newRow("a short row") << QList<QByteArray>{"3 2 1 1", "a c #102030", "aaa", "a"};
    QTest::newRow("a short colour") << QList<QByteArray>{"1 1 1 1", "a c #10203", "a"};
}

void TestMenus::picturesReadAsQImageReadsThem()
{
    QFETCH(QList<QByteArray>, xpm);
    // The pointers lead into the QByteArrays of xpm, which stay alive until the function returns,
    // so the array passed to both readers remains valid.
    std::vector<const char *> lines;
    for (const QByteArray &line : xpm)
        lines.push_back(line.constData());
    // Both readers get the same null-free array of lines, and their images must compare equal.
    QCOMPARE(Glyphs::decode(lines.data()), QImage(lines.data()));
}

void TestMenus::glyphSheet()
{
    TForm1 *form = makeForm();
    TitaGlyphs *sheet = control<TitaGlyphs>(form, "MenuGlyphs");
    // A 160 × 512 sheet of 16-pixel cells is 10 columns by 32 rows, so 320 cells in all.
    QCOMPARE(sheet->picture().size(), QSize(160, 512));
    QCOMPARE(sheet->cellSize(), QSize(16, 16));
    QCOMPARE(sheet->cellCount(), 320);
    const QImage picture = sheet->picture().toImage();
    // Cell n lies at column n % 10 and row n / 10; for 245 that is column 5, row 24, origin (80,
    // 384).
    for (int n : {51, 52, 53, 55, 58, 61, 62, 63, 68, 204, 213, 245, 270}) {
        const QPoint origin(16 * (n % 10), 16 * (n / 10));
        // Each listed cell has the sheet's grey background in its bottom-left pixel.
        QCOMPARE(picture.pixelColor(origin + QPoint(0, 15)), QColor(192, 192, 192));
        const QImage cell = sheet->cell(n).toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QColor c = cell.pixelColor(x, y);
                const bool background
                    = picture.pixelColor(origin + QPoint(x, y)) == QColor(192, 192, 192);
                // A cell is transparent exactly where the sheet shows its grey background, and
                // everywhere else it keeps the sheet's colour.
                QCOMPARE(c.alpha() == 0, background);
                if (!background) {
                    QCOMPARE(c.rgb(), picture.pixelColor(origin + QPoint(x, y)).rgb());
                    ++drawn;
                }
            }
        }
        // More than 20 drawn pixels, so that a cell cut from the wrong place in the sheet cannot
        // pass.
        QVERIFY2(drawn > 20, qPrintable(QString("cell %1 is nearly empty").arg(n)));
    }
    // Numbers outside 0 to 319 give a null picture rather than a cell.
    QVERIFY(sheet->cell(320).isNull());
    QVERIFY(sheet->cell(-1).isNull());
}

void TestMenus::menuEntrySizes_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortCuts");
    // "-" marks a separator. The nine bars in the shortcut string split into ten empty strings,
    // one for each of the ten captions.
    QTest::newRow("caption menu") << "itaOfficePopupMenu1"
                                  << QString::fromUtf8(
                                         "Открыть|Сохранить|охранить как...|-|Найти..."
                                         "|Найти еще...|Заменить...|-|О программе...|Выход")
                                         .split('|')
                                  << QString("|||||||||").split('|');
    QTest::newRow("context menu")
        << "itaOfficePopupMenu2"
        << QString::fromUtf8(
               "Отменить...|Сохранить...|-|Вырезать...|Копировать...|Вставить...|-|Выход")
               .split('|')
        << QString("Ctrl+Z|Ctrl+S||Ctrl+X|Ctrl+C|Ctrl+V||").split('|');
}

void TestMenus::menuEntrySizes()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortCuts);
    TForm1 *form = makeForm();
    auto *popup = form->findChild<TitaOfficePopupMenu *>(menu);
    QVERIFY(popup);
    QCOMPARE(popup->items().size(), captions.size());
    const QFontMetrics fm(popup->font());
    QCOMPARE(popup->font().pointSizeF(), 8.25);
    QCOMPARE(popup->font().families().first(), QString("MS Sans Serif"));
    int widest = 0;
    for (int i = 0; i < captions.size(); ++i) {
        TMenuItem *item = popup->items().at(i);
        QCOMPARE(item->caption(), captions[i]);
        QCOMPARE(item->shortCutText(), shortCuts[i]);
        // An entry's own width is its caption's advance plus 42 pixels, plus the shortcut's
        // advance when it has one.
        const int width = fm.horizontalAdvance(captions[i]) + 42
            + (shortCuts[i].isEmpty() ? 0 : fm.horizontalAdvance(shortCuts[i]));
        QCOMPARE(popup->itemWidth(i), width);
        widest = std::max(widest, width);
    }
    popup->popup(QPoint(100, 100));
    for (int i = 0; i < captions.size(); ++i) {
        // Once shown, every entry, separators included, is 21 pixels high and as wide as the
        // widest entry.
        QCOMPARE(popup->itemRect(i).height(), 21);
        QCOMPARE(popup->itemRect(i).width(), widest);
    }
    const int frame = TitaOfficePopupMenu::FrameWidth;
    // For the ten-entry caption menu: 210 + 2 × frame high and widest + 2 × frame wide.
    QCOMPARE(popup->size(), QSize(widest + 2 * frame, 21 * int(captions.size()) + 2 * frame));
    popup->close();
}

void TestMenus::selectedAndSeparatorDrawing()
{
    TForm1 *form = makeForm();
    TitaOfficePopupMenu *menu = control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu2");
    menu->popup(QPoint(50, 50));
    menu->setSelectedIndex(1); // N11, "Сохранить..." with Ctrl+S
    const QImage image = menu->grab().toImage();

    const QRect sel = menu->itemRect(1);
    // R is one past the entry's right edge, so R - 1 is its last column.
    const int L = sel.left(), T = sel.top(), R = sel.left() + sel.width();
    // Text area highlighted, caption and shortcut in the highlight-text colour.
    QCOMPARE(at(image, L + 22, T), SysColors::clHighlight);
    QCOMPARE(at(image, R - 1, T + 20), SysColors::clHighlight);
    QVERIFY(containsInk(image, QRect(L + 23, T, 30, 21), SysColors::clHighlightText));
    // No menu-text colour is left anywhere in the selected entry's text area.
    QVERIFY(!contains(image, QRect(L + 22, T, R - L - 22, 21), SysColors::clMenuText));
    // The shortcut text ends just before R - 20.
    int lastInk = -1;
    // Finds the rightmost column holding highlight-text ink, which is the shortcut's last pixel.
    for (int x = L + 23; x < R; ++x) {
        if (containsInk(image, QRect(x, T, 1, 21), SysColors::clHighlightText))
            lastInk = x;
    }
    // That pixel must lie 21 to 24 columns left of R, giving the shortcut about 20 pixels of
    // padding on the right.
    QVERIFY2(lastInk <= R - 21 && lastInk >= R - 24, qPrintable(QString::number(R - lastInk)));
    // The picture column keeps the face colour inside a raised square frame.
    QCOMPARE(at(image, L, T), SysColors::clBtnHighlight);
    QCOMPARE(at(image, L, T + 19), SysColors::clBtnHighlight);
    QCOMPARE(at(image, L + 19, T), SysColors::clBtnHighlight);
    QCOMPARE(at(image, L, T + 20), SysColors::clBtnShadow);
    QCOMPARE(at(image, L + 19, T + 20), SysColors::clBtnShadow);
    QCOMPARE(at(image, L + 20, T + 20), SysColors::clBtnShadow);
    QCOMPARE(at(image, L + 20, T + 1), SysColors::clBtnShadow);
    // The frame's top-right pixel at column 20 stays face colour, so the lit top row ends at 19
    // and the shadowed column starts one row lower.
    QCOMPARE(at(image, L + 20, T), SysColors::clBtnFace);
    QCOMPARE(at(image, L + 21, T + 10), SysColors::clBtnFace);
    QCOMPARE(at(image, L + 1, T + 1), SysColors::clBtnFace);
    // The picture at (L + 2, T + 2), its background left out.
    const QImage cell = control<TitaGlyphs>(form, "MenuGlyphs")
                            ->cell(52)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor expected
                = cell.pixelColor(x, y).alpha() ? cell.pixelColor(x, y) : SysColors::clBtnFace;
            QCOMPARE(at(image, L + 2 + x, T + 2 + y).rgb(), expected.rgb());
        }
    }

    // An entry at rest: face colour everywhere but its text and picture.
    const QRect rest = menu->itemRect(0);
    // An entry at rest has no frame: its corners are face colour.
    QCOMPARE(at(image, rest.left(), rest.top()), SysColors::clBtnFace);
    QCOMPARE(at(image, rest.left() + 20, rest.top() + 20), SysColors::clBtnFace);
    QVERIFY(containsInk(image, QRect(rest.left() + 23, rest.top(), 30, 21), SysColors::clMenuText));

    // The separator N8 (Tag 3): two lines, nothing else.
    const QRect sep = menu->itemRect(2);
    // The separator's middle: a shadow line at row 10, a highlight line below it, each inset one
    // pixel at both ends. The menu colour fills the other rows, 10 above and 9 below: 10 + 2 + 9 =
    // 21.
    const int y = sep.top() + 10;
    QVERIFY(filled(image, QRect(sep.left() + 1, y, sep.width() - 2, 1), SysColors::clBtnShadow));
    QVERIFY(
        filled(image, QRect(sep.left() + 1, y + 1, sep.width() - 2, 1), SysColors::clBtnHighlight));
    QCOMPARE(at(image, sep.left(), y), SysColors::clMenu);
    QCOMPARE(at(image, sep.right(), y), SysColors::clMenu);
    QVERIFY(filled(image, QRect(sep.left(), sep.top(), sep.width(), 10), SysColors::clMenu));
    QVERIFY(filled(image, QRect(sep.left(), y + 2, sep.width(), 9), SysColors::clMenu));

    // The pointer over a separator highlights nothing.
    QMouseEvent move(QEvent::MouseMove, sep.center(), menu->mapToGlobal(sep.center()), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    QVERIFY(menu->isVisible());
    // Moving the pointer over a separator clears the selection set earlier, down to -1.
    QCOMPARE(menu->selectedIndex(), -1);
    // The text column of all eight entries, 8 × 21 rows, must show no highlight at all.
    const QRect textColumn(L + 22, menu->itemRect(0).top(), R - L - 22, 8 * 21);
    QVERIFY(!contains(menu->grab().toImage(), textColumn, SysColors::clHighlight));
    menu->close();
}

void TestMenus::entryWithoutPictureIsHighlightedAcross()
{
    TForm1 *form = makeForm();
    // A menu of its own, built on the stack, given the window's glyph sheet and closed before it
    // goes out of scope.
    TitaOfficePopupMenu menu;
    menu.setGlyphs(control<TitaGlyphs>(form, "MenuGlyphs"));
    menu.addItem("none", "No picture", 0);
    // Picture 400 lies past the sheet's 320 cells.
    menu.addItem("beyond", "Beyond the sheet", 400);
    menu.popup(QPoint(10, 10));
    // For both entries the highlight also covers the 22-pixel picture column, with no raised
    // frame.
    for (int i = 0; i < 2; ++i) {
        menu.setSelectedIndex(i);
        const QImage image = menu.grab().toImage();
        const QRect r = menu.itemRect(i);
        QVERIFY(filled(image, QRect(r.left(), r.top(), 22, 21), SysColors::clHighlight));
    }
    menu.close();
}

void TestMenus::entriesRunTheirHandlers_data()
{
    // Each row gives the menu, the entry's object name, the handler it must be bound to, and a
    // keyword for the effect that entriesRunTheirHandlers checks.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("effect");
    QTest::newRow("N1") << "itaOfficePopupMenu1"
                        << "N1"
                        << "N1Click"
                        << "open";
    QTest::newRow("N2") << "itaOfficePopupMenu1"
                        << "N2"
                        << "Save1Click"
                        << "save";
    QTest::newRow("N3") << "itaOfficePopupMenu1"
                        << "N3"
                        << "SaveAs1Click"
                        << "saveAs";
    QTest::newRow("N5") << "itaOfficePopupMenu1"
                        << "N5"
                        << "btnFindClick"
                        << "find";
    QTest::newRow("N6") << "itaOfficePopupMenu1"
                        << "N6"
                        << "N6Click"
                        << "findNext";
    QTest::newRow("N7") << "itaOfficePopupMenu1"
                        << "N7"
                        << "btnReplaseClick"
                        << "replace";
    QTest::newRow("N17") << "itaOfficePopupMenu1"
                         << "N17"
                         << "mu7Click"
                         << "about";
    QTest::newRow("N21") << "itaOfficePopupMenu1"
                         << "N21"
                         << "mu8Click"
                         << "exit";
    QTest::newRow("N10") << "itaOfficePopupMenu2"
                         << "N10"
                         << "N10Click"
                         << "undo";
    QTest::newRow("N11") << "itaOfficePopupMenu2"
                         << "N11"
                         << "N11Click"
                         << "save";
    QTest::newRow("CutClip") << "itaOfficePopupMenu2"
                             << "CutClip"
                             << "CutClipClick"
                             << "cut";
    QTest::newRow("CopyClip") << "itaOfficePopupMenu2"
                              << "CopyClip"
                              << "CopyClipClick"
                              << "copy";
    QTest::newRow("PasteClip") << "itaOfficePopupMenu2"
                               << "PasteClip"
                               << "PasteClipClick"
                               << "paste";
    QTest::newRow("N13") << "itaOfficePopupMenu2"
                         << "N13"
                         << "N13Click"
                         << "exit";
}

void TestMenus::entriesRunTheirHandlers()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, handler);
    QFETCH(QString, effect);
    // The file starts as "one" and is opened from the command line. "two" typed at its end makes
    // the text "onetwo", modified, with "one" selected, "clip" on the clipboard and Cancel queued
    // for any question.
    QFile::remove(file("doc.txt"));
    QVERIFY(TestFiles::write(file("doc.txt"), "one"));
    TForm1 *form = makeForm({file("doc.txt")});
    QApplication::clipboard()->setText("clip");
    QTest::keyClick(control<TMemo>(form, "Memo1"), Qt::Key_End);
    QTest::keyClicks(control<TMemo>(form, "Memo1"), "two");
    control<TMemo>(form, "Memo1")->setSelStart(0);
    control<TMemo>(form, "Memo1")->setSelLength(3); // "one"
    m_fx->dialogs().queueAnswer(Answer::Cancel);

    auto *popup = form->findChild<TitaOfficePopupMenu *>(menu);
    TMenuItem *item = popup->item(entry);
    QVERIFY(item);
    QCOMPARE(item->handlerName(), handler);
    const int index = int(popup->items().indexOf(item));
    popup->popup(QPoint(60, 60));
    // Clicks the centre of the entry's own rectangle.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->itemRect(index).center());
    QVERIFY(!popup->isVisible());
    // The command runs once the menu has closed, from the event loop.
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("onetwo"));
    bool aboutSeenAlone = false;
    if (effect == "about") {
        // The About box is modal. This timer fires while the box is up, records that the box shows
        // without the menu, and closes it with its button.
        QTimer::singleShot(0, this, [&] {
            aboutSeenAlone = m_about->isVisible() && !popup->isVisible();
            m_about->TransparentButton1Click(m_about->TransparentButton1);
        });
    }
    // Runs the command the click queued.
    QCoreApplication::processEvents();

    const QString text = control<TMemo>(form, "Memo1")->text();
    if (effect == "open")
        QCOMPARE(m_fx->dialogs().callsOf(Kind::Open).size(), 1);
    else if (effect == "save")
        QCOMPARE(TestFiles::read(file("doc.txt")), QByteArray("onetwo"));
    else if (effect == "saveAs")
        QCOMPARE(m_fx->dialogs().callsOf(Kind::Save).size(), 1);
    else if (effect == "about")
        QVERIFY(aboutSeenAlone);
    else if (effect == "exit")
        QCOMPARE(m_fx->dialogs().callsOf(Kind::Question).size(), 1);
    else if (effect == "undo")
        QCOMPARE(text, QString("one"));
    else if (effect == "cut")
        QVERIFY(text == "two" && QApplication::clipboard()->text() == "one");
    else if (effect == "copy")
        QVERIFY(text == "onetwo" && QApplication::clipboard()->text() == "one");
    else if (effect == "paste")
        QCOMPARE(text, QString("cliptwo"));
    else if (effect == "find")
        QVERIFY(visibleWindowOf<TFindDialog>());
    else if (effect == "replace")
        QVERIFY(visibleWindowOf<TReplaceDialog>());
    else if (effect == "findNext")
        QCOMPARE(m_fx->dialogs().callsOf(Kind::Information).size(), 1);
    // Only save may touch the file on disk.
    if (effect != "save")
        QCOMPARE(TestFiles::read(file("doc.txt")), QByteArray("one"));
    // These four effects each made one scripted dialog call, checked above; every other effect
    // must have made none.
    if (effect != "open" && effect != "saveAs" && effect != "exit" && effect != "findNext")
        QVERIFY(m_fx->dialogs().calls().isEmpty());
    // Exit was answered with Cancel, so for every effect the window is still shown.
    QVERIFY(form->isVisible());
}

void TestMenus::dismissingAndSeparatorsRunNothing()
{
    TForm1 *form = makeForm();
    QTest::keyClicks(control<TMemo>(form, "Memo1"), "text");
    // Queued in case an entry that asks a question runs, which the check at the end rules out.
    m_fx->dialogs().queueAnswer(Answer::Cancel);
    TitaOfficePopupMenu *menu1 = control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu1");
    TitaOfficePopupMenu *menu2 = control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu2");

    // Escape, after moving the selection with the arrow keys.
    menu2->popup(QPoint(40, 40));
    // Down from no selection goes to the first entry.
    QTest::keyClick(menu2, Qt::Key_Down);
    QCOMPARE(menu2->selectedIndex(), 0);
    QTest::keyClick(menu2, Qt::Key_Up);
    // Up from the first entry wraps round to the last, index 7, which is an entry and not a
    // separator.
    QCOMPARE(menu2->selectedIndex(), 7); // wraps, over no separator
    QTest::keyClick(menu2, Qt::Key_Escape);
    QVERIFY(!menu2->isVisible());

    // A click on a separator closes the menu.
    menu2->popup(QPoint(40, 40));
    // Index 6 is a separator in this menu.
    QTest::mouseClick(menu2, Qt::LeftButton, {}, menu2->itemRect(6).center());
    QVERIFY(!menu2->isVisible());

    // A click outside.
    menu2->popup(QPoint(40, 40));
    QTest::mouseClick(menu2, Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(!menu2->isVisible());

    // Only one menu at a time.
    menu1->popup(QPoint(40, 40));
    menu2->popup(QPoint(300, 300));
    QVERIFY(!menu1->isVisible());
    QVERIFY(menu2->isVisible());
    menu2->close();

    // Whatever the clicks queued has run.
    QCoreApplication::processEvents();
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("text\n"));
    QVERIFY(form->isVisible());
}

void TestMenus::whereTheMenusOpen()
{
    TForm1 *form = makeForm();
    // The caption menu: on the press, below the band at the button's left edge.
    auto *button = control<TPGCaptionBarGlyph>(form, "PGCaptionBarGlyph1");
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    TitaOfficePopupMenu *menu1 = control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu1");
    QVERIFY(menu1->isVisible());
    // Opens at the button's left edge, column 356, and just below the band: 1 border row plus 20
    // band rows.
    QCOMPARE(menu1->geometry().topLeft(), form->pos() + QPoint(356, 1 + 20));
    QVERIFY(button->isDown());
    // The release that follows lands outside the menu and chooses nothing.
    QTest::mouseRelease(
        menu1, Qt::LeftButton, {}, menu1->mapFromGlobal(button->mapToGlobal(QPoint(5, 5))));
    QVERIFY(menu1->isVisible());
    QTest::keyClick(menu1, Qt::Key_Escape);
    // Closing the menu lets the glyph button up again.
    QVERIFY(!button->isDown());

    // The context menu: at the pointer on the right button's release.
    QWidget *viewport = control<TMemo>(form, "Memo1")->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(30, 40));
    TitaOfficePopupMenu *menu2 = control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu2");
    // The context menu opens on the right button's release, not on its press.
    QVERIFY(!menu2->isVisible());
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(30, 40));
    QVERIFY(menu2->isVisible());
    QCOMPARE(menu2->geometry().topLeft(), viewport->mapToGlobal(QPoint(30, 40)));
    // It is the application's active popup, so it receives the input.
    QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(menu2));
    menu2->close();
    // Pressed in the editor but released away from it: no menu.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(30, 40));
    // The release is 20 pixels left of the editor, which cancels the menu.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(-20, 40));
    QVERIFY(!menu2->isVisible());

    // The menu key: at the top-left of the editor's client area.
    QTest::keyClick(control<TMemo>(form, "Memo1"), Qt::Key_Menu);
    QVERIFY(menu2->isVisible());
    // Opened from the keyboard, it appears at the editor's top-left corner.
    QCOMPARE(menu2->geometry().topLeft(), viewport->mapToGlobal(QPoint(0, 0)));
    menu2->close();
}

// ---- Shortcuts ----

void TestMenus::shortcutsRunTheEntries()
{
    QFile::remove(file("doc.txt"));
    QVERIFY(TestFiles::write(file("doc.txt"), "abc"));
    TForm1 *form = makeForm({file("doc.txt")});
    TMemo *memo = control<TMemo>(form, "Memo1");
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, "d");

    // Ctrl+S saves "abcd", clears the modified flag and opens no menu.
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(TestFiles::read(file("doc.txt")), QByteArray("abcd"));
    QVERIFY(!memo->modified());
    QVERIFY(!QApplication::activePopupWidget());

    memo->setSelStart(1);
    memo->setSelLength(2); // "bc"
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("bc"));
    // Cutting the selected "bc" leaves "ad" with the caret between the two letters, where both
    // pastes land.
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(memo->text(), QString("ad"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->text(), QString("abcbcd")); // once per key press
    // Alt+Space opens no window menu.
    QTest::keyClick(memo, Qt::Key_Space, Qt::AltModifier);
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    QVERIFY(!QApplication::activePopupWidget());
}

void TestMenus::shortcutUndoTwiceRestores()
{
    TForm1 *form = makeForm();
    TMemo *memo = control<TMemo>(form, "Memo1");
    // Typed text and then "X" at the start give "Xabc\n", the text the two undos move between.
    QTest::keyClicks(memo, "abc");
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClicks(memo, "X");
    // The window's single-level undo: the second Ctrl+Z takes back the first. The editor's
    // own undo would go one step further back instead.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->text(), QString("abc\n"));
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->text(), QString("Xabc\n"));
}

// ---- The About box ----

void TestMenus::aboutBox()
{
    TForm1 *form = makeForm();
    QTest::keyClicks(control<TMemo>(form, "Memo1"), "kept");
    TAbout *about = m_about.get();
    QCOMPARE(about->windowTitle(), QString::fromUtf8("О программе"));
    QVERIFY(!about->isVisible());

    // Each time the box opens, inspect records its position as "x,y".
    QStringList checks;
    QPoint movedTo(310, 260);
    // Runs from the box's own modal loop: it checks the box, shows that Return, Escape and Enter
    // leave it open, moves it, and closes it with a click.
    auto inspect = [&] {
        QVERIFY(about->isVisible());
        QVERIFY(about->isModal());
        QCOMPARE(about->size(), QSize(132, 134));
        checks << QString("%1,%2").arg(about->x()).arg(about->y());
        // Return and Escape leave it open.
        QTest::keyClick(about, Qt::Key_Return);
        QTest::keyClick(about, Qt::Key_Escape);
        QTest::keyClick(about, Qt::Key_Enter);
        QVERIFY(about->isVisible());
        about->move(movedTo);
        // Pressing "ok" and releasing outside it leaves it open; a click closes it.
        QTest::mousePress(about->TransparentButton1, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(about->TransparentButton1, Qt::LeftButton, {}, QPoint(80, 5));
        QVERIFY(about->isVisible());
        QTest::mouseClick(about->TransparentButton1, Qt::LeftButton, {}, QPoint(30, 13));
    };
    // The box is already closed when mu7Click returns, so the inspection must be queued before the
    // call.
    QTimer::singleShot(0, this, inspect);
    form->mu7Click(control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu1")->item("N17"));
    QVERIFY(!about->isVisible());
    QTimer::singleShot(0, this, inspect);
    form->mu7Click(control<TitaOfficePopupMenu>(form, "itaOfficePopupMenu1")->item("N17"));
    // The first opening shows the box at (298, 243). The second shows it at (310, 260), where the
    // first inspection moved it, so the position is kept between openings.
    QCOMPARE(checks, QStringList({"298,243", "310,260"}));
    QCOMPARE(control<TMemo>(form, "Memo1")->text(), QString("kept\n"));
    // Showing and closing the box leaves the text and its modified flag alone.
    QVERIFY(control<TMemo>(form, "Memo1")->modified());

    // Six lines: two fixed ones, an empty third, and a fourth that carries the program's name.
    const QStringList lines = about->Label1->text().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QString::fromUtf8("Редактор системных"));
    QCOMPARE(lines[1], QString::fromUtf8("           файлов"));
    QCOMPARE(lines[2], QString());
    QVERIFY(lines[3].contains("Bootpad"));
    QCOMPARE(about->Label1->pos(), QPoint(8, 8));
    QCOMPARE(about->Label1->palette().color(QPalette::WindowText), SysColors::clLime);
    QCOMPARE(about->TransparentButton1->geometry(), QRect(7, 100, 65, 27));
    QCOMPARE(about->TransparentButton1->caption(), QString("ok"));
    QVERIFY(about->TransparentButton1->font().bold());
    QCOMPARE(about->TransparentButton1->font().pointSizeF(), 9.75);
    const QImage image = about->grab().toImage();
    QCOMPARE(at(image, 2, 2), kBlack);
    QCOMPARE(at(image, 130, 132), kBlack);
    // Red ink on the button and lime ink in the label's area.
    QVERIFY(containsInk(image, QRect(7, 100, 65, 27), SysColors::clRed));
    QVERIFY(containsInk(image, QRect(8, 8, 120, 80), SysColors::clLime));
    QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(
        !(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal minimum and maximum sizes keep the box at one fixed size.
    QCOMPARE(about->minimumSize(), about->maximumSize());
}

BOOTPAD_UI_MAIN(TestMenus)
#include "tst_menus.moc"
