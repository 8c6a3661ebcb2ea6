// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/linebreaks.h"

#include "core/text/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#ifdef BOOTPAD_SSE2
#include <emmintrin.h>
#endif
#if defined(BOOTPAD_SSE2) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define BOOTPAD_BYTE_SHUFFLE
#endif
#if defined(BOOTPAD_BYTE_SHUFFLE) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BOOTPAD_WIDE_VECTORS
// The 64-byte vectors with their byte compress and expand, and the bit gathers of BMI2.
#define BOOTPAD_WIDE_TARGET                                                                        \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))
#endif

namespace LineBreaks {

namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';

// One byte of fromFile's rule; returns the bytes written (0 or 1).
inline int fromFileByte(char c, char *out, bool &afterCr)
{
    const bool swallowed = c == Lf && afterCr;
    afterCr = c == Cr;
    if (swallowed)
        return 0;
    *out = c == Cr ? Lf : c;
    return 1;
}

void noteBreak(BreakList *breaks, qsizetype at)
{
    if (breaks)
        breaks->push_back(std::uint32_t(at));
}

#ifdef BOOTPAD_SSE2
inline __m128i load(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void store(char *p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// The block with every CR made LF.
inline __m128i crToLfIn(__m128i block)
{
    const __m128i isCr = _mm_cmpeq_epi8(block, _mm_set1_epi8(Cr));
    return _mm_xor_si128(block, _mm_and_si128(isCr, _mm_set1_epi8(Cr ^ Lf)));
}

inline unsigned maskOf(__m128i block, char byte)
{
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))));
}

// What a block of a file says about its line breaks.
struct BlockBreaks {
    unsigned drop; // LFs swallowed by the CR before them
    unsigned lineEnds; // bytes that become a '\n' of their own
};

inline BlockBreaks breaksIn(__m128i block, bool &afterCr)
{
    const unsigned cr = maskOf(block, Cr);
    const unsigned lf = maskOf(block, Lf);
    const unsigned drop = lf & ((cr << 1) | unsigned(afterCr));
    afterCr = (cr >> 15) & 1;
    return {drop, (cr | lf) & ~drop};
}
#endif

#ifdef BOOTPAD_BYTE_SHUFFLE
inline const __m128i *row(const std::array<char, 16> &bytes)
{
    return reinterpret_cast<const __m128i *>(bytes.data());
}

// Byte shuffles for eight bytes at a time, one for each pattern of marked bytes, that
// leave out the marked bytes (packing the rest to the front, and where each kept byte
// lands).
struct Shuffles {
    alignas(16) std::array<std::array<char, 16>, 256> pack{};
    std::array<quint8, 256> packedLength{};
    // The positions of the set bits of each byte value, and how many there are.
    alignas(16) std::array<std::array<std::uint32_t, 8>, 256> bitsAt{};
    std::array<quint8, 256> bitCount{};
    // Byte shuffles for eight bytes at a time that open a gap before each marked byte,
    // the CR that fills each gap, and the length of the result.
    alignas(16) std::array<std::array<char, 16>, 256> spread{};
    alignas(16) std::array<std::array<char, 16>, 256> spreadCr{};
    std::array<quint8, 256> spreadLength{};

    Shuffles()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int packed = 0;
            for (int b = 0; b < 8; ++b) {
                if (!(mask & (1 << b)))
                    pack[mask][packed++] = char(b);
            }
            for (int rest = packed; rest < 16; ++rest)
                pack[mask][rest] = char(0x80);
            packedLength[mask] = quint8(packed);
            for (int b = 0; b < 8; ++b) {
                if (mask & (1 << b))
                    bitsAt[mask][bitCount[mask]++] = std::uint32_t(b);
            }
            int spreadTo = 0;
            for (int b = 0; b < 8; ++b) {
                if (mask & (1 << b)) {
                    spread[mask][spreadTo] = char(0x80);
                    spreadCr[mask][spreadTo++] = Cr;
                }
                spread[mask][spreadTo++] = char(b);
            }
            spreadLength[mask] = quint8(spreadTo);
            for (; spreadTo < 16; ++spreadTo)
                spread[mask][spreadTo] = char(0x80);
        }
    }
};

const Shuffles &shuffles()
{
    static const Shuffles table;
    return table;
}

bool shuffleAllowed = true;

