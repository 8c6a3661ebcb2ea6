// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/simd.h"

#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#ifdef BOOTPAD_SSE2
#include <emmintrin.h>
#endif

// Scans for the places of byte values sixteen bytes at a time. Lines of a start-up
// file are short, so a call to memchr per line costs more than the scan itself.
namespace ByteScan {

// Calls found(offset) for every offset of byte in text, in increasing order.
template <class Found> void forEach(QByteArrayView text, char byte, Found found)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef BOOTPAD_SSE2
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

// The first place at or after from (the last at or before from, for lastIndexOfAny)
// holding any of up to 16 byte values, or -1.
inline qsizetype indexOfAny(QByteArrayView text, qsizetype from, std::span<const char> bytes)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#ifdef BOOTPAD_SSE2
    __m128i wanted[16];
    const size_t count = std::min<size_t>(bytes.size(), 16);
    for (size_t k = 0; k < count; ++k)
        wanted[k] = _mm_set1_epi8(bytes[k]);
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        __m128i any = _mm_setzero_si128();
        for (size_t k = 0; k < count; ++k)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(block, wanted[k]));
        if (const auto mask = unsigned(_mm_movemask_epi8(any)))
            return i + std::countr_zero(mask);
    }
#endif
    for (; i < size; ++i) {
        if (std::find(bytes.begin(), bytes.end(), data[i]) != bytes.end())
            return i;
    }
    return -1;
}

inline qsizetype lastIndexOfAny(QByteArrayView text, qsizetype from, std::span<const char> bytes)
{
    const char *data = text.data();
    qsizetype i = std::min<qsizetype>(from, text.size() - 1);
#ifdef BOOTPAD_SSE2
    __m128i wanted[16];
    const size_t count = std::min<size_t>(bytes.size(), 16);
    for (size_t k = 0; k < count; ++k)
        wanted[k] = _mm_set1_epi8(bytes[k]);
    for (; i >= 15; i -= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i - 15));
        __m128i any = _mm_setzero_si128();
        for (size_t k = 0; k < count; ++k)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(block, wanted[k]));
        if (const auto mask = unsigned(_mm_movemask_epi8(any)))
            return i - 15 + (31 - std::countl_zero(mask));
    }
#endif
    for (; i >= 0; --i) {
        if (std::find(bytes.begin(), bytes.end(), data[i]) != bytes.end())
            return i;
    }
    return -1;
}

// How many times byte stands in text.
inline qsizetype count(QByteArrayView text, char byte)
{
    qsizetype n = 0;
    forEach(text, byte, [&n](qsizetype) { ++n; });
    return n;
}

} // namespace ByteScan
