#pragma once
// Files that repeat one record kind or pattern n times, for the reader's growth check and its
// bench: each pattern is what a file can repeat to make the reader's work grow faster than the
// file. Every pattern keeps 8n within what the format holds (16-bit depths and character ids).
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "swf/tests/reader_fixtures.h"

namespace reader_growth {

using reader_test::Bytes;
using reader_test::PutU16;

struct Pattern {
  std::string name;
  size_t n;  // the check's smaller size (under the sanitizers); the bench scales it
  Bytes (*make)(size_t n);
};

inline void Append(Bytes& out, const Bytes& tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

// A file of the header and the given tags, then End; frame count 1 whatever the body holds.
inline Bytes File(const Bytes& tags, bool compressed = false) {
  Bytes body = tags;
  Append(body, reader_test::End());
  return reader_test::SwfFileBytes({body}, compressed);
}

inline Bytes PlaceNew(uint16_t depth, uint16_t character, const std::string& name = {}) {
  reader_test::Place2 p;
  p.depth = depth;
  p.characterId = character;
  p.name = name;
  return reader_test::PlaceObject2(p);
}

inline uint16_t Depth(size_t i) {
  return static_cast<uint16_t>(1 + i % 0xFFFE);
}

// The display layers' order was once a search tree whose priorities came from this fixed
// xorshift seed, one number per new depth: depths that arrive in the order of those numbers made
// it a chain. The order is kept as the worst one known for such a structure.
inline constexpr uint32_t kDisplayOrderSeed = 2463534242u;

inline std::vector<uint16_t> DepthsInSeedOrder(size_t n) {
  std::vector<uint32_t> priority(n);
  uint32_t seed = kDisplayOrderSeed;
  for (uint32_t& p : priority) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    p = seed;
  }
  std::vector<size_t> rank(n);
  std::iota(rank.begin(), rank.end(), size_t{0});
  std::sort(rank.begin(), rank.end(), [&](size_t a, size_t b) { return priority[a] < priority[b]; });
  std::vector<uint16_t> depths(n);
  for (size_t r = 0; r < n; ++r) depths[rank[r]] = static_cast<uint16_t>(r + 1);
  return depths;
}

// n placements of n characters, each at a depth of its own, in one frame.
inline Bytes PlacementsInOneFrame(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, PlaceNew(Depth(i), static_cast<uint16_t>(1 + i % 0xFFFE)));
  Append(tags, reader_test::ShowFrame());
  return File(tags);
}

// n depths in the worst order known for the display layers' order.
inline Bytes DepthsInWorstOrder(size_t n) {
  Bytes tags;
  for (uint16_t depth : DepthsInSeedOrder(n)) Append(tags, PlaceNew(depth, 1));
  Append(tags, reader_test::ShowFrame());
  return File(tags);
}

inline Bytes StartSound(uint16_t sound) {
  Bytes body;
  PutU16(body, sound);
  body.push_back(0);  // no sound-info fields
  return reader_test::TagRecordBytes(15, body);
}

// n layers and n event sounds in one frame.
inline Bytes EventSoundsInOneFrame(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, PlaceNew(Depth(i), 1));
  for (size_t i = 0; i < n; ++i) Append(tags, StartSound(1));
  Append(tags, reader_test::ShowFrame());
  return File(tags);
}

// n event sounds, each in a frame of its own, over n layers placed in the first.
inline Bytes EventSoundsOverManyLayers(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, PlaceNew(Depth(i), 1));
  for (size_t i = 0; i < n; ++i) {
    Append(tags, StartSound(1));
    Append(tags, reader_test::ShowFrame());
  }
  return File(tags);
}

// n labels in one frame.
inline Bytes LabelsInOneFrame(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, reader_test::FrameLabel("l" + std::to_string(i)));
  Append(tags, reader_test::ShowFrame());
  return File(tags);
}

inline Bytes SoundStreamHead() {
  return reader_test::TagRecordBytes(18, {0x02, 0x22, 0x00, 0x00});
}

