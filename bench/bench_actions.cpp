// The cost of one action of the user in the editor, including the repaint it causes, beside
// a floor measured in the same run: a bare widget of the same size and font that paints
// one ready-made glyph run per visible line. The actions are a key in the middle of
// 90 MB, Page Down, and a Find Next press on a near hit. Also start-up with a 10 KB file
// against a bare window that draws that file's first lines in the same font.
#include "benchutil.h"

#include "classicstyle.h"
#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "interfacefont.h"
#include "tfinddialog.h"
#include "tmemo.h"

#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTemporaryDir>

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

double elapsedMs(const std::function<void()> &job)
{
    QElapsedTimer t;
    t.start();
    job();
    return double(t.nsecsElapsed()) / 1e6;
}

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

// Prints the median of Presses runs of action followed by a repaint of the editor (and
// whatever else the action left to paint) beside the median repaint of the floor, the
// two taking turns so that a busy spell of the machine falls on both alike.
void perAction(const QString &what, TMemo &memo, const std::function<void()> &action)
{
    GlyphRunWidget bare(memo.font(), visibleLines(memo), memo.viewport()->width());
    bare.resize(memo.viewport()->size());
    bare.show();
    settle();
    std::vector<double> ours;
    std::vector<double> floor;
    for (int i = 0; i < Presses; ++i) {
        ours.push_back(elapsedMs([&] {
            action();
            memo.viewport()->repaint();
            settle();
        }));
        floor.push_back(elapsedMs([&] {
            bare.repaint();
            settle();
        }));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floor.begin(), floor.end());
    Bench::row(what, ours[ours.size() / 2], floor[floor.size() / 2], "ms", 1.5);
}

void actions()
{
    const CodePage &page = CodePage::get(1251);
    TMemo memo(page);
    memo.setFont(InterfaceFont::make());
    memo.resize(405, 258);
    memo.show();
    QByteArray text = Bench::configLikeText(BigText);
    text.replace("\r\n", "\n");
    // A near hit for Find Next every hundred lines.
    for (qsizetype at = 0; (at = text.indexOf("FILES=40", at)) >= 0; at += 40 * 100)
        text.replace(at, 8, "FILES=41");
    memo.setBytes(text);
    memo.setFocus();
    settle();

    memo.setSelStart(int(text.size() / 2));
    memo.scrollCaret();
    settle();
    perAction("key in the middle of 90 MB, painted (vs glyph runs)", memo, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&memo, &press);
    });

    memo.setSelStart(int(text.size() / 3));
    memo.scrollCaret();
    settle();
    perAction("Page Down in 90 MB, painted (vs glyph runs)", memo, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&memo, &press);
    });

    TFindReplace find(TFindDialog::factory(nullptr, nullptr));
    find.setOptions({frDown});
    find.setEditControl(&memo);
    find.setShowDialogs(false);
    find.setFindText(QStringLiteral("FILES=41"));
    memo.setSelStart(int(text.size() / 4));
    find.FindNext();
    settle();
    perAction(
        "Find Next, near hit in 90 MB, painted (vs glyph runs)", memo, [&] { find.FindNext(); });
    if (memo.selText() != QStringLiteral("FILES=41"))
        qFatal("Find Next missed the hit");
}

double medianRunMs(const QString &program, const QStringList &args, int runs)
{
    return Bench::medianMs(runs, [&] {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(-1);
    });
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
    const int runs = 15;
    // Warm the file cache for both programs, then take turns so that a busy spell of the
    // machine falls on both alike.
    medianRunMs(dir + "/startup_barefont", {file}, 2);
    medianRunMs(dir + "/startup_bootpad", {file}, 2);
    std::vector<double> bare;
    std::vector<double> ours;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(medianRunMs(dir + "/startup_barefont", {file}, 1));
        ours.push_back(medianRunMs(dir + "/startup_bootpad", {file}, 1));
    }
    std::sort(bare.begin(), bare.end());
    std::sort(ours.begin(), ours.end());
    Bench::row("start-up, 10 KB file (vs bare window, same font)", ours[runs / 2], bare[runs / 2],
        "ms", 1.3);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClassicStyle::apply();
    actions();
    startUp();
    return 0;
}
