#include "core/text/linebreaks.h"

#include "core/text/simd.h"

#include <bit>
#include <cstring>

#ifdef BOOTPAD_SSE2
#include <emmintrin.h>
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

} // namespace

qsizetype fromFile(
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
        const bool inPlace = out < in + n && in < out + n + Slack;
        o = fromFileBlocks(in, n, whole, out, afterCr, breaks, base, inPlace);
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

qsizetype toFile(const char *in, qsizetype n, char *out)
{
    qsizetype whole = 0;
    qsizetype o = 0;
#ifdef BOOTPAD_SSE2
    whole = n / 16 * 16;
    o = toFileBlocks(in, n, whole, out);
#endif
    for (qsizetype i = whole; i < n; ++i) {
        if (in[i] == Lf)
            out[o++] = Cr;
        out[o++] = in[i];
    }
    return o;
}

} // namespace LineBreaks
