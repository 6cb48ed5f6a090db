/*
 * Converts text between UTF-8, the system code page and UTF-16 through the platform's UTF-16
 * conversions; even the UTF-8 to UTF-8 pair decodes to UTF-16 and encodes again.
 */
#include "swf/fonts/text_encoding.h"

#include "platform/win32/codepage.h"

std::string AnsiToUtf8(std::string_view text) {
  return zentrix::win32::Utf16ToUtf8(zentrix::win32::Utf8ToUtf16(text));
}

std::string Utf8ToAnsi(std::string_view text) {
  return zentrix::win32::Utf16ToUtf8(zentrix::win32::Utf8ToUtf16(text));
}

std::string SfntNameToAnsi(const uint8_t* bytes, std::size_t byteLength) {
  std::u16string units;
  units.reserve(byteLength / 2);
  // Each byte pair forms one code unit, high byte first: 0x00 0x41 gives U+0041.
  for (std::size_t i = 0; i + 1 < byteLength; i += 2) {
    units.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
  }
  return zentrix::win32::Utf16ToUtf8(units);
}

std::string Utf16ToAnsi(std::u16string_view text) {
  return zentrix::win32::Utf16ToUtf8(text);
}

std::u16string AnsiToUtf16(std::string_view text) {
  return zentrix::win32::Utf8ToUtf16(text);
}
