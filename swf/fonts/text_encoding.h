#pragma once
// The text conversions of the font code and the text tags. The system code page is UTF-8, so the
// "ANSI" side is UTF-8 too; a conversion still re-encodes, so malformed bytes come out as U+FFFD
// and what reaches a SWF string is always valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// System code page to UTF-8.
std::string AnsiToUtf8(std::string_view text);
// UTF-8 to the system code page.
std::string Utf8ToAnsi(std::string_view text);
// A name from a TrueType name table (UTF-16, big-endian) in the system code page; an odd last
// byte is ignored.
std::string SfntNameToAnsi(const uint8_t* bytes, std::size_t byteLength);
// UTF-16 code units to the system code page, and back.
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view text);
