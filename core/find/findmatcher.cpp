// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/find/findmatcher.h"

#include "core/text/bytescan.h"
#include "core/text/codepage.h"

#include <QMutex>

#include <bit>
#ifdef BOOTPAD_SSE2
#include <emmintrin.h>
#endif

#include <algorithm>
#include <map>
#include <memory>

// Builds the three 256-entry tables for a code page on its first request and keeps them, keyed by
// the page's id. The lock makes concurrent first requests build a single set. The returned
// reference stays valid because each set lives in its own heap object owned by the map.
const FindMatcher::PageTables &FindMatcher::tablesFor(const CodePage &page)
{
    static QMutex lock;
    static std::map<int, std::unique_ptr<PageTables>> made;
    const QMutexLocker locked(&lock);
    // operator[] inserts an empty pointer for an id not seen before, which the test below fills.
    std::unique_ptr<PageTables> &tables = made[page.id()];
    if (!tables) {
        tables = std::make_unique<PageTables>();
        for (int b = 0; b < 256; ++b) {
            const QChar ch = page.charOf(uchar(b));
            tables->exact[size_t(b)] = ch.unicode();
            // NUL's picture is no character of the page: it has no case.
            tables->upper[size_t(b)] = b ? page.toUpper(ch).unicode() : ch.unicode();
            tables->word[size_t(b)] = isWordChar(ch);
        }
    }
    return *tables;
}

// Turns the find text into the form the bytes are compared in: each character is looked up as a
// byte of the page and replaced by that byte's folded character. Ignoring case on a page where 'a'
// and 'A' both upper-case to 'A', "ab" becomes "AB". A U+0000 in the find text keeps its own value
// instead of byte 0's character.
FindMatcher::FindMatcher(
    const QString &findText, bool wholeWord, bool matchCase, const CodePage &page)
    : m_tables(&tablesFor(page))
    , m_fold(matchCase ? &m_tables->exact : &m_tables->upper)
    , m_wholeWord(wholeWord)
{
    // A character the page holds compares as its byte does; one it cannot hold matches
    // nothing, and stays as it is.
    m_pattern.reserve(size_t(findText.size()));
    for (const QChar ch : findText) {
        const int b = page.fromUnicode(ch);
        m_pattern.push_back(
            b < 0 || (b == 0 && ch.unicode() == 0) ? ch.unicode() : (*m_fold)[size_t(b)]);
    }
    // The reversed pattern and its failure table let the backward search run the same prefix
    // matching from right to left.
    m_reversed.assign(m_pattern.rbegin(), m_pattern.rend());
    m_failure = failureTable(m_pattern);
    m_reversedFailure = failureTable(m_reversed);
    // An empty pattern leaves both byte lists empty; forward() and backward() return -1 for it
    // before using them.
    if (!m_pattern.empty()) {
        m_firstBytes = bytesFoldingTo(m_pattern.front());
        m_lastBytes = bytesFoldingTo(m_pattern.back());
    }
}

// The searched text: its bytes in one or two pieces, read as the comparison sees them.
class FindMatcher::Text {
public:
    // Positions below m_split index the first piece, the rest the second piece shifted by m_split,
    // so callers see one run of size() bytes.
    Text(const FindMatcher &matcher, const Pieces &pieces)
        : m_matcher(matcher)
        , m_first(pieces.first)
        , m_second(pieces.second)
        , m_split(pieces.first.size())
    {
    }
    qsizetype size() const { return m_split + m_second.size(); }
    qsizetype split() const { return m_split; }
    QByteArrayView first() const { return m_first; }
    QByteArrayView second() const { return m_second; }
    uchar byte(qsizetype i) const
    {
        return uchar(i < m_split ? m_first[i] : m_second[i - m_split]);
    }
    char16_t folded(qsizetype i) const { return (*m_matcher.m_fold)[byte(i)]; }
    bool isWord(qsizetype i) const { return m_matcher.m_tables->word[byte(i)]; }
    // Its result decides whether jumping from one possible first or last byte to the next pays.
    size_t candidates(bool forward) const
    {
        return (forward ? m_matcher.m_firstBytes : m_matcher.m_lastBytes).size();
    }
    // The nearest position at or after (forward) or at or before (backward) i that holds
    // one of the candidate bytes; size() or -1 when there is none. All of them are
    // looked for in one scan.
    qsizetype nextCandidate(qsizetype i, bool forward) const
    {
        if (forward) {
            const std::vector<char> &bytes = m_matcher.m_firstBytes;
            if (i < m_split) {
                if (const qsizetype at = ByteScan::indexOfAny(m_first, i, bytes); at >= 0)
                    return at;
            }
            const qsizetype at = ByteScan::indexOfAny(m_second, i - m_split, bytes);
            return at < 0 ? size() : m_split + at;
        }
        const std::vector<char> &bytes = m_matcher.m_lastBytes;
        // A miss in the second piece continues from the last byte of the first; an empty first
        // piece makes i -1 here.
        if (i >= m_split) {
            if (const qsizetype at = ByteScan::lastIndexOfAny(m_second, i - m_split, bytes);
                at >= 0)
                return m_split + at;
            i = m_split - 1;
        }
        return i < 0 ? -1 : ByteScan::lastIndexOfAny(m_first, i, bytes);
    }

private:
    const FindMatcher &m_matcher;
    QByteArrayView m_first;
    QByteArrayView m_second;
    qsizetype m_split;
};

