/*
 * Builds SWF byte streams in memory for the reader tests. Integers are written low byte first, and
 * each tag body gets a short or long record header. PlaceObject2 bodies get a flag byte that
 * matches the optional fields that follow. Matrix and rect fields go through the bit-stream codecs
 * and are aligned to a byte before their bytes are copied out. SwfFileBytes puts the header in
 * front of the tags, can zlib-compress everything after the first eight bytes, and WriteTestFile
 * stores the result in the test output folder and returns its path.
 */
#pragma once
// Hand-made SWF tag streams for the reader tests: a header, tags built field by field, written to
// the test's output folder.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/testing/test_output.h"
#include "swf/model/records.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"

namespace reader_test {

using Bytes = std::vector<uint8_t>;

// Low byte first. PutU32 writes the low half, then the high half, so 0x12345678 becomes 78 56 34
// 12.
inline void PutU16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(Bytes& b, uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}

// A tag record with the short header when the body allows it.
inline Bytes TagRecordBytes(uint32_t code, const Bytes& body, bool longHeader = false) {
  Bytes out;
  // The short header keeps the length in its low 6 bits, and 63 there means a 32-bit length
  // follows. A body of 63 or more bytes, or longHeader, therefore takes the long form. For
  // example, code 26 with 5 bytes gives (26 << 6) | 5 = 1669.
  if (body.size() < 63 && !longHeader) {
    PutU16(out, (code << 6) | static_cast<uint32_t>(body.size()));
  } else {
    PutU16(out, (code << 6) | 63);
    PutU32(out, static_cast<uint32_t>(body.size()));
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes MatrixBytes(float tx, float ty) {
  uint8_t buffer[64] = {};
  CBitStream s;
  BitStreamOpen(s, buffer, sizeof buffer);
  SWFMovieData::Matrix m;
  m.translateX = tx;
  m.translateY = ty;
  WriteMatrix(s, m);
  // Aligning flushes the last partial byte, so the byte count includes the padding bits.
  BitStreamAlignWrite(s);
  return Bytes(buffer, buffer + BitStreamByteCount(s));
}

struct Place2 {
  uint16_t depth = 1;
  // Fields at -1, or an empty name, are left out of the body and keep their flag bit clear.
  int characterId = -1;  // -1: none
  bool move = false;
  bool matrix = false;
  float tx = 0, ty = 0;
  int clipDepth = -1;
  std::string name;
  int ratio = -1;
};

inline Bytes PlaceObject2(const Place2& p) {
  Bytes body;
  uint8_t flags = 0;
  if (p.clipDepth >= 0) flags |= 0x40;
  if (!p.name.empty()) flags |= 0x20;
  if (p.ratio >= 0) flags |= 0x10;
  if (p.matrix) flags |= 0x04;
  if (p.characterId >= 0) flags |= 0x02;
  if (p.move) flags |= 0x01;
  body.push_back(flags);
  // The optional fields must follow in this order: character, matrix, ratio, name, clip depth.
  PutU16(body, p.depth);
  if (p.characterId >= 0) PutU16(body, static_cast<uint32_t>(p.characterId));
  if (p.matrix) {
    Bytes m = MatrixBytes(p.tx, p.ty);
    body.insert(body.end(), m.begin(), m.end());
  }
  if (p.ratio >= 0) PutU16(body, static_cast<uint32_t>(p.ratio));
  if (!p.name.empty()) {
    body.insert(body.end(), p.name.begin(), p.name.end());
    body.push_back(0);
  }
  if (p.clipDepth >= 0) PutU16(body, static_cast<uint32_t>(p.clipDepth));
  return TagRecordBytes(26, body);
}

inline Bytes RemoveObject2(uint16_t depth) {
  Bytes body;
  PutU16(body, depth);
  return TagRecordBytes(28, body);
}
inline Bytes ShowFrame() {
  return TagRecordBytes(1, {});
}
inline Bytes End() {
  return TagRecordBytes(0, {});
}
inline Bytes FrameLabel(const std::string& label) {
  Bytes body(label.begin(), label.end());
  body.push_back(0);
  return TagRecordBytes(43, body);
}
inline Bytes BackgroundColor(uint8_t r, uint8_t g, uint8_t b) {
  return TagRecordBytes(9, {r, g, b});
}

// A whole file: header (RECT 0..11000 x 0..8000 twips, 12 fps, frameCount), then the tags.
inline Bytes SwfFileBytes(const std::vector<Bytes>& tags, bool compressed = false, uint8_t version = 8,
                          uint16_t frameCount = 1) {
  Bytes body;
  {
    uint8_t buffer[32] = {};
    CBitStream s;
    BitStreamOpen(s, buffer, sizeof buffer);
    WriteRect(s, SWFMovieData::Rect{0, 11000, 0, 8000});
    BitStreamAlignWrite(s);
    body.assign(buffer, buffer + BitStreamByteCount(s));
  }
  // The frame rate is 8.8 fixed point, so 12 << 8 stands for 12.0 fps.
  PutU16(body, 12 << 8);
  PutU16(body, frameCount);
  for (const Bytes& t : tags) body.insert(body.end(), t.begin(), t.end());
  Bytes out = {static_cast<uint8_t>(compressed ? 'C' : 'F'), 'W', 'S', version};
  // The length counts the 8-byte header plus the uncompressed body, even when the body is
  // compressed.
  PutU32(out, static_cast<uint32_t>(body.size() + 8));
  if (!compressed) {
    out.insert(out.end(), body.begin(), body.end());
  } else {
    // compressBound gives the worst-case size. compress then sets size to the bytes actually
    // written, and only those are copied.
    uLongf size = compressBound(body.size());
    Bytes packed(size);
    compress(packed.data(), &size, body.data(), body.size());
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  }
  return out;
}

inline std::string WriteTestFile(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, bytes);
  return path.string();
}

}  // namespace reader_test
