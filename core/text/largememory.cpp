// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/largememory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace LargeMemory {

namespace {

// The first page boundary at or after data.
void *firstPage(void *data)
{
    const auto page = uintptr_t(::sysconf(_SC_PAGE_SIZE));
    return reinterpret_cast<void *>((reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1));
}

// The length of the whole pages from first up to data + bytes.
size_t pagesUpTo(void *first, void *data, qsizetype bytes)
{
    const auto page = uintptr_t(::sysconf(_SC_PAGE_SIZE));
    const auto end = (reinterpret_cast<uintptr_t>(data) + uintptr_t(bytes)) & ~(page - 1);
    const auto start = reinterpret_cast<uintptr_t>(first);
    return end > start ? end - start : 0;
}

} // namespace

bool largePagesOffered()
{
    // "always [madvise] never": the choice in brackets.
    static const bool offered = [] {
        std::FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
        if (!f)
            return false;
        char line[128] = {};
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        return read && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]"));
    }();
    return offered;
}

void adviseLargePages(void *data, qsizetype bytes)
{
    constexpr qsizetype Large = 1 << 20;
    if (bytes < Large)
        return;
        // Advice: a system without it simply faults the pages in as they are used.
#ifdef MADV_HUGEPAGE
    void *start = firstPage(data);
    if (const size_t length = pagesUpTo(start, data, bytes))
        ::madvise(start, length, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
#endif
}

void prepare(void *data, qsizetype bytes, qsizetype filled)
{
    constexpr qsizetype Large = 1 << 20;
    if (bytes < Large)
        return;
    adviseLargePages(data, bytes);
    // Advice as well: without it the pages fault in as they are used.
#ifdef MADV_POPULATE_WRITE
    void *start = firstPage(data);
    if (const size_t length = pagesUpTo(start, data, std::min(filled, bytes)))
        ::madvise(start, length, MADV_POPULATE_WRITE);
#endif
}

} // namespace LargeMemory