// Tests all 256 bytes; the list is empty for a character that no byte folds to, such as one the
// page cannot hold.
std::vector<char> FindMatcher::bytesFoldingTo(char16_t folded) const
{
    std::vector<char> bytes;
    for (int b = 0; b < 256; ++b) {
        if ((*m_fold)[size_t(b)] == folded)
            bytes.push_back(char(b));
    }
    return bytes;
}

// failure[i] is the length of the longest proper prefix of pattern[0..i] that is also its suffix.
// For "ABAB": at i=1 B differs from A, giving 0; at i=2 A matches, giving 1; at i=3 B matches
// pattern[1], giving 2; so the table is 0,0,1,2.
std::vector<int> FindMatcher::failureTable(const std::u16string &pattern)
{
    std::vector<int> failure(pattern.size(), 0);
    int k = 0;
    for (size_t i = 1; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[size_t(k)])
            k = failure[size_t(k) - 1];
        if (pattern[i] == pattern[size_t(k)])
            ++k;
        failure[i] = k;
    }
    return failure;
}

bool FindMatcher::isWordChar(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
        || c == u'_';
}

// Only None and Char edges reach here: an end of the text separates, and a given character
// separates unless it is a word character.
bool FindMatcher::separatedBy(Edge edge) const
{
    return edge.kind == Edge::Kind::None || !isWordChar(edge.ch);
}

// A position outside the text counts as a separator.
bool FindMatcher::separatedAt(const Text &text, qsizetype index)
{
    return index < 0 || index >= text.size() || !text.isWord(index);
}

// The caller keeps start + length() within the text.
bool FindMatcher::matchesAt(const Text &text, qsizetype start) const
{
    const qsizetype m = length();
    for (qsizetype j = 0; j < m; ++j) {
        if (text.folded(start + j) != m_pattern[size_t(j)])
            return false;
    }
    return true;
}

// The given edge stands in for the byte before only when the occurrence starts exactly at from and
// the edge is not Text. Every other left neighbour, and always the right one, is read from the
// text.
bool FindMatcher::qualifiesForward(const Text &text, qsizetype p, qsizetype from, Edge before) const
{
    if (!m_wholeWord)
        return true;
    const bool left = (p == from && before.kind != Edge::Kind::Text) ? separatedBy(before)
                                                                     : separatedAt(text, p - 1);
    return left && separatedAt(text, p + length());
}

// The mirror of qualifiesForward: the given edge replaces the byte after only for an occurrence
// ending exactly at maxEnd.
bool FindMatcher::qualifiesBackward(
    const Text &text, qsizetype p, qsizetype maxEnd, Edge after) const
{
    if (!m_wholeWord)
        return true;
    const qsizetype end = p + length();
    const bool right = (end == maxEnd && after.kind != Edge::Kind::Text) ? separatedBy(after)
                                                                         : separatedAt(text, end);
    return right && separatedAt(text, p - 1);
}

// Two places of the pattern, chosen as those whose characters the text around the search
// holds least often, and the bytes that can stand at each.
class FindMatcher::Anchors {
public:
    // Places whose character more bytes than this can stand for are not chosen.
    static constexpr size_t MaxBytes = 4;
    // Only the pattern's first places are looked at to choose.
    static constexpr qsizetype MaxPlace = 64;
    // The bytes of the text looked at to choose.
    static constexpr qsizetype Sample = 4096;