bool hasShuffle()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has && shuffleAllowed;
}

// fromFile over whole blocks, eight bytes at a time with no branch on where the
// swallowed LFs or the line ends are. The offsets of the '\n' bytes written go to
// breakOut, when given, which has room for one per byte and eight more; returns the
// bytes written and moves breakOut past the last offset. Needs SSSE3.
__attribute__((target("ssse3"))) qsizetype fromFileShuffled(const char *in, qsizetype whole,
    char *out, bool &afterCr, std::uint32_t *&breakOut, qsizetype base)
{
    const Shuffles &table = shuffles();
    const __m128i cr = _mm_set1_epi8(Cr);
    const __m128i lf = _mm_set1_epi8(Lf);
    qsizetype o = 0;
    // Blocks in a row with no break. After a few, sixty-four bytes at a time are copied
    // as they are while they have none, as in most of a long line; short lines never
    // pay for the test.
    int quiet = 0;
    // The block at i as it was: in place, the stores of the block before may already
    // have reached into it, so it is always loaded before them.
    __m128i block = load(in);
    for (qsizetype i = 0; i < whole;) {
        if (quiet >= 4 && !afterCr && i + 64 <= whole) {
            __m128i group[4];
            __m128i anyBreak = _mm_setzero_si128();
            for (int k = 0; k < 4; ++k) {
                group[k] = k == 0 ? block : load(in + i + 16 * k);
                anyBreak = _mm_or_si128(anyBreak,
                    _mm_or_si128(_mm_cmpeq_epi8(group[k], cr), _mm_cmpeq_epi8(group[k], lf)));
            }
            if (_mm_movemask_epi8(anyBreak) == 0) {
                for (int k = 0; k < 4; ++k)
                    store(out + o + 16 * k, group[k]);
                o += 64;
                i += 64;
                // The stores ended at or before i.
                block = i < whole ? load(in + i) : _mm_setzero_si128();
                continue;
            }
            quiet = 0;
        }
        // Otherwise up to four blocks, eight bytes at a time, each loading the next
        // before its stores, which in place may reach into it.
        const qsizetype groupEnd = std::min(whole, i + 64);
        for (; i < groupEnd; i += 16) {
            const __m128i next = i + 16 < whole ? load(in + i + 16) : _mm_setzero_si128();
            const BlockBreaks found = breaksIn(block, afterCr);
            quiet = (found.drop | found.lineEnds) ? 0 : quiet + 1;
            const unsigned drops = found.drop;
            const __m128i converted = crToLfIn(block);
            for (const int half : {0, 1}) {
                const unsigned drop = (drops >> (8 * half)) & 0xff;
                const __m128i bytes = half ? _mm_srli_si128(converted, 8) : converted;
                const __m128i packed
                    = _mm_shuffle_epi8(bytes, _mm_load_si128(row(table.pack[drop])));
                store(out + o, packed);
                if (breakOut) {
                    // Every '\n' in the packed bytes ends a line; eight offsets are
                    // written and as many kept as there are.
                    const unsigned ends = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(packed, lf)))
                        & ((1u << table.packedLength[drop]) - 1);
                    const __m128i at = _mm_set1_epi32(int(base + o));
                    const auto *bits = reinterpret_cast<const __m128i *>(table.bitsAt[ends].data());
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(breakOut),
                        _mm_add_epi32(at, _mm_load_si128(bits)));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(breakOut + 4),
                        _mm_add_epi32(at, _mm_load_si128(bits + 1)));
                    breakOut += table.bitCount[ends];
                }
                o += table.packedLength[drop];
            }
            block = next;
        }
    }
    return o;
}

// Stores the block at out with a CR before each LF (lf marks them); returns the bytes
// stored. out needs 32 bytes of room. Needs SSSE3.
__attribute__((target("ssse3"))) inline qsizetype spreadBlock(
    const Shuffles &table, __m128i block, unsigned lf, char *out)
{
    qsizetype o = 0;
    for (const int half : {0, 1}) {
        const unsigned marks = (lf >> (8 * half)) & 0xff;
        const __m128i bytes = half ? _mm_srli_si128(block, 8) : block;
        const __m128i spread = _mm_shuffle_epi8(bytes, _mm_load_si128(row(table.spread[marks])));
        store(out + o, _mm_or_si128(spread, _mm_load_si128(row(table.spreadCr[marks]))));
        o += table.spreadLength[marks];
    }
    return o;
}

