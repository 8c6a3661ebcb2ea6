// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one action of the user in the editor window, from the key (or the Find Next
// press) until the event loop is idle again, its paint included, beside a floor measured in
// the same run: a bare widget of the editor's size and font that paints one ready-made glyph
// run per visible line. The actions are a key in the middle of 90 MB, Page Down, and a
// Find Next press on a near hit. Also start-up with a 10 KB file against a bare window that
// draws that file's first lines in the same font.
#include "benchutil.h"

#include "classicstyle.h"
#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "tfinddialog.h"
#include "tform1.h"
#include "tmemo.h"

#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTemporaryDir>

// Qt's own: sends the shortcut override a key goes through before it is pressed, and
// true when a shortcut took the key. QtTest sends keys with it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k,
    Qt::KeyboardModifiers mods, const QString &text, bool autorep, ushort count);

namespace {

constexpr qint64 BigText = 90 * 1000 * 1000;
constexpr int Presses = 1000;

// The floor: the visible lines as glyph runs made once, painted on every repaint.
class GlyphRunWidget : public QWidget {
public:
    GlyphRunWidget(const QFont &font, const QStringList &lines, int width)
        : m_raw(QRawFont::fromFont(font))
        , m_lineHeight(QFontMetrics(font).height())
        , m_ascent(QFontMetrics(font).ascent())
    {
        // The glyphs that fall inside the width, no more.
        for (const QString &line : lines) {
            QList<quint32> glyphs = m_raw.glyphIndexesForString(line);
            QList<QPointF> positions;
            qreal x = 0;
            for (const QPointF advance : m_raw.advancesForGlyphIndexes(glyphs)) {
                if (x > width)
                    break;
                positions.append(QPointF(x, m_ascent));
                x += std::round(advance.x());
            }
            glyphs.resize(positions.size());
            QGlyphRun run;
            run.setRawFont(m_raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            m_runs.append(run);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < m_runs.size(); ++i)
            painter.drawGlyphRun(QPointF(4, 2 + i * m_lineHeight), m_runs[i]);
    }

private:
    QRawFont m_raw;
    int m_lineHeight;
    int m_ascent;
    QList<QGlyphRun> m_runs;
};

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

QStringList visibleLines(const TMemo &memo)
{
    const int first = memo.verticalScrollBar()->value();
    const int count = memo.viewport()->height() / QFontMetrics(memo.font()).height() + 1;
    QStringList lines;
    for (int line = first; line < std::min(first + count, memo.lineCount()); ++line)
        lines.append(memo.document().decoded(
            memo.document().lineStart(line), memo.document().lineLength(line)));
    return lines;
}

// A key pressed and released as the window system delivers it: the shortcut override
// first (the window's commands are tried), then the press to the window's focus widget.
void pressKey(
    QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString &text = {})
{
    QWidget *target = window->focusWidget();
    if (!qt_sendShortcutOverrideEvent(target, 0, key, mods, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Prints the median of Presses runs of action and everything it leaves for the event
// loop, its paint included, beside the median repaint of the floor, the two taking
// turns so that a busy spell of the machine falls on both alike. The figures are the
// thread's processor time, the wall clock's beside.
void perAction(const QString &what, TMemo &memo, const std::function<void()> &action)
{
    GlyphRunWidget bare(memo.font(), visibleLines(memo), memo.viewport()->width());
    bare.resize(memo.viewport()->size());
    // It fills its whole rectangle itself, as the editor does.
    bare.setAttribute(Qt::WA_OpaquePaintEvent);
    bare.show();
    settle();
    const PaintCounter ourPaints(memo.viewport());
    const PaintCounter barePaints(&bare);
    std::vector<Bench::Sample> ours;
    std::vector<Bench::Sample> floor;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Presses; ++i) {
        const double start = Bench::threadCpuMs();
        const qint64 wallStart = clock.nsecsElapsed();
        action();
        settle();
        const double middle = Bench::threadCpuMs();
        const qint64 wallMiddle = clock.nsecsElapsed();
        bare.update();
        settle();
        ours.push_back({1000 * (middle - start), double(wallMiddle - wallStart) / 1e3});
        floor.push_back({1000 * (Bench::threadCpuMs() - middle),
            double(clock.nsecsElapsed() - wallMiddle) / 1e3});
    }
    // Both must have painted on every turn, or the figures compare nothing.
    if (ourPaints.paints < Presses || barePaints.paints < Presses)
        qFatal("%s: %d and %d paints in %d turns", qPrintable(what), ourPaints.paints,
            barePaints.paints, Presses);
    Bench::timeRow(what, Bench::medianOf(ours), Bench::medianOf(floor), 1.5, "us");
}

void actions(const QString &path)
{
    Bench::SilentDialogs dialogs;
    TForm1 form(&dialogs, {path}, LocalePages(CodePage::get(1251)));
    form.show();
    form.activateWindow();
    settle();
    TMemo &memo = *form.findChild<TMemo *>(QStringLiteral("Memo1"));
    memo.setFocus();
    settle();
    const qint64 length = memo.document().length();

    memo.setSelStart(int(length / 2));
    memo.scrollCaret();
    settle();
    perAction("key in the middle of 90 MB, to idle (vs glyph runs)", memo,
        [&] { pressKey(&form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")); });

    memo.setSelStart(int(length / 3));
    memo.scrollCaret();
    settle();
    perAction("Page Down in 90 MB, to idle (vs glyph runs)", memo,
        [&] { pressKey(&form, Qt::Key_PageDown); });

    TFindReplace find(TFindDialog::factory(nullptr, nullptr));
    find.setOptions({frDown});
    find.setEditControl(&memo);
    find.setShowDialogs(false);
    find.setFindText(QStringLiteral("FILES=41"));
    memo.setSelStart(int(length / 4));
    find.FindNext();
    settle();
    perAction(
        "Find Next, near hit in 90 MB, to idle (vs glyph runs)", memo, [&] { find.FindNext(); });
    if (memo.selText() != QStringLiteral("FILES=41"))
        qFatal("Find Next missed the hit");
}

void startUp()
{
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir temp;
    const QString file = temp.filePath("system.ini");
    QByteArray text;
    while (text.size() < 10 * 1000)
        text += "[386Enh]\r\ndevice=*vpicd\r\nEMMExclude=C000-CFFF\r\n";
    Bench::writeFile(file, text);
    const QString bare = dir + "/startup_barefont";
    const QString ours = dir + "/startup_bootpad";
    // Warm the file cache for both programs first.
    Bench::runUntilReady(bare, {file});
    Bench::runUntilReady(ours, {file});
    const auto run = [&file](const QString &program) {
        const Bench::Ready r = Bench::runUntilReady(program, {file});
        return Bench::Sample{r.cpuMs, r.wallMs};
    };
    const Bench::Pair pair = Bench::inTurns(
        21, [&] { return run(ours); }, [&] { return run(bare); });
    Bench::timeRow("start-up, 10 KB file, until painted (vs bare window, font)", pair.ours,
        pair.baseline, 1.2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClassicStyle::apply();
    QTemporaryDir dir;
    const QString big = dir.filePath("config.sys");
    QByteArray text = Bench::configLikeText(BigText);
    // A near hit for Find Next every hundred lines.
    for (qsizetype at = 0; (at = text.indexOf("FILES=40", at)) >= 0; at += 40 * 100)
        text.replace(at, 8, "FILES=41");
    Bench::writeFile(big, text);
    text.clear();
    actions(big);
    QFile::remove(big);
    startUp();
    return Bench::exitCode();
}
