#pragma once
// Files that fill one of a definition's lists (the fonts a text names, the bitmaps a shape's fills
// name, the characters a button's records name, a video's key frames, a font's codes) with n
// entries and then name its far end n times: what a reader finds in such a list by walking it
// costs the square of the file. Every pattern keeps 8n within what the format holds (16-bit ids,
// counts and frame numbers).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/tests/reader_growth_cases.h"

namespace reader_lookup {

using reader_test::Bytes;
using reader_test::PutU16;
using reader_test::PutU32;

// A DefineFont2 of the given codes, without glyph shapes or layout; wide offsets and codes, so
// that a font may hold every code the format can name.
inline Bytes DefineFont2(uint16_t id, const std::vector<uint16_t>& codes) {
  Bytes body;
  PutU16(body, id);
  body.push_back(0x08 | 0x04);  // wide offsets, wide codes
  body.push_back(0);            // language
  body.push_back(1);
  body.push_back('f');
  const uint32_t glyphs = static_cast<uint32_t>(codes.size());
  PutU16(body, glyphs);
  const uint32_t table = 4 * (glyphs + 1);
  for (uint32_t i = 0; i <= glyphs; ++i)
    PutU32(body, table);  // every glyph empty; the last is the code table
  for (uint16_t code : codes) PutU16(body, code);
  return reader_test::TagRecordBytes(48, body, true);
}

// n fonts of one glyph each, then one DefineText2 whose records name each of them once and then
// the last one n times more.
inline Bytes TextNamingItsLastFont(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i)
    reader_growth::Append(tags, DefineFont2(static_cast<uint16_t>(1 + i), {'a'}));
  Bytes body;
  PutU16(body, static_cast<uint16_t>(n + 1));
  body.push_back(0);  // RECT of 0-bit fields
  body.push_back(0);  // MATRIX: no scale or rotation, 0-bit translation
  body.push_back(1);  // glyph bits
  body.push_back(1);  // advance bits
  for (size_t i = 0; i < 2 * n; ++i) {
    body.push_back(0x88);  // text record with a font
    PutU16(body, static_cast<uint16_t>(i < n ? 1 + i : n));
    PutU16(body, 240);  // height
    body.push_back(0);  // no glyphs
  }
  body.push_back(0);  // end of records
  reader_growth::Append(tags, reader_test::TagRecordBytes(33, body, true));
  return reader_growth::File(tags);
}

// One font of n codes, then n edit texts that name it.
inline Bytes EditTextsOfOneLargeFont(size_t n) {
  std::vector<uint16_t> codes(n);
  for (size_t i = 0; i < n; ++i) codes[i] = static_cast<uint16_t>(0x4E00 + i);  // three UTF-8 bytes each
  Bytes tags = DefineFont2(1, codes);
  for (size_t i = 0; i < n; ++i) {
    Bytes body;
    PutU16(body, static_cast<uint16_t>(2 + i));
    body.push_back(0);     // RECT
    body.push_back(0x01);  // flags, high byte first: HasFont
    body.push_back(0x00);
    PutU16(body, 1);    // the font
    PutU16(body, 240);  // height
    body.push_back(0);  // variable name ""
    reader_growth::Append(tags, reader_test::TagRecordBytes(37, body));
  }
  return reader_growth::File(tags);
}

// A bitmap fill style (clipped) of a shape: type, bitmap id, an identity MATRIX.
inline void PutBitmapFill(Bytes& out, uint16_t bitmap) {
  out.push_back(0x41);
  PutU16(out, bitmap);
  out.push_back(0);  // MATRIX without scale or rotation, 0-bit translation
}

// The ids of 2n entries: n distinct ones, then the last of them n times.
inline uint16_t DistinctThenLast(size_t i, size_t n) {
  return static_cast<uint16_t>(1 + std::min(i, n - 1) % 0xFFFE);  // ids 1 to 65,534
}

// One DefineShape3 whose fill styles name n distinct bitmaps and then the last one n times, in
// arrays of at most 65,535 (the first, then arrays of new styles).
inline Bytes ShapeNamingItsLastBitmap(size_t n) {
  Bytes body;
  PutU16(body, 1);
  body.push_back(0);  // RECT
  for (size_t at = 0; at < 2 * n;) {
    const size_t count = std::min<size_t>(2 * n - at, 0xFFFF);
    if (at > 0) body.push_back(0x10 << 2);  // a style-change record of new styles (6 bits), aligned
    body.push_back(0xFF);
    PutU16(body, static_cast<uint32_t>(count));
    for (size_t i = at; i < at + count; ++i) PutBitmapFill(body, DistinctThenLast(i, n));
    body.push_back(0);  // no line styles
    body.push_back(0);  // fill and line bits
    at += count;
  }
  body.push_back(0);  // end of shape
  return reader_growth::File(reader_test::TagRecordBytes(32, body, true));
}

