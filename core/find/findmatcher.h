#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

#include <vector>

class CodePage;

// Finds the occurrences of a find text in a text, as the find engine defines them: the
// characters upper-cased within the code page equal the find text upper-cased the same
// way (exactly equal when the case must match), overlapping occurrences counted, and,
// with the whole-word test, no word character on either side. Each search runs in time
// linear in the part of the text it looks at.
class FindMatcher {
public:
    // What the whole-word test sees beyond the edge of the searched range: the text
    // itself, nothing, or a given character (used when the text there has been replaced).
    struct Edge {
        enum class Kind { Text, None, Char };
        Kind kind = Kind::Text;
        QChar ch;

        static Edge text() { return {}; }
        static Edge none() { return {Kind::None, QChar()}; }
        static Edge character(QChar c) { return {Kind::Char, c}; }
    };

    FindMatcher(const QString &findText, bool wholeWord, bool matchCase, const CodePage &page);

    qsizetype length() const { return m_pattern.size(); }

    // The start of the first qualifying occurrence starting at from or later, or -1.
    // before: what precedes an occurrence that starts exactly at from.
    qsizetype forward(QStringView text, qsizetype from, Edge before = Edge::text()) const;
    // The start of the qualifying occurrence with the latest end at or before maxEnd, or
    // -1. after: what follows an occurrence that ends exactly at maxEnd.
    qsizetype backward(QStringView text, qsizetype maxEnd, Edge after = Edge::text()) const;
    // The same on a text held as bytes of the code page (CodePage::charOf).
    qsizetype forward(QByteArrayView text, qsizetype from, Edge before = Edge::text()) const;
    qsizetype backward(QByteArrayView text, qsizetype maxEnd, Edge after = Edge::text()) const;

    // The 63 ASCII word characters: digits, letters and the underscore. Everything else,
    // national letters included, separates words.
    static bool isWordChar(QChar ch);

private:
    class CharText;
    class ByteText;

    // Scans skip to the next possible first (or, backward, last) character with the
    // string's own vectorised character search when there are at most this many.
    static constexpr size_t MaxJumpChars = 4;

    // Where each of those characters next stands, remembered between the calls that
    // scan on through the same text.
    struct CandidateCache {
        const void *text = nullptr;
        qsizetype size = -1;
        bool forward = true;
        qsizetype lastQuery = 0;
        std::vector<qsizetype> at;
    };

    // The nearest position at or after (forward) or at or before (backward) i that
    // holds one of those characters; text.size() or -1 when there is none.
    template <class Text>
    qsizetype nextCandidate(const Text &text, qsizetype i, bool forward) const;
    template <class Text> qsizetype forwardIn(const Text &text, qsizetype from, Edge before) const;
    template <class Text>
    qsizetype backwardIn(const Text &text, qsizetype maxEnd, Edge after) const;
    char16_t fold(QChar ch) const { return m_fold[ch.unicode()]; }
    bool separatedBy(Edge edge) const;
    template <class Text> bool separatedAt(const Text &text, qsizetype index) const;
    static std::vector<int> failureTable(const std::u16string &pattern);
    std::vector<QChar> charactersFoldingTo(char16_t folded, const CodePage &page) const;
    std::vector<char> bytesFoldingTo(char16_t folded) const;

    bool m_wholeWord;
    std::vector<char16_t> m_fold;
    std::u16string m_pattern;
    std::u16string m_reversed;
    std::vector<int> m_failure;
    std::vector<int> m_reversedFailure;
    // The characters an occurrence can start with (forward) or end with (backward).
    std::vector<QChar> m_firstChars;
    std::vector<QChar> m_lastChars;
    // The same for a text of bytes: each byte's character folded, whether it is a word
    // character, and the bytes an occurrence can start or end with.
    std::array<char16_t, 256> m_byteFold{};
    std::array<bool, 256> m_byteWord{};
    std::vector<char> m_firstBytes;
    std::vector<char> m_lastBytes;
    mutable CandidateCache m_cache;
};
