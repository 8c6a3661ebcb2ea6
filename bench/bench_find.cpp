// Find and replace on large texts, each figure beside a baseline of the same run:
// Replace All and its Undo against a plain loop that makes the same bytes, Find Next on
// a near hit in 90 MB per press, Find Next to the very end against one scan, and Replace
// All at growing sizes against linear growth from the smallest.
#include "benchutil.h"
#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "tfinddialog.h"
#include "tmemo.h"

#include <QApplication>

#include <cstring>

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

// The plain baseline for Replace All: one memmem loop that makes the same bytes.
QByteArray plainReplace(const QByteArray &text, const QByteArray &needle, const QByteArray &with)
{
    QByteArray out;
    out.reserve(text.size());
    const char *data = text.constData();
    const char *end = data + text.size();
    for (const char *at = data;;) {
        const auto *hit = static_cast<const char *>(
            memmem(at, size_t(end - at), needle.constData(), size_t(needle.size())));
        if (!hit) {
            out.append(at, end - at);
            return out;
        }
        out.append(at, hit - at);
        out.append(with);
        at = hit + needle.size();
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const CodePage &page = CodePage::get(1252);
    TMemo memo(page);
    TFindReplace component(TFindDialog::factory(nullptr, nullptr));
    component.setOptions({frDown, frReplaceAll});
    component.setEditControl(&memo);
    component.setShowDialogs(false);
    component.setFindText(kNeedle);
    component.setReplaceText(kReplacement);

    auto replaceAll = [&](const QByteArray &text) {
        return timed(
            3,
            [&] {
                memo.setBytes(text);
                memo.setSelStart(0);
            },
            [&] { component.Replace(); });
    };

    // Replace All with 350,000 hits in 10 MB, then its one Undo step.
    {
        const QByteArray text = makeText(10'000'000, 28).toLatin1();
        const QByteArray expected = plainReplace(text, kNeedle.toLatin1(), kReplacement.toLatin1());
        const qsizetype hits = text.count(kNeedle.toLatin1());
        const double ours = replaceAll(text);
        if (memo.bytes() != expected)
            qFatal("Replace All gave a wrong result");
        const double undo = Bench::medianMs(1, [&] { memo.undoLast(); });
        if (memo.bytes() != text)
            qFatal("Undo did not bring the text back");
        QByteArray plain;
        const double baseline = timed(
            5, [] {},
            [&] { plain = plainReplace(text, kNeedle.toLatin1(), kReplacement.toLatin1()); });
        Bench::row(QStringLiteral("Replace All, %1 hits in 10 MB (vs plain loop)").arg(hits), ours,
            baseline, QStringLiteral("ms"), 3.0);
        Bench::row(QStringLiteral("  its one Undo step (vs plain loop)"), undo, baseline,
            QStringLiteral("ms"), 3.0);
    }

    // Find Next on a near hit in 90 MB: a needle every 100 characters, each press finds
    // the next one.
    {
        const QByteArray text = makeText(90'000'000, 100).toLatin1();
        memo.setBytes(text);
        memo.setSelStart(45'000'000);
        component.setOptions({frDown});
        std::vector<double> presses;
        for (int i = 0; i < 200; ++i)
            presses.push_back(Bench::medianMs(1, [&] { component.FindNext(); }));
        std::sort(presses.begin(), presses.end());
        if (memo.selLength() != kNeedle.size())
            qFatal("Find Next missed the hit");
        Bench::row(QStringLiteral("Find Next, near hit in 90 MB: median"),
            presses[presses.size() / 2], 5, QStringLiteral("ms"), 1.0);
        Bench::row(QStringLiteral("Find Next, near hit in 90 MB: max"), presses.back(), 5,
            QStringLiteral("ms"), 1.0);
        component.setOptions({frDown, frReplaceAll});
    }

    // Find Next over 10 MB, the one hit at the very end, against one plain scan.
    {
        const QByteArray text = makeText(10'000'000, 0).toLatin1();
        memo.setBytes(text);
        component.setOptions({frDown});
        const double ours = timed(
            5, [&] { memo.setSelStart(0); }, [&] { component.FindNext(); });
        if (memo.selStart() != text.size() - kNeedle.size())
            qFatal("Find Next missed the hit");
        qsizetype found = -1;
        const double baseline = timed(
            5, [] {}, [&] { found = text.indexOf(kNeedle.toLatin1()); });
        if (found != text.size() - kNeedle.size())
            qFatal("the plain scan missed the hit");
        Bench::row(QStringLiteral("Find Next, 10 MB, hit at the very end (vs one scan)"), ours,
            baseline, QStringLiteral("ms"), 10.0);
        component.setOptions({frDown, frReplaceAll});
    }

    // Replace All at growing sizes, one hit per 100 characters, against the 1 MB time
    // scaled up.
    double first = 0;
    for (int mb : {1, 2, 4, 8}) {
        const QByteArray text = makeText(qsizetype(mb) * 1'000'000, 100).toLatin1();
        const double ours = replaceAll(text);
        if (mb == 1)
            first = ours;
        Bench::row(QStringLiteral("Replace All, %1 MB (vs %1 x its 1 MB time)").arg(mb), ours,
            first * mb, QStringLiteral("ms"), 1.5);
    }
    return 0;
}