// n stream heads in one frame.
inline Bytes StreamHeadsInOneFrame(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, SoundStreamHead());
  Append(tags, reader_test::ShowFrame());
  return File(tags);
}

// A stream of n MP3 frames (MPEG-1 Layer III, 128 kbps, 44.1 kHz, mono; silent bodies), one block
// a frame: the read takes the segment's format from the frame headers.
inline Bytes StreamBlocksOfMp3Frames(size_t n) {
  Bytes tags;
  Append(tags, reader_test::TagRecordBytes(18, {0x0E, 0x2E, 0x80, 0x04, 0x00, 0x00}));
  Bytes block = {0x80, 0x04, 0x00, 0x00, 0xFF, 0xFB, 0x90, 0xC0};
  block.resize(4 + 417);
  for (size_t i = 0; i < n; ++i) {
    Append(tags, reader_test::TagRecordBytes(19, block, true));
    Append(tags, reader_test::ShowFrame());
  }
  return File(tags);
}

// A DefineSound of n MP3 frames (as above) in a compressed file: the read takes the sound's format
// from the frame headers and leaves the peaks, whose decode would cost what the frames play.
inline Bytes DefineSoundOfMp3Frames(size_t n) {
  Bytes body = {1, 0, 0x2E};
  reader_test::PutU32(body, static_cast<uint32_t>(n * 1152));
  PutU16(body, 0);
  Bytes frame = {0xFF, 0xFB, 0x90, 0xC0};
  frame.resize(417);
  for (size_t i = 0; i < n; ++i) Append(body, frame);
  return File(reader_test::TagRecordBytes(14, body, true), true);
}

// A DefineSound of character id `id` with the format byte, sample count and data; MP3 data gets its
// seek samples (0) in front.
inline Bytes DefineSound(uint16_t id, uint8_t formatByte, uint32_t samples, const Bytes& data) {
  Bytes body;
  PutU16(body, id);
  body.push_back(formatByte);
  reader_test::PutU32(body, samples);
  if (formatByte >> 4 == 2) PutU16(body, 0);
  Append(body, data);
  return reader_test::TagRecordBytes(14, body, true);
}

// n event sounds of the format byte, sample count and data, one DefineSound a sound.
inline Bytes EventSoundTags(size_t n, uint8_t formatByte, uint32_t samples, const Bytes& data) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i)
    Append(tags, DefineSound(static_cast<uint16_t>(1 + i % 0xFFFE), formatByte, samples, data));
  return tags;
}

// n small event sounds of two MP3 frames each (as above): the read takes each sound's format from
// its frame headers.
inline Bytes Mp3EventSoundTags(size_t n) {
  Bytes frames = {0xFF, 0xFB, 0x90, 0xC0};
  frames.resize(417);
  Append(frames, Bytes(frames));
  return EventSoundTags(n, 0x2E, 2 * 1152, frames);
}

// n event sounds of 1,000 bytes of 16-bit little-endian mono samples each: the read makes each a
// WAV image.
inline Bytes RawEventSoundTags(size_t n) {
  return EventSoundTags(n, 0x3E, 500, Bytes(1000, 0));
}

// n event sounds of 1,000 bytes of 2-bit ADPCM each (mono, silent), whose WAV images of 16-bit
// samples hold about eight times their data.
inline Bytes AdpcmEventSoundTags(size_t n) {
  return EventSoundTags(n, 0x1E, 3980, Bytes(1000, 0));
}

// A stream head, then n blocks of one byte of data, each after a frame without a block: every block
// starts a stream segment of its own.
inline Bytes StreamSegmentTags(size_t n) {
  Bytes tags = SoundStreamHead();
  for (size_t i = 0; i < n; ++i) {
    Append(tags, reader_test::TagRecordBytes(19, {0, 0, 0, 0, 0xFF}));
    Append(tags, reader_test::ShowFrame());
    Append(tags, reader_test::ShowFrame());
  }
  return tags;
}

