#pragma once
// Test helpers: archive byte images, storing or loading an authoring object through an archive
// over memory, and the bytes of a constructed element. Objects are stored at version -1 and
// loaded at version 3 unless a test names another.
#include <cstdint>

#include "platform/testing/archive_bytes.h"

namespace authoring_test {

using zentrix::testing::ByteImage;
using zentrix::testing::Bytes;

inline constexpr zentrix::testing::ArchiveStore<-1> Store;
inline constexpr zentrix::testing::ArchiveLoad<3> Load;
inline constexpr zentrix::testing::ArchiveLoadFailure<3> LoadFailure;

// The serialized form of a constructed element (no units), as the layout says.
inline ByteImage DefaultElementBytes(int32_t id = -1) {
  ByteImage b;
  b.i32(-1).i32(-1).i32(id).i32(0).u8(0);  // layer, frame, id, partner, follows guide
  b.str("").str("");                       // instance name, library name
  b.u8(0).u8(0);                           // flag byte, rotation on
  for (double v : {1.0, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) b.f64(v);
  b.u8(0);
  for (int32_t v : {100, 100, 100, 100, 0, 0, 0, 0, 0}) b.i32(v);
  b.u8(0).i32(1).str("");                      // geometry valid, spare, clip actions
  b.i32(0).i32(0).i32(0).f64(-1.0).f64(-1.0);  // guide link
  b.i32(0).i32(0);                             // edge width, tag
  b.i32(0).str("").str("").str("").i32(0);     // linkage
  // effect: category, id, p1, p3, p4, p5, p2, p6, p7, p8, p9, p10, p11, gradient flag, values
  b.i32(0).i32(0).i32(0).i32(-1).u8(1).i32(5).u8(1).u8(0).f32(0).u32(0).u8(0).i32(0).u32(0).u8(0);
  for (int32_t v : {0, 101, 101, -1, -1, 101, 101, 2881, 2881, -1, 181, 181}) b.i32(v);
  b.zeros(8 * 8 + 2 * 16);  // corners, bounds
  return b;
}

// The bytes of a movie archive: a movie with no folders and no lists, then `tail` in place of the
// folder count.
inline Bytes EmptyMovieWith(const ByteImage& tail) {
  ByteImage b;
  b.str("").i32(400).i32(300).f32(12.0f).u32(0xFFFFFF);
  for (int i = 0; i < 6; ++i) b.i32(0);
  b.u8(0).i32(2).i32(0).i32(0).i32(0).i32(0).i32(7).i32(0).i32(0);
  for (int i = 0; i < 8; ++i) b.i32(0);
  b.u32(0).u32(0);
  b.i32(0).i32(0).str("").i32(0).i32(0);
  b.bytes(tail.get());
  return b.get();
}

}  // namespace authoring_test
