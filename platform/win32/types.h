#pragma once
// The Windows scalar types and a few constants under the names the system's code uses.
// Widths follow the 32-bit Windows data model: LONG and DWORD are 32 bits even on x86-64 Linux.
#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = long long;  // not int64_t (long here): `long` stays unarchivable
using ULONGLONG = unsigned long long;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using BOOL = int;
using HRESULT = std::int32_t;
using WCHAR = char16_t;  // UTF-16 unit; never wchar_t (32 bits here)
using LPCSTR = const char*;
using LPSTR = char*;
using LPCTSTR = const char*;
using LPTSTR = char*;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A kernel object (event, thread, module): an opaque handle; null means none.
using HANDLE = void*;
using HMODULE = void*;
using HINSTANCE = void*;

// A window: an opaque handle; platform/ui delivers posted messages to registered handles.
struct HWND__;
using HWND = HWND__*;

// Symbols whose identity must match on both sides of the libravlin.so boundary
// (exception classes thrown across it) carry this mark.
#define ZX_EXPORT __attribute__((visibility("default")))

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD MAX_PATH = 260;

inline WORD LOWORD(DWORD value) {
  return static_cast<WORD>(value & 0xFFFF);
}
inline WORD HIWORD(DWORD value) {
  return static_cast<WORD>(value >> 16);
}
inline BYTE LOBYTE(WORD value) {
  return static_cast<BYTE>(value & 0xFF);
}
inline BYTE HIBYTE(WORD value) {
  return static_cast<BYTE>(value >> 8);
}
inline DWORD MAKELONG(WORD low, WORD high) {
  return DWORD(low) | (DWORD(high) << 16);
}
inline WORD MAKEWORD(BYTE low, BYTE high) {
  return WORD(low | (high << 8));
}
