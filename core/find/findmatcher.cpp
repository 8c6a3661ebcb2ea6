#include "core/find/findmatcher.h"

#include "core/text/bytescan.h"
#include "core/text/codepage.h"

#include <QMutex>

#include <algorithm>
#include <map>
#include <memory>

const FindMatcher::PageTables &FindMatcher::tablesFor(const CodePage &page)
{
    static QMutex lock;
    static std::map<int, std::unique_ptr<PageTables>> made;
    const QMutexLocker locked(&lock);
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
    m_reversed.assign(m_pattern.rbegin(), m_pattern.rend());
    m_failure = failureTable(m_pattern);
    m_reversedFailure = failureTable(m_reversed);
    if (!m_pattern.empty()) {
        m_firstBytes = bytesFoldingTo(m_pattern.front());
        m_lastBytes = bytesFoldingTo(m_pattern.back());
    }
}

// The searched text: its bytes in one or two pieces, read as the comparison sees them.
class FindMatcher::Text {
public:
    Text(const FindMatcher &matcher, const Pieces &pieces)
        : m_matcher(matcher)
        , m_first(pieces.first)
        , m_second(pieces.second)
        , m_split(pieces.first.size())
    {
    }
    qsizetype size() const { return m_split + m_second.size(); }
    uchar byte(qsizetype i) const
    {
        return uchar(i < m_split ? m_first[i] : m_second[i - m_split]);
    }
    char16_t folded(qsizetype i) const { return (*m_matcher.m_fold)[byte(i)]; }
    bool isWord(qsizetype i) const { return m_matcher.m_tables->word[byte(i)]; }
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

std::vector<char> FindMatcher::bytesFoldingTo(char16_t folded) const
{
    std::vector<char> bytes;
    for (int b = 0; b < 256; ++b) {
        if ((*m_fold)[size_t(b)] == folded)
            bytes.push_back(char(b));
    }
    return bytes;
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

bool FindMatcher::separatedAt(const Text &text, qsizetype index)
{
    return index < 0 || index >= text.size() || !text.isWord(index);
}

qsizetype FindMatcher::forward(const Pieces &pieces, qsizetype from, Edge before) const
{
    const Text text(*this, pieces);
    const qsizetype m = length();
    const qsizetype n = text.size();
    if (m == 0 || from < 0 || from >= n)
        return -1;
    const char16_t *pattern = m_pattern.data();
    const bool jump = text.candidates(true) <= MaxJumpBytes;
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

qsizetype FindMatcher::backward(const Pieces &pieces, qsizetype maxEnd, Edge after) const
{
    const Text text(*this, pieces);
    const qsizetype m = length();
    maxEnd = std::min(maxEnd, text.size());
    if (m == 0 || maxEnd < m)
        return -1;
    const char16_t *pattern = m_reversed.data();
    const bool jump = text.candidates(false) <= MaxJumpBytes;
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
