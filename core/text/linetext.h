// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Leaves the elements a resize adds uninitialised, so that room can be made for values
// about to be written without clearing it first.
template <class T> struct NoInitAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = NoInitAllocator<U>;
    };
    NoInitAllocator() = default;
    template <class U> NoInitAllocator(const NoInitAllocator<U> &) noexcept { }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void *>(p)) U;
        else
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

// The offsets of the '\n' bytes of a text, in increasing order.
using BreakList = std::vector<std::uint32_t, NoInitAllocator<std::uint32_t>>;

// A text with '\n' between lines together with the offsets of those '\n' bytes, so that
// an editor can take it over without scanning it again.
struct LineText {
    QByteArray bytes;
    BreakList breaks;
};