    // Counts each byte in up to Sample bytes from sampleFrom. It then scores each of the first
    // MaxPlace places as its byte count plus 256 times how often its bytes appear in the sample. A
    // place two bytes can stand for, seen 10 and 5 times, scores 2 + 15 * 256 = 3842.
    Anchors(const FindMatcher &matcher, const Text &text, qsizetype sampleFrom)
    {
        const qsizetype m = matcher.length();
        // How often each byte stands in a sample of the text where the search starts.
        std::array<quint32, 256> seen{};
        const qsizetype sampleEnd = std::min(text.size(), sampleFrom + Sample);
        for (qsizetype i = std::max<qsizetype>(sampleFrom, 0); i < sampleEnd; ++i)
            ++seen[text.byte(i)];
        const qsizetype places = std::min(m, MaxPlace);
        std::vector<std::vector<char>> bytes(static_cast<size_t>(places));
        std::vector<quint64> score(static_cast<size_t>(places));
        for (qsizetype k = 0; k < places; ++k) {
            bytes[size_t(k)] = matcher.bytesFoldingTo(matcher.m_pattern[size_t(k)]);
            // A character with no byte means no start can match, and the search stops at once.
            if (bytes[size_t(k)].empty()) {
                impossible = true;
                return;
            }
            // Fewer bytes first among characters the sample never shows.
            score[size_t(k)] = bytes[size_t(k)].size();
            for (const char b : bytes[size_t(k)])
                score[size_t(k)] += quint64(seen[uchar(b)]) * 256;
        }
        // A second character unlike the first says more about a place.
        const auto cost = [&](qsizetype k, std::optional<char16_t> unlike) {
            const bool same = unlike && matcher.m_pattern[size_t(k)] == *unlike;
            // Adding 2^40 ranks any place holding the first place's character behind every other,
            // since a 4096-byte sample keeps scores far below that.
            return score[size_t(k)] + (same ? quint64(1) << 40 : 0);
        };
        // Gives the cheapest place other than except with at most MaxBytes bytes, or -1 when none
        // qualifies.
        const auto pick = [&](qsizetype except, std::optional<char16_t> unlike) {
            qsizetype best = -1;
            for (qsizetype k = 0; k < places; ++k) {
                if (k != except && bytes[size_t(k)].size() <= MaxBytes
                    && (best < 0 || cost(k, unlike) < cost(best, unlike)))
                    best = k;
            }
            return best;
        };
        first = pick(-1, std::nullopt);
        // With no place of few enough bytes the anchors stay unusable, and searches use the linear
        // scan.
        if (first < 0)
            return;
        // A one-character pattern uses its only place twice. A longer one whose other places all
        // have too many bytes gets -1 and stays unusable.
        second = m > 1 ? pick(first, matcher.m_pattern[size_t(first)]) : first;
        if (second < 0)
            return;
        firstBytes = bytes[size_t(first)];
        secondBytes = bytes[size_t(second)];
        usable = true;
    }

    // The two places' bytes as the scan compares them, made once for a run of scans.
    struct Needles {
#ifdef BOOTPAD_SSE2
        __m128i a[MaxBytes] = {};
        __m128i b[MaxBytes] = {};
#endif
    };
    Needles needles() const
    {
        // Each byte fills all 16 lanes of a register; unused slots stay zero and are never read,
        // since any() takes the count.
        Needles made;
#ifdef BOOTPAD_SSE2
        for (size_t k = 0; k < firstBytes.size(); ++k)
            made.a[k] = _mm_set1_epi8(firstBytes[k]);
        for (size_t k = 0; k < secondBytes.size(); ++k)
            made.b[k] = _mm_set1_epi8(secondBytes[k]);
#endif
        return made;
    }