// toFile over whole blocks, a stretch of 1 KiB at a time. After a stretch of short lines
// every block is spread without a branch on where its breaks are, which in lines of
// mixed length fall unpredictably; after one of long lines a block without a break is
// stored as it is, and only a block with one is spread. Needs SSSE3.
__attribute__((target("ssse3"))) qsizetype toFileShuffled(
    const char *in, qsizetype whole, char *out)
{
    constexpr qsizetype Stretch = 1024;
    // Lines of 64 bytes or less on average count as short.
    constexpr qsizetype ShortLineBreaks = Stretch / 64;
    const Shuffles &table = shuffles();
    qsizetype o = 0;
    bool shortLines = true;
    for (qsizetype i = 0; i < whole;) {
        const qsizetype end = std::min(whole, i + Stretch);
        const qsizetype stretchIn = end - i;
        const qsizetype stretchOut = o;
        if (shortLines) {
            for (; i < end; i += 16) {
                const __m128i block = load(in + i);
                o += spreadBlock(table, block, maskOf(block, Lf), out + o);
            }
        } else {
            for (; i < end; i += 16) {
                const __m128i block = load(in + i);
                const unsigned lf = maskOf(block, Lf);
                if (lf == 0) {
                    store(out + o, block);
                    o += 16;
                } else {
                    o += spreadBlock(table, block, lf, out + o);
                }
            }
        }
        // Each break added one byte.
        shortLines = o - stretchOut - stretchIn >= ShortLineBreaks;
    }
    return o;
}
#endif

#ifdef BOOTPAD_WIDE_VECTORS
bool wideAllowed = true;

bool hasWideVectors()
{
    static const bool has = __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
        && __builtin_cpu_supports("bmi2");
    return has && wideAllowed;
}

// fromFile over whole 64-byte blocks, each packed in one step with the swallowed LFs left
// out. The packed bytes end at or before the end of the block they come from, so in
// place a store never reaches input not yet loaded. The offsets of the '\n' bytes go to
// breakOut, sixteen slots at a time, which needs room for one per byte and sixteen more.
BOOTPAD_WIDE_TARGET qsizetype fromFileWide(const char *in, qsizetype whole, char *out,
    bool &afterCr, std::uint32_t *&breakOut, qsizetype base)
{
    const __m512i cr = _mm512_set1_epi8(Cr);
    const __m512i lf = _mm512_set1_epi8(Lf);
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    qsizetype o = 0;
    for (qsizetype i = 0; i < whole; i += 64) {
        const __m512i block = _mm512_loadu_si512(in + i);
        const std::uint64_t crs = _mm512_cmpeq_epi8_mask(block, cr);
        const std::uint64_t lfs = _mm512_cmpeq_epi8_mask(block, lf);
        const std::uint64_t keep = ~(lfs & ((crs << 1) | std::uint64_t(afterCr)));
        afterCr = (crs >> 63) != 0;
        const __m512i converted = _mm512_mask_mov_epi8(block, crs, lf);
        _mm512_storeu_si512(out + o, _mm512_maskz_compress_epi8(keep, converted));
        if (breakOut) {
            // Where the line ends land among the kept bytes.
            const std::uint64_t ends = _pext_u64((crs | lfs) & keep, keep);
            const __m512i at = _mm512_add_epi32(lanes, _mm512_set1_epi32(int(base + o)));
            for (int quarter = 0; quarter < 4; ++quarter) {
                const auto marks = __mmask16(ends >> (16 * quarter));
                const __m512i offsets = _mm512_add_epi32(at, _mm512_set1_epi32(16 * quarter));
                _mm512_storeu_si512(breakOut, _mm512_maskz_compress_epi32(marks, offsets));
                breakOut += std::popcount(unsigned(marks));
            }
        }
        o += std::popcount(keep);
    }
    return o;
}

