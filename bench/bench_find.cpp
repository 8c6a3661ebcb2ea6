// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace on large texts through the editor, each beside a plain loop doing the
// same work in the same run, the two in turns: Replace All against a memmem and copy loop
// that makes the same bytes, its Undo against putting the saved bytes back, and Find Next
// to a hit at the very end against memmem (the case matching) or a scan comparing both
// cases of two bytes of the pattern at once (the case ignored), on config lines and prose.
#include "benchutil.h"
#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "core/text/largememory.h"
#include "core/text/simd.h"
#include "tfinddialog.h"
#include "tmemo.h"

#include <QApplication>

#include <array>
#include <bit>
#include <cstring>

#ifdef BOOTPAD_SSE2
#include <emmintrin.h>
#endif

namespace {

const QByteArray kNeedle = "needle";
const QByteArray kReplacement = "pin";

// Lines of a start-up file; filler(length) is length bytes of them.
QByteArray filler(qsizetype length)
{
    const QByteArray line = "device=c:\\windows\\himem.sys /testmem:off\n";
    QByteArray text;
    text.reserve(length);
    while (text.size() < length)
        text += line.left(length - text.size());
    return text;
}

// size bytes of start-up lines with a needle ending every `every` bytes.
QByteArray withNeedles(qsizetype size, qsizetype every)
{
    const QByteArray chunk = filler(every - kNeedle.size()) + kNeedle;
    QByteArray text;
    text.reserve(size);
    while (text.size() + chunk.size() <= size)
        text += chunk;
    return text;
}

// English-like prose in lines of some seventy characters.
QByteArray prose(qsizetype size)
{
    static const char *const words[] = {"the", "of", "and", "to", "in", "is", "that", "it", "was",
        "for", "on", "are", "as", "with", "his", "they", "at", "be", "this", "have", "from", "or",
        "one", "had", "by", "word", "but", "not", "what", "all", "were", "we", "when", "your",
        "can", "said", "there", "use", "an", "each", "which", "she", "do", "how", "their", "if",
        "will", "up", "other", "about", "out", "many", "then", "them", "these", "so", "some", "her",
        "would", "make", "like", "him", "into", "time", "has", "look", "two", "more", "write", "go",
        "see", "number", "no", "way", "could", "people", "my", "than", "first", "water", "been",
        "call", "who", "oil", "its", "now", "find", "long", "down", "day", "did", "get", "come",
        "made", "may", "part", "Windows", "DOS"};
    QRandomGenerator random(7);
    QByteArray text;
    text.reserve(size + 16);
    qsizetype lineStart = 0;
    while (text.size() < size) {
        text += words[random.bounded(int(std::size(words)))];
        if (text.size() - lineStart > 70) {
            text += random.bounded(3) == 0 ? ".\n" : ",\n";
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    text.truncate(size);
    return text;
}

// The baseline of Replace All: one memmem loop that makes the same bytes in out, the
// places of the replacements noted for the baseline of its Undo. out is made once and
// kept, as the editor keeps the array its text lies in: what is timed is the search and
// the copying, not the kernel handing out fresh pages.
void plainReplace(const QByteArray &text, QByteArray &out, std::vector<qsizetype> *places = nullptr)
{
    out.resize(text.size());
    char *o = out.data();
    const char *data = text.constData();
    const char *end = data + text.size();
    for (const char *at = data;;) {
        const auto *hit = static_cast<const char *>(
            memmem(at, size_t(end - at), kNeedle.constData(), size_t(kNeedle.size())));
        if (!hit) {
            std::memcpy(o, at, size_t(end - at));
            o += end - at;
            break;
        }
        std::memcpy(o, at, size_t(hit - at));
        o += hit - at;
        if (places)
            places->push_back(o - out.data());
        std::memcpy(o, kReplacement.constData(), size_t(kReplacement.size()));
        o += kReplacement.size();
        at = hit + kNeedle.size();
    }
    out.truncate(o - out.data());
}

// The baseline of its Undo: the text before, made in out from the text after and the
// bytes the replacements took, saved with their places.
void restore(const QByteArray &replaced, const std::vector<qsizetype> &places,
    const QByteArray &saved, QByteArray &out)
{
    char *o = out.data();
    const char *in = replaced.constData();
    qsizetype from = 0;
    qsizetype k = 0;
    for (const qsizetype at : places) {
        std::memcpy(o, in + from, size_t(at - from));
        o += at - from;
        std::memcpy(o, saved.constData() + k, size_t(kNeedle.size()));
        o += kNeedle.size();
        k += kNeedle.size();
        from = at + kReplacement.size();
    }
    std::memcpy(o, in + from, size_t(replaced.size() - from));
}

// An array of size bytes that stays where it is and whose pages are all in memory, for
// a baseline to write into.
QByteArray keptArray(qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    LargeMemory::prepare(out.data(), out.size());
    std::memset(out.data(), 0, size_t(out.size()));
    return out;
}

// The baseline of a Find Next ignoring case: every place whose first and last bytes are
// either case of the pattern's, sixteen places at a time, then the rest compared through
// a table that folds each byte's case.
const char *foldedFind(const QByteArray &text, const QByteArray &pattern)
{
    std::array<uchar, 256> fold{};
    for (int b = 0; b < 256; ++b)
        fold[size_t(b)] = uchar(b >= 'A' && b <= 'Z' ? b + 32 : b);
    const auto *data = reinterpret_cast<const uchar *>(text.constData());
    const auto *p = reinterpret_cast<const uchar *>(pattern.constData());
    const qsizetype m = pattern.size();
    const qsizetype last = text.size() - m;
    const auto matches = [&](qsizetype s) {
        for (qsizetype j = 0; j < m; ++j) {
            if (fold[data[s + j]] != fold[p[j]])
                return false;
        }
        return true;
    };
    qsizetype s = 0;
#ifdef BOOTPAD_SSE2
    const auto upper = [](uchar c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); };
    const __m128i firstLow = _mm_set1_epi8(char(fold[p[0]]));
    const __m128i firstUp = _mm_set1_epi8(upper(fold[p[0]]));
    const __m128i lastLow = _mm_set1_epi8(char(fold[p[m - 1]]));
    const __m128i lastUp = _mm_set1_epi8(upper(fold[p[m - 1]]));
    for (; s + 15 <= last; s += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + s + m - 1));
        const __m128i both
            = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, firstLow), _mm_cmpeq_epi8(a, firstUp)),
                _mm_or_si128(_mm_cmpeq_epi8(b, lastLow), _mm_cmpeq_epi8(b, lastUp)));
        for (auto mask = unsigned(_mm_movemask_epi8(both)); mask; mask &= mask - 1) {
            if (matches(s + std::countr_zero(mask)))
                return text.constData() + s + std::countr_zero(mask);
        }
    }
