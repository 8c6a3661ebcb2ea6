#include "core/find/findmatcher.h"

#include "core/text/bytescan.h"
#include "core/text/codepage.h"

#include <algorithm>
#include <numeric>

FindMatcher::FindMatcher(
    const QString &findText, bool wholeWord, bool matchCase, const CodePage &page)
    : m_wholeWord(wholeWord)
    , m_fold(0x10000)
{
    // One lookup per character instead of the code page's reverse mapping.
    std::iota(m_fold.begin(), m_fold.end(), char16_t(0));
    if (!matchCase) {
        for (int b = 0; b < 256; ++b) {
            const QChar ch = page.toUnicode(uchar(b));
            m_fold[ch.unicode()] = page.toUpper(ch).unicode();
        }
    }
    m_pattern.reserve(findText.size());
    for (QChar ch : findText)
        m_pattern.push_back(fold(ch));
    m_reversed.assign(m_pattern.rbegin(), m_pattern.rend());
    m_failure = failureTable(m_pattern);
    m_reversedFailure = failureTable(m_reversed);
    for (int b = 0; b < 256; ++b) {
        const QChar ch = page.charOf(uchar(b));
        m_byteFold[size_t(b)] = fold(ch);
        m_byteWord[size_t(b)] = isWordChar(ch);
    }
    if (!m_pattern.empty()) {
        m_firstChars = charactersFoldingTo(m_pattern.front(), page);
        m_lastChars = charactersFoldingTo(m_pattern.back(), page);
        m_firstBytes = bytesFoldingTo(m_pattern.front());
        m_lastBytes = bytesFoldingTo(m_pattern.back());
    }
}

// What the scans need of a text of characters.
class FindMatcher::CharText {
public:
    CharText(const FindMatcher &matcher, QStringView text)
        : m_matcher(matcher)
        , m_text(text)
    {
    }
    const void *id() const { return m_text.data(); }
    qsizetype size() const { return m_text.size(); }
    char16_t folded(qsizetype i) const { return m_matcher.fold(m_text[i]); }
    bool isWord(qsizetype i) const { return isWordChar(m_text[i]); }
    size_t candidates(bool forward) const
    {
        return (forward ? m_matcher.m_firstChars : m_matcher.m_lastChars).size();
    }
    // Where candidate k next stands from i on (forward) or back (backward); -1 if nowhere.
    qsizetype find(size_t k, qsizetype i, bool forward) const
    {
        return forward ? m_text.indexOf(m_matcher.m_firstChars[k], i)
                       : m_text.lastIndexOf(m_matcher.m_lastChars[k], i);
    }
    qsizetype nextCandidate(qsizetype i, bool forward) const
    {
        return m_matcher.nextCandidate(*this, i, forward);
    }

private:
    const FindMatcher &m_matcher;
    QStringView m_text;
};

// The same for a text of bytes of the code page.
class FindMatcher::ByteText {
public:
    ByteText(const FindMatcher &matcher, QByteArrayView text)
        : m_matcher(matcher)
        , m_text(text)
    {
    }
    const void *id() const { return m_text.data(); }
    qsizetype size() const { return m_text.size(); }
    char16_t folded(qsizetype i) const { return m_matcher.m_byteFold[uchar(m_text[i])]; }
    bool isWord(qsizetype i) const { return m_matcher.m_byteWord[uchar(m_text[i])]; }
    size_t candidates(bool forward) const
    {
        return (forward ? m_matcher.m_firstBytes : m_matcher.m_lastBytes).size();
    }
    // The nearest position at or after (forward) or at or before (backward) i that holds
    // one of the candidate bytes; size() or -1 when there is none. All of them are
    // looked for in one scan.
    qsizetype nextCandidate(qsizetype i, bool forward) const
    {
        if (!forward)
            return ByteScan::lastIndexOfAny(m_text, i, m_matcher.m_lastBytes);
        const qsizetype at = ByteScan::indexOfAny(m_text, i, m_matcher.m_firstBytes);
        return at < 0 ? m_text.size() : at;
    }

private:
    const FindMatcher &m_matcher;
    QByteArrayView m_text;
};

std::vector<char> FindMatcher::bytesFoldingTo(char16_t folded) const
{
    std::vector<char> bytes;
    for (int b = 0; b < 256; ++b) {
        if (m_byteFold[size_t(b)] == folded)
            bytes.push_back(char(b));
    }
    return bytes;
}

