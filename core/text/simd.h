// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vector paths are taken where the compiler targets SSE2, unless the build asks for
// the plain loops alone (BOOTPAD_NO_SIMD), which is how those loops get tested.
#if defined(__SSE2__) && !defined(BOOTPAD_NO_SIMD)
#define BOOTPAD_SSE2 1
#endif