#endif
    for (; s <= last; ++s) {
        if (matches(s))
            return text.constData() + s;
    }
    return nullptr;
}

class FindBench {
public:
    FindBench()
        : m_memo(CodePage::get(1252))
        , m_component(TFindDialog::factory(nullptr, nullptr))
    {
        m_component.setEditControl(&m_memo);
        m_component.setShowDialogs(false);
        m_component.setFindText(QString::fromLatin1(kNeedle));
        m_component.setReplaceText(QString::fromLatin1(kReplacement));
    }

    // Replace All of every needle in text, matching case, and its Undo.
    void replaceAll(const QString &what, const QByteArray &text, int runs)
    {
        m_component.setOptions({frDown, frMatchCase, frReplaceAll});
        std::vector<qsizetype> places;
        QByteArray expected;
        plainReplace(text, expected, &places);
        QByteArray saved;
        for (qsizetype i = 0; i < qsizetype(places.size()); ++i)
            saved += kNeedle;
        const auto ours = [&] {
            load(text);
            return Bench::measure([&] { m_component.Replace(); });
        };
        QByteArray plain = keptArray(text.size());
        const auto baseline = [&] { return Bench::measure([&] { plainReplace(text, plain); }); };
        const Bench::Pair replace = Bench::inTurns(runs, ours, baseline);
        if (m_memo.bytes() != expected || plain != expected)
            qFatal("Replace All gave a wrong result");

        const auto undo = [&] {
            load(text);
            m_component.Replace();
            settle();
            return Bench::measure([&] { m_memo.undoLast(); });
        };
        QByteArray back = keptArray(text.size());
        const auto restoreSaved
            = [&] { return Bench::measure([&] { restore(expected, places, saved, back); }); };
        const Bench::Pair undone = Bench::inTurns(runs, undo, restoreSaved);
        if (m_memo.bytes() != text || back != text)
            qFatal("Undo did not bring the text back");
        Bench::timeRow(QStringLiteral("Replace All, %1 hits in %2 (vs memmem + copy)")
                           .arg(places.size())
                           .arg(what),
            replace.ours, replace.baseline, 2.0);
        Bench::timeRow(QStringLiteral("  its Undo (vs putting the saved bytes back)"), undone.ours,
            undone.baseline, 2.0);
    }

