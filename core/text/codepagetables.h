// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One table per supported code page, ANSI then DOS: the Unicode character of each byte
// value.
namespace codepagetables {
extern const char16_t cp874[256];
extern const char16_t cp1250[256];
extern const char16_t cp1251[256];
extern const char16_t cp1252[256];
extern const char16_t cp1253[256];
extern const char16_t cp1254[256];
extern const char16_t cp1255[256];
extern const char16_t cp1256[256];
extern const char16_t cp1257[256];
extern const char16_t cp1258[256];
extern const char16_t cp437[256];
extern const char16_t cp720[256];
extern const char16_t cp737[256];
extern const char16_t cp775[256];
extern const char16_t cp850[256];
extern const char16_t cp852[256];
extern const char16_t cp857[256];
extern const char16_t cp862[256];
extern const char16_t cp866[256];
} // namespace codepagetables
