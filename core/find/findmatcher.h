// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/textbuffer.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CodePage;

// Finds the occurrences of a find text in a text of bytes of a code page, as the find
// engine defines them: the characters upper-cased within the code page equal the find
// text upper-cased the same way (exactly equal when the case must match), overlapping
// occurrences counted, and, with the whole-word test, no word character on either side.
// The text may lie in two pieces (a text buffer's two sides of its gap). Each search
// runs in time linear in the part of the text it looks at. The first search chooses the
// pattern's rarest characters from the text it meets, which later searches reuse.
class FindMatcher {
public:
    using Pieces = TextBuffer::Pieces;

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

    qsizetype length() const { return qsizetype(m_pattern.size()); }

    // The start of the first qualifying occurrence starting at from or later, or -1.
    // before: what precedes an occurrence that starts exactly at from.
    qsizetype forward(const Pieces &text, qsizetype from, Edge before = Edge::text()) const;
    // The start of the qualifying occurrence with the latest end at or before maxEnd, or
    // -1. after: what follows an occurrence that ends exactly at maxEnd.
    qsizetype backward(const Pieces &text, qsizetype maxEnd, Edge after = Edge::text()) const;
    qsizetype forward(QByteArrayView text, qsizetype from, Edge before = Edge::text()) const
    {
        return forward(Pieces{text, {}}, from, before);
    }
    qsizetype backward(QByteArrayView text, qsizetype maxEnd, Edge after = Edge::text()) const
    {
        return backward(Pieces{text, {}}, maxEnd, after);
    }

    // A run of forward searches over one contiguous text, each usually starting where
    // the last hit ended, with what a search sets up (the anchors and their byte
    // vectors) made once for the run. next() finds exactly what forward() finds.
    class ForwardScan {
    public:
        ForwardScan(const FindMatcher &matcher, QByteArrayView text);
        ~ForwardScan();
        ForwardScan(const ForwardScan &) = delete;
        ForwardScan &operator=(const ForwardScan &) = delete;

        qsizetype next(qsizetype from, Edge before = Edge::text());

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

    // The 63 ASCII word characters: digits, letters and the underscore. Everything else,
    // national letters included, separates words.
    static bool isWordChar(QChar ch);

private:
    // What a search needs of a code page, made once per page: each byte's character
    // as it is and upper-cased, and whether it is a word character.
    struct PageTables {
        std::array<char16_t, 256> exact{};
        std::array<char16_t, 256> upper{};
        std::array<bool, 256> word{};
    };
    static const PageTables &tablesFor(const CodePage &page);

    class Text;
    class Anchors;

    // Scans skip to the next possible first (or, backward, last) byte with one 16-byte
    // scan when there are at most this many such bytes.
    static constexpr size_t MaxJumpBytes = 4;

    // The search on the two rarest characters of the pattern: every start whose bytes at
    // those two places can match is found sixteen at a time and only those are compared
    // whole, so a pattern whose first letter is common costs no stop at each of its
    // places. Gives the hit as forward() and backward() do, or, when the text turns out
    // to hold those characters so often that comparing costs more than a linear scan
    // would, the start (forward) or end (backward) from which a linear scan must go on.
    struct Anchored {
        qsizetype hit = -1;
        std::optional<qsizetype> resume;
    };
    // Chosen at the first search, from the text where it starts; a choice that only
    // makes searches faster or slower, never changes what they find.
    const Anchors &anchorsFor(const Text &text, qsizetype sampleFrom) const;
    Anchored anchoredForward(const Text &text, qsizetype from, Edge before) const;
    Anchored anchoredBackward(const Text &text, qsizetype maxEnd, Edge after) const;
    qsizetype linearForward(
        const Text &text, qsizetype from, qsizetype scanFrom, Edge before) const;
    qsizetype linearBackward(
        const Text &text, qsizetype maxEnd, qsizetype scanEnd, Edge after) const;
    bool matchesAt(const Text &text, qsizetype start) const;
    bool qualifiesForward(const Text &text, qsizetype p, qsizetype from, Edge before) const;
    bool qualifiesBackward(const Text &text, qsizetype p, qsizetype maxEnd, Edge after) const;
    bool separatedBy(Edge edge) const;
    static bool separatedAt(const Text &text, qsizetype index);
    static std::vector<int> failureTable(const std::u16string &pattern);
    std::vector<char> bytesFoldingTo(char16_t folded) const;

    const PageTables *m_tables;
    // Each byte's character as the comparison sees it (upper-cased unless the case must
    // match).
    const std::array<char16_t, 256> *m_fold;
    bool m_wholeWord;
    std::u16string m_pattern;
    std::u16string m_reversed;
    std::vector<int> m_failure;
    std::vector<int> m_reversedFailure;
    // The bytes an occurrence can start (forward) or end (backward) with.
    std::vector<char> m_firstBytes;
    std::vector<char> m_lastBytes;
    mutable std::shared_ptr<const Anchors> m_anchors;
};