// n named elements, each placed again at its depth in the same frame (the first is replaced).
inline Bytes NamedElementsPlacedAgain(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "e" + std::to_string(i);
    Append(tags, PlaceNew(Depth(i), 1, name));
    Append(tags, PlaceNew(Depth(i), 1, name));
  }
  Append(tags, reader_test::ShowFrame());
  return File(tags);
}

// One depth placed and removed in each of n frames.
inline Bytes RemovalsAtOneDepth(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Append(tags, PlaceNew(1, 1, "e"));
    Append(tags, reader_test::ShowFrame());
    Append(tags, reader_test::RemoveObject2(1));
    Append(tags, reader_test::ShowFrame());
  }
  return File(tags);
}

inline Bytes DefineSprite(uint16_t id, const Bytes& timeline) {
  Bytes body;
  PutU16(body, id);
  PutU16(body, 1);
  body.insert(body.end(), timeline.begin(), timeline.end());
  Append(body, reader_test::End());
  return reader_test::TagRecordBytes(39, body, true);
}

// n sprites, each with a named element, a label and an event sound, kept; and between them one
// sprite id defined again n times.
inline Bytes SpriteRedefinitions(size_t n) {
  Bytes timeline = PlaceNew(1, 1, "s");
  Append(timeline, reader_test::FrameLabel("f"));
  Append(timeline, StartSound(1));
  Append(timeline, reader_test::ShowFrame());
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Append(tags, DefineSprite(static_cast<uint16_t>(2 + i % 0xFFF0), timeline));
    Append(tags, DefineSprite(1, timeline));
  }
  return File(tags);
}

// One shape of n distinct style changes (each names both fills by 15-bit indices).
inline Bytes ShapeStyleChanges(size_t n) {
  Bytes body;
  PutU16(body, 1);
  uint8_t buffer[64] = {};
  {
    CBitStream s;
    BitStreamOpen(s, buffer, sizeof buffer);
    WriteRect(s, SWFMovieData::Rect{0, 100, 0, 100});
    BitStreamAlignWrite(s);
    body.insert(body.end(), buffer, buffer + BitStreamByteCount(s));
  }
  body.push_back(0);  // no fill styles
  body.push_back(0);  // no line styles
  std::vector<uint8_t> records((n * 36 + 8 + 6) / 8 + 8, 0);
  CBitStream s;
  BitStreamOpen(s, records.data(), static_cast<uint32_t>(records.size()));
  BitStreamWriteBits(s, 15, 4);  // fill bits
  BitStreamWriteBits(s, 0, 4);   // line bits
  for (size_t i = 0; i < n; ++i) {
    BitStreamWriteBits(s, 0x06, 6);  // style change: fill 0 and fill 1
    BitStreamWriteBits(s, static_cast<uint32_t>(1 + i % 0x7FFE), 15);
    BitStreamWriteBits(s, static_cast<uint32_t>(1 + i / 0x7FFE), 15);
  }
  BitStreamWriteBits(s, 0, 6);  // end of shape
  BitStreamAlignWrite(s);
  body.insert(body.end(), records.begin(), records.begin() + BitStreamByteCount(s));
  return File(reader_test::TagRecordBytes(2, body, true));
}

// n edit texts, each naming a font that the file does not define.
inline Bytes EditTextsWithFont(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Bytes body;
    PutU16(body, static_cast<uint16_t>(1 + i % 0xFFF0));
    body.push_back(0);     // a RECT of 0-bit fields
    body.push_back(0x01);  // flags, high byte first: HasFont
    body.push_back(0x00);
    PutU16(body, 0xFFFE);  // font id
    PutU16(body, 240);     // font height
    body.push_back(0);     // variable name ""
    Append(tags, reader_test::TagRecordBytes(37, body));
  }
  return File(tags);
}

// n static texts, each with a text record naming a font that the file does not define.
inline Bytes StaticTextsWithFont(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Bytes body;
    PutU16(body, static_cast<uint16_t>(1 + i % 0xFFF0));
    body.push_back(0);     // RECT
    body.push_back(0);     // MATRIX without scale or rotation, 0-bit translation
    body.push_back(8);     // glyph bits
    body.push_back(8);     // advance bits
    body.push_back(0x88);  // text record: has font
    PutU16(body, 0xFFFE);
    PutU16(body, 240);
    body.push_back(0);
    body.push_back(0);  // end of records
    Append(tags, reader_test::TagRecordBytes(11, body));
  }
  return File(tags);
}

