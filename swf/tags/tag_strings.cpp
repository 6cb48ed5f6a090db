/*
 * Writes and reads NUL-terminated strings at byte-aligned positions in tag bodies.
 */
#include "swf/tags/tag_strings.h"

#include <cstring>

uint32_t Utf8StringSize(const CString& text) {
  return static_cast<uint32_t>(std::strlen(text.GetString())) + 1;
}

int WriteUtf8String(CBitStream& s, const CString& text) {
  BitStreamAlignWrite(s);
  return BitStreamWriteBytes(s, text.GetString(), Utf8StringSize(text));
}

int ReadTagString(CBitStream& s, CString& text) {
  BitStreamAlignRead(s);
  const uint8_t* p = BitStreamBytePointer(s);
  uint32_t left = BitStreamBytesLeft(s);
  const void* nul = p ? std::memchr(p, 0, left) : nullptr;
  // Without a NUL in the bytes left, the text is emptied and the stream is pushed one byte past
  // its end, so callers see the overrun.
  if (!nul) {
    text.Empty();
    BitStreamSkipBytes(s, left + 1);  // sets overrun
    return 0;
  }
  uint32_t n = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - p);
  text = CString(reinterpret_cast<const char*>(p), static_cast<int>(n));
  // Skips n + 1 bytes, so "ab" and its NUL take three.
  BitStreamSkipBytes(s, n + 1);
  return 1;
}