    // Calls visit(start) for each start in [lo, hi] (increasing when forward, else
    // decreasing) whose bytes at the two places are among theirs, while it returns true;
    // the whole pattern from lo to hi + m lies in piece, whose first byte is at base.
    template <class Visit>
    bool scan(QByteArrayView piece, qsizetype base, qsizetype lo, qsizetype hi, bool forward,
        Visit &&visit) const
    {
        // This overload builds the needles on every call, while ForwardScan builds them once and
        // calls the next one.
        return scan(needles(), piece, base, lo, hi, forward, visit);
    }
    template <class Visit>
    bool scan(const Needles &needles, QByteArrayView piece, qsizetype base, qsizetype lo,
        qsizetype hi, bool forward, Visit &&visit) const
    {
        // Shifting the pointer by base lets s be a position in the whole text while reading from
        // this piece.
        const char *data = piece.data() - base;
        const auto at = [&](qsizetype s) {
            return has(firstBytes, data[s + first]) && has(secondBytes, data[s + second]);
        };
#ifdef BOOTPAD_SSE2
        const __m128i *a = needles.a;
        const __m128i *b = needles.b;
        // Bit k is set when start s + k has an allowed byte at both places. The loads reach at
        // most byte s + 15 + m - 1, inside the piece by the precondition whenever s + 15 <= hi.
        const auto block = [&](qsizetype s) {
            return unsigned(
                _mm_movemask_epi8(_mm_and_si128(any(load(data + s + first), a, firstBytes.size()),
                    any(load(data + s + second), b, secondBytes.size()))));
        };
        if (forward) {
            for (; lo + 15 <= hi; lo += 16) {
                // mask &= mask - 1 clears the lowest set bit, so starts come in increasing order.
                for (unsigned mask = block(lo); mask; mask &= mask - 1) {
                    if (!visit(lo + std::countr_zero(mask)))
                        return false;
                }
            }
        } else {
            // Each block covers starts hi - 15 to hi. Its highest set bit, found with countl_zero,
            // is visited first, keeping the order decreasing.
            for (; hi - 15 >= lo; hi -= 16) {
                for (unsigned mask = block(hi - 15); mask;) {
                    const int bit = 31 - std::countl_zero(mask);
                    mask &= ~(1u << bit);
                    if (!visit(hi - 15 + bit))
                        return false;
                }
            }
        }
#else
        Q_UNUSED(needles);
#endif
        // The starts left after the whole blocks, fewer than 16, or all of them without SSE2, are
        // tested one at a time.
        if (forward) {
            for (qsizetype s = lo; s <= hi; ++s) {
                if (at(s) && !visit(s))
                    return false;
            }
        } else {
            for (qsizetype s = hi; s >= lo; --s) {
                if (at(s) && !visit(s))
                    return false;
            }
        }
        return true;
    }

    qsizetype first = 0;
    qsizetype second = 0;
    std::vector<char> firstBytes;
    std::vector<char> secondBytes;
    bool usable = false;
    // A character of the pattern stands for no byte at all: nothing can match.
    bool impossible = false;

private:
    static bool has(const std::vector<char> &bytes, char c)
    {
        return std::find(bytes.begin(), bytes.end(), c) != bytes.end();
    }
#ifdef BOOTPAD_SSE2
    static __m128i load(const char *p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    // count is at least 1 for usable anchors, since every chosen place has a byte.
    static __m128i any(__m128i block, const __m128i *wanted, size_t count)
    {
        __m128i found = _mm_cmpeq_epi8(block, wanted[0]);
        for (size_t k = 1; k < count; ++k)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(block, wanted[k]));
        return found;
    }
#endif
};

// Made by this matcher's first search from whatever text that search is given, then reused by
// every later search over any text.
const FindMatcher::Anchors &FindMatcher::anchorsFor(const Text &text, qsizetype sampleFrom) const
{
    if (!m_anchors)
        m_anchors = std::make_shared<const Anchors>(*this, text, sampleFrom);
    return *m_anchors;
}