// One DefineMorphShape whose fill style array names n distinct bitmaps and then the last one n
// times (both ends of each fill name the same bitmap).
inline Bytes MorphNamingItsLastBitmap(size_t n) {
  const size_t count = std::min<size_t>(2 * n, 0xFFFF);  // one array: past 32,767 the repeats stop growing
  Bytes styles;
  styles.push_back(0xFF);
  PutU16(styles, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    PutBitmapFill(styles, DistinctThenLast(i, n));
    styles.push_back(0);  // the end MATRIX
  }
  styles.push_back(0);  // no line styles
  styles.push_back(0);  // start edges: fill and line bits
  styles.push_back(0);  // end of the start edges
  Bytes body;
  PutU16(body, 1);
  body.push_back(0);                                   // start RECT
  body.push_back(0);                                   // end RECT
  PutU32(body, static_cast<uint32_t>(styles.size()));  // the end edges follow the styles and start edges
  body.insert(body.end(), styles.begin(), styles.end());
  body.push_back(0);  // end edges: fill and line bits
  body.push_back(0);  // end of the end edges
  return reader_growth::File(reader_test::TagRecordBytes(46, body, true));
}

// One DefineButton2 whose records name n distinct characters and then the last one n times.
inline Bytes ButtonNamingItsLastCharacter(size_t n) {
  Bytes body;
  PutU16(body, 1);
  body.push_back(0);  // not tracked as a menu
  PutU16(body, 0);    // no actions
  for (size_t i = 0; i < 2 * n; ++i) {
    body.push_back(0x01);  // up state
    PutU16(body, DistinctThenLast(i, n));
    PutU16(body, 1);    // depth
    body.push_back(0);  // MATRIX
    body.push_back(0);  // CXFORMWITHALPHA: no terms
  }
  body.push_back(0);  // end of records
  return reader_growth::File(reader_test::TagRecordBytes(34, body, true));
}

// A video stream and n key frames, the last frame number first.
inline Bytes KeyFramesInDescendingOrder(size_t n) {
  Bytes stream;
  PutU16(stream, 1);
  PutU16(stream, static_cast<uint32_t>(n));
  PutU16(stream, 16);  // width
  PutU16(stream, 16);  // height
  stream.push_back(0);
  stream.push_back(2);  // Sorenson H.263
  Bytes tags = reader_test::TagRecordBytes(60, stream);
  for (size_t i = 0; i < n; ++i) {
    Bytes frame;
    PutU16(frame, 1);
    PutU16(frame, static_cast<uint32_t>((n - 1 - i) & 0xFFFF));  // past 65,536 frames, numbers come again
    frame.insert(frame.end(), 9, 0);  // a picture of the smallest size whose type is a key frame
    reader_growth::Append(tags, reader_test::TagRecordBytes(61, frame));
  }
  return reader_growth::File(tags);
}

// A sprite whose placements name n characters that no definition gives, in a library of 2n + 2
// places (a shape at the last), placed on the main timeline. Past 32,766 the ids and places stop
// growing.
inline Bytes SpriteNamingMissingCharacters(size_t n) {
  const size_t missing = std::min<size_t>(n, 0x7FFE);
  const auto spriteId = static_cast<uint16_t>(2 * missing + 1);
  const auto shapeId = static_cast<uint16_t>(2 * missing + 2);
  Bytes shape;
  PutU16(shape, shapeId);
  shape.push_back(0);  // RECT
  shape.push_back(0);  // no fill styles
  shape.push_back(0);  // no line styles
  shape.push_back(0);  // fill and line bits
  shape.push_back(0);  // end of shape
  Bytes tags = reader_test::TagRecordBytes(2, shape);
  Bytes timeline;
  for (size_t i = 0; i < n; ++i)
    reader_growth::Append(
        timeline, reader_growth::PlaceNew(reader_growth::Depth(i), static_cast<uint16_t>(1 + i % missing)));
  reader_growth::Append(timeline, reader_test::ShowFrame());
  reader_growth::Append(tags, reader_growth::DefineSprite(spriteId, timeline));
  reader_growth::Append(tags, reader_growth::PlaceNew(1, spriteId));
  reader_growth::Append(tags, reader_test::ShowFrame());
  return reader_growth::File(tags);
}

}  // namespace reader_lookup
