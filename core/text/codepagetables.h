#pragma once

// One table per supported code page: the Unicode character of each byte value.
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
} // namespace codepagetables