// Returns no hit and no resume when nothing can match. It returns a resume at from when the
// anchors are unusable, so the linear scan does everything.
FindMatcher::Anchored FindMatcher::anchoredForward(
    const Text &text, qsizetype from, Edge before) const
{
    const Anchors &anchors = anchorsFor(text, from);
    if (anchors.impossible)
        return {};
    if (!anchors.usable)
        return {-1, from};
    const qsizetype m = length();
    const qsizetype last = text.size() - m;
    // Comparing a candidate costs up to m steps: while that stays within a few steps for
    // each byte passed over, the search stays linear.
    qsizetype compared = 0;
    Anchored result;
    const auto visit = [&](qsizetype s) {
        compared += m;
        // The budget is 4 per byte past from plus 64 * m. With m = 10, if 104 candidates came
        // before, the 105th at from + 100 brings the total to 1050, past 4 * 100 + 640 = 1040. It
        // is refused and becomes the resume point, so it is still examined.
        if (compared > 4 * (s - from) + 64 * m) {
            result.resume = s;
            return false;
        }
        if (matchesAt(text, s) && qualifiesForward(text, s, from, before)) {
            result.hit = s;
            return false;
        }
        return true;
    };
    const qsizetype split = text.split();
    // Starts inside the first piece, across the gap, and inside the second.
    const qsizetype firstLast = std::min(last, split - m);
    if (from <= firstLast && !anchors.scan(text.first(), 0, from, firstLast, true, visit))
        return result;
    // These starts straddle the gap, and the block scan needs contiguous bytes, so each is
    // compared in full through visit, sharing its budget.
    for (qsizetype s = std::max(from, firstLast + 1); s <= std::min(last, split - 1); ++s) {
        if (!visit(s))
            return result;
    }
    const qsizetype secondFrom = std::max(from, split);
    if (secondFrom <= last)
        anchors.scan(text.second(), split, secondFrom, last, true, visit);
    // A scan that ends without stopping leaves no hit and no resume: not found.
    return result;
}

FindMatcher::Anchored FindMatcher::anchoredBackward(
    const Text &text, qsizetype maxEnd, Edge after) const
{
    const Anchors &anchors = anchorsFor(text, std::max<qsizetype>(0, maxEnd - Anchors::Sample));
    if (anchors.impossible)
        return {};
    if (!anchors.usable)
        return {-1, maxEnd};
    const qsizetype m = length();
    // The latest start whose occurrence ends by maxEnd; the budget grows as the search moves down
    // from it.
    const qsizetype top = maxEnd - m;
    qsizetype compared = 0;
    Anchored result;
    const auto visit = [&](qsizetype s) {
        compared += m;
        if (compared > 4 * (top - s) + 64 * m) {
            // An end bound of s + m still lets linearBackward reach the refused start s.
            result.resume = s + m;
            return false;
        }
        if (matchesAt(text, s) && qualifiesBackward(text, s, maxEnd, after)) {
            result.hit = s;
            return false;
        }
        return true;
    };
    const qsizetype split = text.split();
    if (top >= split && !anchors.scan(text.second(), split, split, top, false, visit))
        return result;
    for (qsizetype s = std::min(top, split - 1); s >= std::max<qsizetype>(0, split - m + 1); --s) {
        if (!visit(s))
            return result;
    }
    const qsizetype firstTop = std::min(top, split - m);
    if (firstTop >= 0)
        anchors.scan(text.first(), 0, 0, firstTop, false, visit);
    return result;
}

// Only when the anchored search stops for budget does the linear scan run, from the resume point.
// before still applies to an occurrence at from itself.
qsizetype FindMatcher::forward(const Pieces &pieces, qsizetype from, Edge before) const
{
    const Text text(*this, pieces);
    const qsizetype m = length();
    const qsizetype n = text.size();
    if (m == 0 || from < 0 || from >= n)
        return -1;
    const Anchored anchored = anchoredForward(text, from, before);
    if (!anchored.resume)
        return anchored.hit;
    return linearForward(text, from, *anchored.resume, before);
}

qsizetype FindMatcher::backward(const Pieces &pieces, qsizetype maxEnd, Edge after) const
{
    const Text text(*this, pieces);
    const qsizetype m = length();
    // A maxEnd past the text is clamped to its end; less room than the pattern leaves nothing to
    // find.
    maxEnd = std::min(maxEnd, text.size());
    if (m == 0 || maxEnd < m)
        return -1;
    const Anchored anchored = anchoredBackward(text, maxEnd, after);
    if (!anchored.resume)
        return anchored.hit;
    return linearBackward(text, maxEnd, *anchored.resume, after);
}

// Prefix matching over the folded text from scanFrom, where j counts the pattern characters
// matched. With nothing matched and few possible first bytes, it jumps to the next such byte.
// After a full match j falls back through the failure table, so overlapping occurrences are still
// found, as are ones after a match that fails the whole-word test.
qsizetype FindMatcher::linearForward(
    const Text &text, qsizetype from, qsizetype scanFrom, Edge before) const
{
    const qsizetype m = length();
    const qsizetype n = text.size();
    const char16_t *pattern = m_pattern.data();
    const bool jump = text.candidates(true) <= MaxJumpBytes;
    qsizetype j = 0;
    for (qsizetype i = scanFrom; i < n; ++i) {
        if (j == 0 && jump) {
            i = text.nextCandidate(i, true);
            if (i >= n)
                break;
        }
        const char16_t c = text.folded(i);
        while (j > 0 && c != pattern[j])
            j = m_failure[size_t(j) - 1];
        if (c != pattern[j])
            continue;
        if (++j < m)
            continue;
        j = m_failure[size_t(j) - 1];
        // i is the occurrence's last byte: with m = 3 and i = 9 it starts at 7.
        const qsizetype p = i - m + 1;
        if (qualifiesForward(text, p, from, before))
            return p;
    }
    return -1;
}