// toFile over whole 32-byte blocks: each byte is paired with a CR before it, and the
// pairs are packed in one step keeping the CR only before an LF. out needs 64 bytes of
// room at each block, which 2 * n bytes give.
BOOTPAD_WIDE_TARGET qsizetype toFileWide(const char *in, qsizetype whole, char *out)
{
    alignas(64) static constexpr std::array<char, 64> pairIndex = [] {
        std::array<char, 64> index{};
        for (int i = 0; i < 64; ++i)
            index[size_t(i)] = char(i / 2);
        return index;
    }();
    const __m512i pairs = _mm512_load_si512(pairIndex.data());
    const __m512i cr = _mm512_set1_epi8(Cr);
    const __m256i lf = _mm256_set1_epi8(Lf);
    constexpr std::uint64_t Even = 0x5555555555555555;
    qsizetype o = 0;
    for (qsizetype i = 0; i < whole; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        const std::uint32_t lfs = _mm256_cmpeq_epi8_mask(block, lf);
        // Only the low half's bytes are picked: the upper half of the cast is never read.
        const __m512i doubled = _mm512_maskz_permutexvar_epi8(
            ~std::uint64_t(0), pairs, _mm512_castsi256_si512(block));
        const __m512i withCr = _mm512_mask_mov_epi8(doubled, Even, cr);
        const std::uint64_t keep = ~Even | _pdep_u64(lfs, Even);
        _mm512_storeu_si512(out + o, _mm512_maskz_compress_epi8(keep, withCr));
        o += 32 + std::popcount(lfs);
    }
    return o;
}
#endif

#ifdef BOOTPAD_SSE2
// fromFile over whole blocks with plain SSE2: each block stored whole, or, with
// swallowed LFs, as the stretches between them, each over the tail of the one before.
qsizetype fromFileBlocks(const char *in, qsizetype n, qsizetype whole, char *out, bool &afterCr,
    BreakList *breaks, qsizetype base, bool inPlace)
{
    qsizetype o = 0;
    __m128i block = load(in);
    for (qsizetype i = 0; i < whole; i += 16) {
        // Loaded before this block's stores, which in place may reach into it.
        const __m128i next = i + 16 < whole ? load(in + i + 16) : _mm_setzero_si128();
        const BlockBreaks found = breaksIn(block, afterCr);
        const __m128i converted = crToLfIn(block);
        unsigned lineEnds = breaks ? found.lineEnds : 0;
        if (found.drop == 0) {
            store(out + o, converted);
            for (; lineEnds; lineEnds &= lineEnds - 1)
                breaks->push_back(std::uint32_t(base + o + std::countr_zero(lineEnds)));
            o += 16;
            block = next;
            continue;
        }
        // Into another buffer the stretches are loaded from the input itself, converted
        // again, while a whole block follows; otherwise from a copy, as stores in place
        // may have overwritten the input after them.
        alignas(16) char staged[32];
        const bool direct = !inPlace && i + 32 <= n;
        if (!direct)
            store(staged, converted);
        int from = 0;
        for (unsigned d = found.drop;; d &= d - 1) {
            const int end = d ? std::countr_zero(d) : 16;
            for (; lineEnds && std::countr_zero(lineEnds) < end; lineEnds &= lineEnds - 1)
                breaks->push_back(std::uint32_t(base + o + std::countr_zero(lineEnds) - from));
            store(out + o, direct ? crToLfIn(load(in + i + from)) : load(staged + from));
            o += end - from;
            from = end + 1;
            if (!d)
                break;
        }
        block = next;
    }
    return o;
}

// toFile over whole blocks with plain SSE2: each stretch up to a break stored whole,
// then CR LF over its tail.
qsizetype toFileBlocks(const char *in, qsizetype n, qsizetype whole, char *out)
{
    qsizetype o = 0;
    for (qsizetype i = 0; i < whole; i += 16) {
        const __m128i block = load(in + i);
        const unsigned lf = maskOf(block, Lf);
        if (lf == 0) {
            store(out + o, block);
            o += 16;
            continue;
        }
        // Loaded from the input itself while a whole block follows; the last block goes
        // through a copy, which a load may read past.
        alignas(16) char staged[32];
        const char *src = in + i;
        if (i + 32 > n) {
            store(staged, block);
            src = staged;
        }
        qsizetype from = 0;
        for (unsigned b = lf; b; b &= b - 1) {
            const int at = std::countr_zero(b);
            store(out + o, load(src + from));
            o += at - from;
            out[o++] = Cr;
            out[o++] = Lf;
            from = at + 1;
        }
        store(out + o, load(src + from));
        o += 16 - from;
    }
    return o;
}
#endif

