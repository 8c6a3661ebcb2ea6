// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

namespace LargeMemory {

// Makes a large, freshly allocated block ready for writing in one go: backed by 2 MiB
// pages where the system offers them, and faulted in by the kernel in a single call.
// Touching fresh memory a page at a time costs a fault per page, which on a virtual
// machine is most of the time it takes to fill the block. Small blocks are left alone.
// Only the first filled bytes are faulted in now; the rest is room for later.
void prepare(void *data, qsizetype bytes, qsizetype filled);
inline void prepare(void *data, qsizetype bytes)
{
    prepare(data, bytes, bytes);
}

// Whether the system backs memory advised for it with 2 MiB pages. Then fresh memory
// written in order costs one fault for each 2 MiB, and is better left to fault in as it
// is written, while the cleared page is still in the cache, than faulted in ahead.
bool largePagesOffered();

// Advises a large, freshly allocated block to be backed by 2 MiB pages, faulting nothing
// in. Small blocks are left alone.
void adviseLargePages(void *data, qsizetype bytes);

// Reserves room for count elements and prepares it as above.
template <class T> void reserve(std::vector<T> &v, size_t count)
{
    v.reserve(count);
    prepare(v.data(), qsizetype(v.capacity() * sizeof(T)), qsizetype(count * sizeof(T)));
}

} // namespace LargeMemory