    // Find Next from the start of text to its one hit, at the very end.
    void findToEnd(const QString &what, const QByteArray &text, const QByteArray &pattern,
        bool matchCase, int runs)
    {
        m_memo.setBytes(text);
        m_component.setFindText(QString::fromLatin1(pattern));
        m_component.setOptions(
            matchCase ? TFindOptions{frDown, frMatchCase} : TFindOptions{frDown});
        const auto ours = [&] {
            m_memo.setSelStart(0);
            return Bench::measure([&] { m_component.FindNext(); });
        };
        const char *found = nullptr;
        const auto baseline = [&] {
            return Bench::measure([&] {
                found = matchCase ? static_cast<const char *>(memmem(text.constData(),
                            size_t(text.size()), pattern.constData(), size_t(pattern.size())))
                                  : foldedFind(text, pattern);
            });
        };
        const Bench::Pair pair = Bench::inTurns(runs, ours, baseline);
        const qsizetype end = text.size() - pattern.size();
        if (m_memo.selStart() != end || found != text.constData() + end)
            qFatal("Find Next or its baseline missed the hit");
        Bench::timeRow(QStringLiteral("Find Next to the end of 10 MB, %1 (vs %2)")
                           .arg(what, matchCase ? "memmem" : "folding scan"),
            pair.ours, pair.baseline, 1.5);
        m_component.setFindText(QString::fromLatin1(kNeedle));
    }

private:
    // The text in the editor, its widest line measured as it is once the window shows.
    void load(const QByteArray &text)
    {
        m_memo.setBytes(text);
        m_memo.setSelStart(0);
        settle();
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    TMemo m_memo;
    TFindReplace m_component;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FindBench bench;
    bench.replaceAll(QStringLiteral("10 MB"), withNeedles(10'000'000, 500), 21);
    bench.replaceAll(QStringLiteral("90 MB"), withNeedles(90'000'000, 500), 5);

    // The pattern's first letter is one of the commonest of each text, in either case.
    QByteArray config = Bench::configLikeText(10'000'000 - 12);
    config += "\r\nEnd=Device";
    QByteArray words = prose(10'000'000 - 12);
    words += " tobacconist";
    for (const bool matchCase : {true, false}) {
        const QString kind
            = matchCase ? QStringLiteral("case matched") : QStringLiteral("any case");
        bench.findToEnd(QStringLiteral("config, %1").arg(kind), config, "End=Device", matchCase, 9);
        bench.findToEnd(QStringLiteral("prose, %1").arg(kind), words, "tobacconist", matchCase, 9);
    }
    return Bench::exitCode();
}