// fromFile in 16-byte blocks and single bytes.
qsizetype fromFileNarrow(
    const char *in, qsizetype n, char *out, bool &afterCr, BreakList *breaks, qsizetype base)
{
    qsizetype whole = 0;
    qsizetype o = 0;
#ifdef BOOTPAD_SSE2
    // Blocks are stored whole, so a store may reach up to fifteen bytes past its block's
    // output. Working in place that is the next input block, which is therefore loaded
    // before the store; the bytes after the last whole block are saved first.
    whole = n / 16 * 16;
    char tail[16];
    if (n > whole)
        std::memcpy(tail, in + whole, size_t(n - whole));
    const char *rest = tail;
    if (whole > 0) {
#ifdef BOOTPAD_BYTE_SHUFFLE
        // The shuffle pays on the lines of mixed length of start-up files, where the
        // swallowed LFs of the plain blocks fall unpredictably; on long lines of even
        // length the plain blocks are faster.
        if (hasShuffle()) {
            // Room for a break at every byte, given back afterwards.
            const size_t had = breaks ? breaks->size() : 0;
            if (breaks)
                breaks->resize(had + size_t(whole) + 16);
            std::uint32_t *breakOut = breaks ? breaks->data() + had : nullptr;
            o = fromFileShuffled(in, whole, out, afterCr, breakOut, base);
            if (breaks)
                breaks->resize(size_t(breakOut - breaks->data()));
        } else
#endif
        {
            const bool inPlace = out < in + n && in < out + n + Slack;
            o = fromFileBlocks(in, n, whole, out, afterCr, breaks, base, inPlace);
        }
    }
#else
    const char *rest = in;
#endif
    for (qsizetype t = 0; t < n - whole; ++t) {
        const int w = fromFileByte(rest[t], out + o, afterCr);
        if (w && out[o] == Lf)
            noteBreak(breaks, base + o);
        o += w;
    }
    return o;
}

// toFile in 16-byte blocks and single bytes.
qsizetype toFileNarrow(const char *in, qsizetype n, char *out)
{
    qsizetype whole = 0;
    qsizetype o = 0;
#ifdef BOOTPAD_SSE2
    whole = n / 16 * 16;
#ifdef BOOTPAD_BYTE_SHUFFLE
    if (hasShuffle())
        o = toFileShuffled(in, whole, out);
    else
#endif
        o = toFileBlocks(in, n, whole, out);
#endif
    for (qsizetype i = whole; i < n; ++i) {
        if (in[i] == Lf)
            out[o++] = Cr;
        out[o++] = in[i];
    }
    return o;
}

} // namespace

qsizetype fromFile(
    const char *in, qsizetype n, char *out, bool &afterCr, BreakList *breaks, qsizetype base)
{
#ifdef BOOTPAD_WIDE_VECTORS
    if (n >= 64 && hasWideVectors()) {
        const qsizetype whole = n / 64 * 64;
        // Room for a break at every byte, given back afterwards.
        const size_t had = breaks ? breaks->size() : 0;
        if (breaks)
            breaks->resize(had + size_t(whole) + 16);
        std::uint32_t *breakOut = breaks ? breaks->data() + had : nullptr;
        const qsizetype o = fromFileWide(in, whole, out, afterCr, breakOut, base);
        if (breaks)
            breaks->resize(size_t(breakOut - breaks->data()));
        return o + fromFileNarrow(in + whole, n - whole, out + o, afterCr, breaks, base + o);
    }
#endif
    return fromFileNarrow(in, n, out, afterCr, breaks, base);
}

qsizetype toFile(const char *in, qsizetype n, char *out)
{
#ifdef BOOTPAD_WIDE_VECTORS
    if (n >= 32 && hasWideVectors()) {
        const qsizetype whole = n / 32 * 32;
        const qsizetype o = toFileWide(in, whole, out);
        return o + toFileNarrow(in + whole, n - whole, out + o);
    }
#endif
    return toFileNarrow(in, n, out);
}

void allowWideVectors(bool allow)
{
#ifdef BOOTPAD_WIDE_VECTORS
    wideAllowed = allow;
#else
    Q_UNUSED(allow);
#endif
}

void allowByteShuffle(bool allow)
{
#ifdef BOOTPAD_BYTE_SHUFFLE
    shuffleAllowed = allow;
#else
    Q_UNUSED(allow);
#endif
}

} // namespace LineBreaks
