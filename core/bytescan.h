#pragma once

#include <QByteArrayView>

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Scans for every place of one byte value sixteen bytes at a time. Lines of a start-up
// file are short, so a call to memchr per line costs more than the scan itself.
namespace ByteScan {

// Calls found(offset) for every offset of byte in text, in increasing order.
template <class Found> void forEach(QByteArrayView text, char byte, Found found)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        auto mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        while (mask) {
            found(i + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == byte)
            found(i);
    }
}

// How many times byte stands in text.
inline qsizetype count(QByteArrayView text, char byte)
{
    qsizetype n = 0;
    forEach(text, byte, [&n](qsizetype) { ++n; });
    return n;
}

} // namespace ByteScan