// The same matching over m_reversed, reading down from scanEnd - 1, so a full match leaves i at
// the occurrence's first byte.
qsizetype FindMatcher::linearBackward(
    const Text &text, qsizetype maxEnd, qsizetype scanEnd, Edge after) const
{
    const qsizetype m = length();
    const char16_t *pattern = m_reversed.data();
    const bool jump = text.candidates(false) <= MaxJumpBytes;
    qsizetype j = 0;
    for (qsizetype i = scanEnd - 1; i >= 0; --i) {
        if (j == 0 && jump) {
            i = text.nextCandidate(i, false);
            if (i < 0)
                break;
        }
        const char16_t c = text.folded(i);
        while (j > 0 && c != pattern[j])
            j = m_reversedFailure[size_t(j) - 1];
        if (c != pattern[j])
            continue;
        if (++j < m)
            continue;
        j = m_reversedFailure[size_t(j) - 1];
        if (qualifiesBackward(text, i, maxEnd, after))
            return i;
    }
    return -1;
}

struct FindMatcher::ForwardScan::State {
    State(const FindMatcher &matcher, QByteArrayView bytes)
        : matcher(matcher)
        , text(matcher, Pieces{bytes, {}})
        , bytes(bytes)
    {
    }
    const FindMatcher &matcher;
    const Text text;
    const QByteArrayView bytes;
    // Chosen at the first search, as forward() chooses them.
    const Anchors *anchors = nullptr;
    Anchors::Needles needles;
};

FindMatcher::ForwardScan::ForwardScan(const FindMatcher &matcher, QByteArrayView text)
    : m_state(std::make_unique<State>(matcher, text))
{
}

// Defined here, where State is complete, as unique_ptr's deleter requires.
FindMatcher::ForwardScan::~ForwardScan() = default;

// The anchored search of anchoredForward() on one piece, comparing candidates on the
// bytes directly; it falls back to the same linear scan at the same place.
qsizetype FindMatcher::ForwardScan::next(qsizetype from, Edge before)
{
    State &state = *m_state;
    const FindMatcher &matcher = state.matcher;
    const Text &text = state.text;
    const qsizetype m = matcher.length();
    const qsizetype n = text.size();
    if (m == 0 || from < 0 || from >= n)
        return -1;
    // The first call chooses the anchors, or reuses the matcher's if an earlier search made them,
    // and builds their needles.
    if (!state.anchors) {
        state.anchors = &matcher.anchorsFor(text, from);
        state.needles = state.anchors->needles();
    }
    const Anchors &anchors = *state.anchors;
    if (anchors.impossible)
        return -1;
    if (!anchors.usable)
        return matcher.linearForward(text, from, from, before);
    // Reading raw bytes through the fold table skips the piece test that Text::folded makes for
    // each byte.
    const auto *data = reinterpret_cast<const uchar *>(state.bytes.data());
    const std::array<char16_t, 256> &fold = *matcher.m_fold;
    const char16_t *pattern = matcher.m_pattern.data();
    qsizetype compared = 0;
    qsizetype hit = -1;
    std::optional<qsizetype> resume;
    const auto visit = [&](qsizetype s) {
        compared += m;
        if (compared > 4 * (s - from) + 64 * m) {
            resume = s;
            return false;
        }
        for (qsizetype j = 0; j < m; ++j) {
            if (fold[data[s + j]] != pattern[j])
                return true;
        }
        if (!matcher.qualifiesForward(text, s, from, before))
            return true;
        hit = s;
        return false;
    };
    const qsizetype last = n - m;
    if (from <= last)
        anchors.scan(state.needles, state.bytes, 0, from, last, true, visit);
    // A budget stop continues with the linear scan at the refused start, as forward() does.
    return resume ? matcher.linearForward(text, from, *resume, before) : hit;
}
