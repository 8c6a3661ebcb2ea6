// Find and replace on large texts, each figure beside a baseline of the same run:
// Replace All against replacing the same hits in a bare QPlainTextEdit edit block (no
// search), Find Next against reading the text from the widget plus one plain scan, and
// Replace All at growing sizes against linear growth from the smallest.
#include "benchutil.h"
#include "codepage.h"
#include "tfinddialog.h"
#include "tfindreplace.h"
#include "tmemo.h"
#include "tmemoeditcontrol.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kNeedle = QStringLiteral("needle");
const QString kReplacement = QStringLiteral("pin");

// Lines of a start-up file; filler(length) is length characters of them.
QString filler(qsizetype length)
{
    const QString line = QStringLiteral("device=c:\\windows\\himem.sys /testmem:off\n");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += line.left(length - text.size());
    return text;
}

// size characters: one needle ending every `every` characters, or (every 0) a single
// needle at the very end.
QString makeText(qsizetype size, qsizetype every)
{
    if (every == 0)
        return filler(size - kNeedle.size()) + kNeedle;
    const QString chunk = filler(every - kNeedle.size()) + kNeedle;
    QString text;
    text.reserve(size);
    while (text.size() + chunk.size() <= size)
        text += chunk;
    return text;
}

QList<QPair<int, int>> hitsOf(const QString &text)
{
    QList<QPair<int, int>> hits;
    for (qsizetype p = text.indexOf(kNeedle); p >= 0; p = text.indexOf(kNeedle, p + 1))
        hits.append({int(p), int(kNeedle.size())});
    return hits;
}

// The median time of job, each run after an untimed setup.
double timed(int runs, const std::function<void()> &setup, const std::function<void()> &job)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        setup();
        times.push_back(Bench::medianMs(1, job));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const CodePage &page = CodePage::get(1252);
    TMemo memo(page);
    TFindReplace component(TFindDialog::factory(nullptr, nullptr));
    component.setOptions({frDown, frReplaceAll});
    component.setEditControl(new TMemoEditControl(&memo));
    component.setShowDialogs(false);
    component.setFindText(kNeedle);
    component.setReplaceText(kReplacement);
    QPlainTextEdit plain;

    auto bareEdit = [&](const QString &text) {
        const QList<QPair<int, int>> hits = hitsOf(text);
        return timed(
            3, [&] { plain.setPlainText(text); },
            [&] {
                QTextCursor c(plain.document());
                c.beginEditBlock();
                for (qsizetype i = hits.size() - 1; i >= 0; --i) {
                    c.setPosition(hits[i].first);
                    c.setPosition(hits[i].first + hits[i].second, QTextCursor::KeepAnchor);
                    c.insertText(kReplacement);
                }
                c.endEditBlock();
            });
    };
    auto replaceAll = [&](const QString &text) {
        return timed(
            3,
            [&] {
                memo.setText(text);
                memo.setSelStart(0);
            },
            [&] { component.Replace(); });
    };

    // Replace All with 100,000 hits in 10 MB.
    {
        const QString text = makeText(10'000'000, 100);
        const QList<QPair<int, int>> hits = hitsOf(text);
        const double ours = replaceAll(text);
        const QString expected = QString(text).replace(kNeedle, kReplacement);
        if (memo.text() != expected)
            qFatal("Replace All gave a wrong result");
        const double baseline = bareEdit(text);
        Bench::row(QStringLiteral("Replace All, %1 hits in 10 MB").arg(hits.size()), ours, baseline,
            QStringLiteral("ms"), 2.0);
    }

    // Find Next over 10 MB, the one hit at the end.
    {
        const QString text = makeText(10'000'000, 0);
        memo.setText(text);
        plain.setPlainText(text);
        const double ours = timed(
            5, [&] { memo.setSelStart(0); }, [&] { component.FindNext(); });
        if (memo.selStart() != text.size() - kNeedle.size())
            qFatal("Find Next missed the hit");
        qsizetype found = -1;
        const double baseline = timed(
            5, [] {}, [&] { found = plain.document()->toPlainText().indexOf(kNeedle); });
        if (found != text.size() - kNeedle.size())
            qFatal("the plain scan missed the hit");
        Bench::row(QStringLiteral("Find Next, 10 MB, hit at the end"), ours, baseline,
            QStringLiteral("ms"), 1.5);
    }

    // Replace All at growing sizes, one hit per 100 characters, against the 1 MB time
    // scaled up; the bare edit block of the same hits shows what the widget itself adds.
    double first = 0;
    double firstBare = 0;
    for (int mb : {1, 2, 4, 8}) {
        const QString text = makeText(qsizetype(mb) * 1'000'000, 100);
        const double ours = replaceAll(text);
        const double bare = bareEdit(text);
        if (mb == 1) {
            first = ours;
            firstBare = bare;
        }
        Bench::row(QStringLiteral("Replace All, %1 MB (vs %1 x its 1 MB time)").arg(mb), ours,
            first * mb, QStringLiteral("ms"), 1.5);
        Bench::row(QStringLiteral("  bare edit block, %1 MB (vs %1 x its 1 MB time)").arg(mb), bare,
            firstBare * mb, QStringLiteral("ms"), 1.5);
    }
    return 0;
}