// n font infos, each for a font that the file does not define.
inline Bytes FontInfos(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Bytes body;
    PutU16(body, 0xFFFE);
    body.push_back(1);
    body.push_back('a');
    body.push_back(0);  // flags
    Append(tags, reader_test::TagRecordBytes(13, body));
    // Library entries for the next look-up to pass over.
    Append(tags, DefineSprite(static_cast<uint16_t>(1 + i % 0xFFF0), {}));
  }
  return File(tags);
}

// n sprites whose body holds only the sprite id and frame count (no End).
inline Bytes BareSpriteTags(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    Bytes body;
    PutU16(body, static_cast<uint16_t>(1 + i % 0xFFF0));
    PutU16(body, 1);
    Append(tags, reader_test::TagRecordBytes(39, body));
  }
  return tags;
}
inline Bytes BareSprites(size_t n) {
  return File(BareSpriteTags(n));
}

// n sprites whose body is End alone.
inline Bytes EndOnlySpriteTags(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, DefineSprite(static_cast<uint16_t>(1 + i % 0xFFF0), {}));
  return tags;
}
inline Bytes EndOnlySprites(size_t n) {
  return File(EndOnlySpriteTags(n));
}

// n sprites, each placing a mask at the deepest depth and an element under it.
inline Bytes DeepPlacementSpriteTags(size_t n) {
  reader_test::Place2 mask;
  mask.depth = 0xFFFE;
  mask.characterId = 1;
  mask.clipDepth = 0xFFFF;
  Bytes timeline = reader_test::PlaceObject2(mask);
  Append(timeline, PlaceNew(0xFFFF, 1));
  Append(timeline, reader_test::ShowFrame());
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, DefineSprite(static_cast<uint16_t>(2 + i % 0xFFF0), timeline));
  return tags;
}
inline Bytes DeepPlacementSprites(size_t n) {
  return File(DeepPlacementSpriteTags(n));
}

// A font of one glyph (id 1) with a long name, then one static text of n two-byte glyph records:
// glyph and advance fields of 0 bits, 255 glyphs each.
inline Bytes GlyphRecordTags(size_t n) {
  Bytes font;
  PutU16(font, 1);
  font.push_back(0);  // flags: no layout, narrow offsets and codes
  font.push_back(0);  // language
  const std::string name(200, 'F');
  font.push_back(static_cast<uint8_t>(name.size()));
  font.insert(font.end(), name.begin(), name.end());
  PutU16(font, 1);       // glyphs
  PutU16(font, 4);       // glyph 0 after the offset table
  PutU16(font, 6);       // code table after the glyph
  font.push_back(0x10);  // glyph: one fill bit, no line bits
  font.push_back(0x00);  // end of shape
  font.push_back('A');   // code table
  Bytes text;
  PutU16(text, 2);
  text.push_back(0);     // RECT of 0-bit fields
  text.push_back(0);     // MATRIX without scale or rotation, 0-bit translation
  text.push_back(0);     // glyph bits
  text.push_back(0);     // advance bits
  text.push_back(0x88);  // text record: has font
  PutU16(text, 1);
  PutU16(text, 240);
  text.push_back(255);
  for (size_t i = 0; i < n; ++i) {
    text.push_back(0x80);  // text record: the same font
    text.push_back(255);
  }
  text.push_back(0);  // end of records
  Bytes tags = reader_test::TagRecordBytes(48, font, true);
  Append(tags, reader_test::TagRecordBytes(11, text, true));
  return tags;
}
inline Bytes GlyphRecords(size_t n) {
  return File(GlyphRecordTags(n));
}

