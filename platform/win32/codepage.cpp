/*
 * Converts between UTF-8 and UTF-16 through a decoder that reads one code point and an encoder
 * that writes one. Utf8ToUtf16 and CountUtf8Characters both walk the text with DecodeUtf8, so a
 * malformed byte becomes one U+FFFD and counts as one character. Utf16ToUtf8 pairs surrogates
 * itself and replaces unpaired ones before encoding. The Win32-shaped wrappers accept only CP_ACP
 * and CP_UTF8. They convert the whole input first, then report the size needed, copy the result,
 * or answer 0 for a buffer too small.
 */
#include "platform/win32/codepage.h"

#include <algorithm>
#include <cstring>

namespace zentrix::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[pos], advancing pos; malformed input yields U+FFFD and one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = Utf8SequenceLength(lead);
  // A length of 1 covers ASCII and every byte that cannot start a sequence (continuation bytes,
  // 0xC0, 0xC1, 0xF5 and above); only the ASCII case is returned as itself.
  if (length == 1) {
    ++pos;
    return lead < 0x80 ? lead : kReplacement;
  }
  // A sequence cut off by the end of the text skips only its lead byte, so each remaining
  // continuation byte later becomes its own U+FFFD.
  if (pos + length > text.size()) {
    ++pos;
    return kReplacement;
  }
  // 0x7F >> length keeps the payload bits of the lead byte. That is 5 bits for length 2, 4 for 3
  // and 3 for 4; for example 0xC3 & 0x1F = 0x03.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // kMinimum, indexed by length, rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  // Values above U+10FFFF and the surrogate range are rejected too. Each failure advances past the
  // lead byte only.
  if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return value;
}

void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t value = DecodeUtf8(text, pos);
    // A code point above the BMP becomes a surrogate pair. For U+1F600, 0x1F600 - 0x10000 =
    // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (value >= 0x10000) {
      value -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (value >> 10));
      out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
      out += static_cast<char16_t>(value);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    // A high surrogate is joined only with a low surrogate right after it: 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      unit = kReplacement;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

std::size_t CountUtf8Characters(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    DecodeUtf8(text, pos);
    ++count;
  }
  return count;
}

}  // namespace zentrix::win32

namespace {

bool IsUtf8CodePage(UINT codePage) {
  return codePage == CP_ACP || codePage == CP_UTF8;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, const char* source, int sourceLength, char16_t* dest,
                        int destSize) {
  if (!IsUtf8CodePage(codePage) || !source || sourceLength < -1 || destSize < 0) return 0;
  // With -1 the terminating zero is converted too, so the count answered includes it.
  std::size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
  std::u16string wide = zentrix::win32::Utf8ToUtf16(std::string_view(source, length));
  // A size of 0 answers the units needed and leaves dest alone.
  if (destSize == 0) return static_cast<int>(wide.size());
  if (!dest || wide.size() > static_cast<std::size_t>(destSize)) return 0;
  std::copy(wide.begin(), wide.end(), dest);
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* source, int sourceLength, char* dest,
                        int destSize, const char*, BOOL* usedDefault) {
  // usedDefault is never set TRUE here and defaultChar is unused: bad input becomes U+FFFD
  // instead.
  if (usedDefault) *usedDefault = FALSE;
  if (!IsUtf8CodePage(codePage) || !source || sourceLength < -1 || destSize < 0) return 0;
  std::size_t length = 0;
  if (sourceLength == -1) {
    while (source[length]) ++length;
    ++length;
  } else {
    length = static_cast<std::size_t>(sourceLength);
  }
  std::string narrow = zentrix::win32::Utf16ToUtf8(std::u16string_view(source, length));
  if (destSize == 0) return static_cast<int>(narrow.size());
  if (!dest || narrow.size() > static_cast<std::size_t>(destSize)) return 0;
  std::memcpy(dest, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}
