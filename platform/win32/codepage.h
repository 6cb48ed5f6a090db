#pragma once
// Code pages. The system code page (CP_ACP) is UTF-8 here, so every "ANSI" text is UTF-8;
// UTF-16 is held in char16_t. Invalid input never fails a conversion: a malformed UTF-8
// sequence or an unpaired surrogate becomes U+FFFD.
#include <string>
#include <string_view>

#include "platform/win32/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

namespace zentrix::win32 {

// UTF-8 to UTF-16; empty input gives an empty result.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; empty input gives an empty result.
std::string Utf16ToUtf8(std::u16string_view text);
// The number of characters (code points) of a UTF-8 text: malformed bytes count one each.
std::size_t CountUtf8Characters(std::string_view text);
// The length in bytes of the UTF-8 sequence that starts with this lead byte (1 for stray bytes).
std::size_t Utf8SequenceLength(unsigned char lead);

}  // namespace zentrix::win32

// Win32-shaped conversions for code that counts buffer sizes. codePage is CP_ACP or CP_UTF8
// (both UTF-8); any other code page answers 0. sourceLength -1 converts up to and including the
// terminating zero. A destination size of 0 answers the size needed; a too-small destination
// answers 0 and writes nothing.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, char16_t* dest,
                        int destSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* source, int sourceLength, char* dest,
                        int destSize, const char* defaultChar = nullptr, BOOL* usedDefault = nullptr);
