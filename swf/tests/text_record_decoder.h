/*
 * Reads a DefineText or DefineText2 body back with the bit-stream readers: character id, bounds, a
 * discarded matrix, the glyph and advance bit widths, then text records until a zero flags byte or
 * an overrun. Each record reads only the fields its flags mark: font id, colour, x, y, height,
 * then a count byte and that many index/advance pairs. Afterwards it expects no bytes left over,
 * so surplus data fails the calling test. The tag overload reads a tag's body directly.
 */
#pragma once
// Decodes a DefineText/DefineText2 body into its text records, glyph by glyph, for tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "swf/model/records.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/tag_base.h"

namespace swf_test {

// Flag bits as read below: 8 is font id plus height, 4 is colour, 1 is x, 2 is y.
struct DecodedRecord {
  uint8_t flags = 0;
  uint16_t fontId = 0;
  SWFMovieData::RGBA color;
  int16_t x = 0, y = 0;
  uint16_t height = 0;
  std::vector<std::pair<uint32_t, int32_t>> glyphs;  // index, advance
};

struct Decoded {
  uint16_t id = 0;
  SWFMovieData::Rect bounds;
  int glyphBits = 0, advanceBits = 0;
  std::vector<DecodedRecord> records;
  // This is true only when a zero flags byte ended the list; it stays false if the stream ran out
  // first.
  bool endFlag = false;
};

// version 1: DefineText (RGB colours), 2: DefineText2 (RGBA).
inline Decoded Decode(const uint8_t* body, uint32_t length, int version) {
  Decoded d;
  CBitStream s;
  BitStreamOpen(s, const_cast<uint8_t*>(body), length);
  d.id = BitStreamReadU16(s);
  ReadRect(s, d.bounds);
  SWFMovieData::Matrix m;
  ReadMatrix(s, m);
  // The rectangle and matrix are bit-packed, so the byte reads need a byte boundary.
  BitStreamAlignRead(s);
  d.glyphBits = BitStreamReadU8(s);
  d.advanceBits = BitStreamReadU8(s);
  for (;;) {
    // Glyph entries are bit-packed, so every record starts on a fresh byte.
    BitStreamAlignRead(s);
    const uint8_t flags = BitStreamReadU8(s);
    // This check comes before the zero test, so a body that ends without its end byte stops the
    // loop instead of producing a record from past the end.
    if (BitStreamOverrun(s)) break;
    if (flags == 0) {
      d.endFlag = true;
      break;
    }
    DecodedRecord r;
    r.flags = flags;
    if (flags & 8) r.fontId = BitStreamReadU16(s);
    if (flags & 4) {
      r.color.red = BitStreamReadU8(s);
      r.color.green = BitStreamReadU8(s);
      r.color.blue = BitStreamReadU8(s);
      // Version 1 leaves alpha at the RGBA default, which the DefineText test expects to read back
      // as 255.
      if (version == 2) r.color.alpha = BitStreamReadU8(s);
    }
    if (flags & 1) r.x = static_cast<int16_t>(BitStreamReadU16(s));
    if (flags & 2) r.y = static_cast<int16_t>(BitStreamReadU16(s));
    if (flags & 8) r.height = BitStreamReadU16(s);
    // The count is a single byte, so a record holds at most 255 glyphs.
    const uint8_t n = BitStreamReadU8(s);
    for (int i = 0; i < n; ++i) {
      // The index is read unsigned and the advance is read signed, each at its own width.
      const uint32_t index = BitStreamReadBits(s, d.glyphBits);
      r.glyphs.emplace_back(index, BitStreamReadSignedBits(s, d.advanceBits));
    }
    d.records.push_back(r);
  }
  EXPECT_EQ(BitStreamBytesLeft(s), 0u);
  return d;
}

inline Decoded Decode(const TagBase& tag, int version) {
  return Decode(tag.GetTagData(), tag.GetBodyLength(), version);
}

}  // namespace swf_test