// One shape of n curves of 2-bit fields (14 bits each).
inline Bytes ShortCurveTags(size_t n) {
  Bytes body;
  PutU16(body, 1);
  body.push_back(0);  // RECT of 0-bit fields
  body.push_back(0);  // no fill styles
  body.push_back(0);  // no line styles
  std::vector<uint8_t> records((n * 14 + 8 + 6) / 8 + 8, 0);
  CBitStream s;
  BitStreamOpen(s, records.data(), static_cast<uint32_t>(records.size()));
  BitStreamWriteBits(s, 0, 4);  // fill bits
  BitStreamWriteBits(s, 0, 4);  // line bits
  for (size_t i = 0; i < n; ++i) {
    BitStreamWriteBits(s, 0x20, 6);  // curved edge, 2-bit fields
    BitStreamWriteBits(s, 0x5, 8);   // control +1 -1... anchor +1 -1
  }
  BitStreamWriteBits(s, 0, 6);  // end of shape
  BitStreamAlignWrite(s);
  body.insert(body.end(), records.begin(), records.begin() + BitStreamByteCount(s));
  return reader_test::TagRecordBytes(2, body, true);
}
inline Bytes ShortCurves(size_t n) {
  return File(ShortCurveTags(n));
}

// One button of n records, each of six bytes (all states, character 1, depth 1, an empty matrix).
inline Bytes ButtonRecordTags(size_t n) {
  Bytes body;
  PutU16(body, 1);
  for (size_t i = 0; i < n; ++i) {
    body.push_back(0x0F);
    PutU16(body, 1);
    PutU16(body, 1);
    body.push_back(0);
  }
  body.push_back(0);  // end of records
  body.push_back(0);  // no actions
  return reader_test::TagRecordBytes(7, body, true);
}
inline Bytes ButtonRecords(size_t n) {
  return File(ButtonRecordTags(n));
}

// One element placed, then moved (without a new matrix) in each of n frames.
inline Bytes MovesInFramesTags(size_t n) {
  Bytes tags = PlaceNew(1, 1);
  Append(tags, reader_test::ShowFrame());
  reader_test::Place2 move;
  move.depth = 1;
  move.move = true;
  const Bytes moveTag = reader_test::PlaceObject2(move);
  for (size_t i = 0; i < n; ++i) {
    Append(tags, moveTag);
    Append(tags, reader_test::ShowFrame());
  }
  return tags;
}

// n frames: n ShowFrame records behind a header that says one frame.
inline Bytes Frames(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) Append(tags, reader_test::ShowFrame());
  return File(tags);
}

inline std::vector<Pattern> Patterns() {
  return {
      {"placements of distinct characters in one frame", 2000, PlacementsInOneFrame},
      {"depths in the worst order", 2000, DepthsInWorstOrder},
      {"event sounds in one frame", 1000, EventSoundsInOneFrame},
      {"event sounds over many layers", 1000, EventSoundsOverManyLayers},
      {"labels in one frame", 1000, LabelsInOneFrame},
      {"stream heads in one frame", 1000, StreamHeadsInOneFrame},
      {"stream blocks of MP3 frames", 1000, StreamBlocksOfMp3Frames},
      {"a DefineSound of MP3 frames", 1000, DefineSoundOfMp3Frames},
      {"named elements placed again", 1000, NamedElementsPlacedAgain},
      {"removals at one depth", 1000, RemovalsAtOneDepth},
      {"sprite redefinitions", 500, SpriteRedefinitions},
      {"style changes in one shape", 4000, ShapeStyleChanges},
      {"edit texts with a font", 1000, EditTextsWithFont},
      {"static texts with a font", 1000, StaticTextsWithFont},
      {"font infos", 1000, FontInfos},
      {"frames", 4000, Frames},
      {"sprites of a bare body", 4000, BareSprites},
      {"sprites of End alone", 4000, EndOnlySprites},
      {"sprites placing at the deepest depth", 500, DeepPlacementSprites},
      {"two-byte glyph records", 500, GlyphRecords},
      {"short curves in one shape", 20000, ShortCurves},
      {"button records", 4000, ButtonRecords},
  };
}

}  // namespace reader_growth
