#pragma once
// Hand-assembled records of component files, field by field as the stored forms lay them out.
#include <string>

#include "authoring/tests/archive_bytes.h"

namespace authoring_test {

inline ByteImage& ComponentHeader(ByteImage& b, const std::string& tag = "WQJ", uint8_t major = 1,
                                  uint8_t minor = 1, uint8_t build = 33, uint16_t word = 3) {
  return b.chars(tag).u8(major).u8(minor).u8(build).u16(word).i64(0);
}

inline ByteImage& LineStyleRecord(ByteImage& b, int32_t id, float width, uint32_t colour) {
  return b.i32(id).f32(width).u32(colour);
}

inline ByteImage& SolidFillRecord(ByteImage& b, int32_t id, uint32_t colour, int32_t bitmapId = 0,
                                  int32_t type = 1) {
  b.i32(id).i32(type).u32(colour).i32(bitmapId);
  for (int k = 0; k < 12; ++k) b.f32(0);
  return b.u8(0).u8(0).u8(0).zeros(15 * 8);  // gradient: modes, count, fifteen stops
}

// A shape without paths.
inline ByteImage& ShapeRecord(ByteImage& b, int32_t id, int32_t fillId, int32_t lineId) {
  b.i32(id).f64(0).f64(0).f64(20).f64(10).i32(fillId).i32(lineId).f64(0).f64(0);
  for (int k = 0; k < 6; ++k) b.f64(0);  // centre, two points
  b.i32(10000).i32(0).u8(0).f64(1).f64(0).f64(0).f64(1).f64(1).f64(1);
  b.str("").u8(0);                          // name, group
  b.i32(0).str("").str("").str("").i32(0);  // linkage
  b.zeros(40 * 8);                          // handles
  return b.i32(0);                          // no paths
}

// An element whose one reference names a definition.
inline ByteImage& ElementRecord(ByteImage& b, int32_t elementId, int32_t kind, int32_t definitionId) {
  return b.bytes(DefaultElementBytes(elementId).get()).u32(1).i32(kind).i32(definitionId).u32(0);
}

// A keyframe (number 1 of layer 1) holding one element, with a sound reference.
inline ByteImage& KeyframeRecord(ByteImage& b, int32_t elementKind, int32_t definitionId,
                                 int32_t soundId = 0) {
  b.u32(1).i32(1).u8(0).u32(1).u8(0).str("start").str("stop();");
  for (int32_t v : {1, 0, 1, 0, 0, 1, 0, 1, 0}) b.i32(v);
  b.i32(soundId).i32(0).i32(1).i32(0).u32(0);  // sound reference, no envelope
  b.i32(1);
  return ElementRecord(b, 5, elementKind, definitionId);
}

// A timeline of one layer with one keyframe; the trailer (current layer, mark frame, selection)
// is written for data of version 2 and later.
inline ByteImage& TimelineRecord(ByteImage& b, int32_t id, int32_t kind, int32_t elementKind,
                                 int32_t definitionId, bool trailer = true, int32_t soundId = 0) {
  b.str("Clip").i32(id).u32(2).i32(0).i32(1).i32(kind).u8(0);
  b.f64(0).f64(0).f64(0).f64(0).f64(1).i32(22).str("");
  b.f64(0).f64(0).i32(0);
  b.i32(1);  // one layer
  b.i32(1).i32(id).i32(1).str("Layer 1").i32(0x111).i32(0).i32(0).i32(0).i32(0).i32(0);
  b.u32(2).u32(0).u8(0).u8(0).u8(0);
  b.i32(1);  // one frame
  KeyframeRecord(b, elementKind, definitionId, soundId);
  if (trailer) b.i32(1).i32(1).i32(0);
  return b;
}

// header, a line style, a fill, a shape, and a movie clip placing the shape.
inline Bytes SmallComponent(uint16_t versionWord = 3) {
  ByteImage b;
  ComponentHeader(b, "WQJ", 1, 1, 33, versionWord);
  b.i32(4).i32(7).str("Button");
  b.u32(1);
  LineStyleRecord(b, 5, 2.0f, 0x64000000);
  b.u32(1);
  SolidFillRecord(b, 9, 0x640000FF);
  b.u32(1);
  ShapeRecord(b, 4, 9, 5);
  b.u32(0).u32(0).u32(0);         // images, sounds, texts
  b.u32(0).u32(0).u32(0).u32(1);  // kind 256, graphics, buttons, movie clips
  TimelineRecord(b, 7, 17, 1, 4, versionWord >= 2);
  return b.get();
}

}  // namespace authoring_test