std::vector<QChar> FindMatcher::charactersFoldingTo(char16_t folded, const CodePage &page) const
{
    // Characters outside the page fold to themselves.
    std::vector<QChar> chars;
    if (fold(QChar(folded)) == folded)
        chars.push_back(QChar(folded));
    for (int b = 0; b < 256; ++b) {
        const QChar ch = page.toUnicode(uchar(b));
        if (fold(ch) == folded && std::find(chars.begin(), chars.end(), ch) == chars.end())
            chars.push_back(ch);
    }
    return chars;
}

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

template <class Text>
qsizetype FindMatcher::nextCandidate(const Text &text, qsizetype i, bool forward) const
{
    const size_t count = text.candidates(forward);
    CandidateCache &cache = m_cache;
    // What was found stays true while the same text is scanned on in the same direction,
    // as the successive searches of Replace All do.
    const bool valid = cache.text == text.id() && cache.size == text.size()
        && cache.forward == forward && (forward ? i >= cache.lastQuery : i <= cache.lastQuery)
        && cache.at.size() == count;
    if (!valid) {
        cache.text = text.id();
        cache.size = text.size();
        cache.forward = forward;
        cache.at.assign(count, forward ? -1 : text.size());
    }
    cache.lastQuery = i;
    qsizetype best = forward ? text.size() : -1;
    for (size_t k = 0; k < count; ++k) {
        qsizetype &at = cache.at[k];
        if (forward && at < i) {
            const qsizetype found = text.find(k, i, true);
            at = found < 0 ? text.size() : found;
        } else if (!forward && at > i) {
            at = text.find(k, i, false);
        }
        best = forward ? std::min(best, at) : std::max(best, at);
    }
    return best;
}

bool FindMatcher::isWordChar(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
        || c == u'_';
}

bool FindMatcher::separatedBy(Edge edge) const
{
    return edge.kind == Edge::Kind::None || !isWordChar(edge.ch);
}

template <class Text> bool FindMatcher::separatedAt(const Text &text, qsizetype index) const
{
    return index < 0 || index >= text.size() || !text.isWord(index);
}

qsizetype FindMatcher::forward(QStringView text, qsizetype from, Edge before) const
{
    return forwardIn(CharText(*this, text), from, before);
}

qsizetype FindMatcher::forward(QByteArrayView text, qsizetype from, Edge before) const
{
    return forwardIn(ByteText(*this, text), from, before);
}

qsizetype FindMatcher::backward(QStringView text, qsizetype maxEnd, Edge after) const
{
    return backwardIn(CharText(*this, text), maxEnd, after);
}

qsizetype FindMatcher::backward(QByteArrayView text, qsizetype maxEnd, Edge after) const
{
    return backwardIn(ByteText(*this, text), maxEnd, after);
}

template <class Text>
qsizetype FindMatcher::forwardIn(const Text &text, qsizetype from, Edge before) const
{
    const qsizetype m = length();
    const qsizetype n = text.size();
    if (m == 0 || from < 0 || from >= n)
        return -1;
    const char16_t *pattern = m_pattern.data();
    const bool jump = text.candidates(true) <= MaxJumpChars;
    qsizetype j = 0;
    for (qsizetype i = from; i < n; ++i) {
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
        const qsizetype p = i - m + 1;
        if (!m_wholeWord)
            return p;
        const bool left = (p == from && before.kind != Edge::Kind::Text) ? separatedBy(before)
                                                                         : separatedAt(text, p - 1);
        if (left && separatedAt(text, p + m))
            return p;
    }
    return -1;
}

template <class Text>
qsizetype FindMatcher::backwardIn(const Text &text, qsizetype maxEnd, Edge after) const
{
    const qsizetype m = length();
    maxEnd = std::min(maxEnd, text.size());
    if (m == 0 || maxEnd < m)
        return -1;
    const char16_t *pattern = m_reversed.data();
    const bool jump = text.candidates(false) <= MaxJumpChars;
    qsizetype j = 0;
    for (qsizetype i = maxEnd - 1; i >= 0; --i) {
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
        if (!m_wholeWord)
            return i;
        const qsizetype end = i + m;
        const bool right = (end == maxEnd && after.kind != Edge::Kind::Text)
            ? separatedBy(after)
            : separatedAt(text, end);
        if (right && separatedAt(text, i - 1))
            return i;
    }
    return -1;
}
