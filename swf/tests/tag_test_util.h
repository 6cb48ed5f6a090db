#pragma once
// Helpers for tag tests: the record a tag holds, as bytes, with its buffer released.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/stream/tag_buffer.h"
#include "swf/tags/tag_base.h"

namespace swf_test {

using Bytes = std::vector<uint8_t>;

// The record (header and body) the tag holds; releases the buffer and resets the tag.
inline Bytes TakeRecord(TagBase& tag) {
  Bytes out(tag.GetRecord(), tag.GetRecord() + tag.GetTotalSize());
  FreeTagBuffer(tag.GetRecord());
  tag.TagBase::Reset();
  return out;
}

// Bits as text ("0 00010 ...", other characters ignored) to bytes, zero-padded to a whole byte.
inline Bytes Bits(const std::string& bits) {
  Bytes out;
  int n = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The body of DefineShape3 1: a square from (1, 1) to (101, 101) twips filled red at half alpha,
// as the writer makes it.
inline Bytes RedSquareShape3Body() {
  return Cat({{0x01, 0x00},
              Bits("01000 00000001 01100101 00000001 01100101"),
              {0x01, 0x00, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x11},
              Bits("001111 00010 00 00 0 1 0"
                   "11 0110 0 0 01100100"
                   "11 0110 0 1 01100100"
                   "11 0110 0 0 10011100"
                   "11 0110 0 1 10011100"
                   "000000")});
}

}  // namespace swf_test
