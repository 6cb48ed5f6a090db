// Archive forms of styles and gradients against hand-built byte images.
#include <gtest/gtest.h>

#include <cstring>

#include "shapes/model/archive_limits.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/fpoint.h"
#include "shapes/model/line_style.h"
#include "shapes/tests/archive_bytes.h"

using shapes_test::ByteImage;
using shapes_test::Bytes;
using shapes_test::Load;
using shapes_test::LoadFailure;
using shapes_test::Store;

namespace {

// A gradient of two stops in use; the unused stops carry values too, and all fifteen are stored.
TGradient SampleGradient() {
  // All fifteen slots get distinct values, stop i being ratio i × 10 and colour 0x64000000 + i. A
  // stop beyond the count that is lost or moved therefore shows.
  TGradient g;
  g.mode1 = 1;
  g.mode2 = 2;
  g.count = 2;
  for (int i = 0; i < kGradientStopSlots; ++i) g.stops[i] = TGradientRecord(i * 10, 0x64000000u + i);
  return g;
}

// Three mode and count bytes, then every slot as ratio and colour: 3 + 15 × 8 = 123 bytes.
ByteImage& AppendGradient(ByteImage& image, const TGradient& g) {
  image.u8(g.mode1).u8(g.mode2).u8(g.count);
  for (const TGradientRecord& stop : g.stops) image.i32(stop.ratio).u32(stop.colour);
  return image;
}

CFillStyle* SampleFill(int32_t id) {
  auto* fill = new CFillStyle;
  fill->id = id;
  fill->type = kFillRadial;
  fill->colour = 0x64112233;
  fill->bitmapId = -4;
  for (int k = 0; k < 6; ++k) {
    fill->gradientMatrix[k] = 1.5f + k;
    fill->bitmapMatrix[k] = -0.25f * (k + 1);
  }
  fill->gradient = SampleGradient();
  return fill;
}

// id, type, colour, bitmap id, then gradient and bitmap matrices interleaved, then the gradient.
ByteImage& AppendFillStyle(ByteImage& image, const CFillStyle& f) {
  image.i32(f.id).i32(f.type).u32(f.colour).i32(f.bitmapId);
  for (int k = 0; k < 6; ++k) image.f32(f.gradientMatrix[k]).f32(f.bitmapMatrix[k]);
  return AppendGradient(image, f.gradient);
}

TEST(StyleArchive, LineStyleIsIdWidthColour) {
  CLineStyle style;
  style.id = 7;
  style.width = 2.5f;
  style.colour = 0x640000FF;
  Bytes expected = ByteImage().i32(7).f32(2.5f).u32(0x640000FF).get();
  // An id, a float width and a colour: 4 + 4 + 4 bytes.
  ASSERT_EQ(expected.size(), 12u);
  EXPECT_EQ(Store(style), expected);
  CLineStyle loaded;
  EXPECT_EQ(Load(loaded, expected), 0u);
  EXPECT_EQ(loaded.id, 7);
  EXPECT_EQ(loaded.width, 2.5f);
  EXPECT_EQ(loaded.colour, 0x640000FFu);
}

TEST(StyleArchive, GradientIsAlways123Bytes) {
  // A count of none, of some and of all slots each gives the same size. The count only says how
  // many stops are in use and does not limit what is stored.
  for (uint8_t count : {0, 2, 15}) {
    TGradient g = SampleGradient();
    g.count = count;
    ByteImage image;
    Bytes expected = AppendGradient(image, g).get();
    ASSERT_EQ(expected.size(), 123u);
    EXPECT_EQ(Store(g), expected);
    TGradient loaded;
    Load(loaded, expected);
    EXPECT_TRUE(loaded.IsEqual(g));
    EXPECT_EQ(loaded.stops[14].colour, g.stops[14].colour);  // stops beyond count as stored
  }
}

TEST(StyleArchive, FillStyleInterleavesTheTwoMatrices) {
  std::unique_ptr<CFillStyle> fill(SampleFill(3));
  ByteImage image;
  Bytes expected = AppendFillStyle(image, *fill).get();
  // 16 bytes of integers, 6 × 8 of matrices and the 123-byte gradient come to 187.
  ASSERT_EQ(expected.size(), 187u);
  // The second float after the four integers is the first bitmap matrix value.
  float second = 0;
  // The four integers take bytes 0 to 15 and gradientMatrix[0] takes 16 to 19, so offset 20 holds
  // bitmapMatrix[0], which SampleFill sets to -0.25 × 1.
  std::memcpy(&second, expected.data() + 20, 4);
  EXPECT_EQ(second, -0.25f);
  EXPECT_EQ(Store(*fill), expected);

  CFillStyle loaded;
  EXPECT_EQ(Load(loaded, expected), 0u);
  EXPECT_EQ(loaded.id, 3);
  EXPECT_EQ(loaded.type, kFillRadial);
  EXPECT_EQ(loaded.colour, 0x64112233u);
  EXPECT_EQ(loaded.bitmapId, -4);
  EXPECT_EQ(loaded.gradientMatrix, fill->gradientMatrix);
  EXPECT_EQ(loaded.bitmapMatrix, fill->bitmapMatrix);
  EXPECT_EQ(loaded.gradient.mode2, 2);
  EXPECT_EQ(loaded.gradient.stops[9].ratio, 90);
}

TEST(StyleArchive, LineListIsCountThenStylesInListOrder) {
  CLineStyleArray list;
  // A new line list already holds style 1, and Add puts style 2 in front of it. The list is
  // therefore stored as the count 2, then style 2, then style 1. Alpha 100 shows up as 0x64 in the
  // colour's top byte.
  list.Add(3.0f, 0x00FF00, 100);  // id 2, at the head
  Bytes expected = ByteImage().i32(2).i32(2).f32(3.0f).u32(0x6400FF00).i32(1).f32(1.0f).u32(0x64FF0000).get();
  EXPECT_EQ(Store(list), expected);

  CLineStyleArray loaded;
  Load(loaded, expected);
  ASSERT_EQ(loaded.Count(), 2);
  // Loading keeps the stored order: the first style read becomes the head and not the tail.
  EXPECT_EQ(loaded.head->id, 2);  // first read is the head
  EXPECT_EQ(loaded.head->next->id, 1);
  EXPECT_EQ(loaded.head->next->colour, 0x64FF0000u);
}

TEST(StyleArchive, FillListRoundTripKeepsOrderAndAllStops) {
  CFillStyleArray list;
  // The fills go in behind the default fill 1 and get ids 2 and 3 from the list, whatever id they
  // carried. Three fills are stored: 4 + 3 × 187 = 565 bytes.
  list.Add(SampleFill(0));  // id 2
  list.Add(SampleFill(0));  // id 3
  ByteImage image;
  image.i32(3);
  for (const CFillStyle* f = list.head; f; f = f->next) AppendFillStyle(image, *f);
  ASSERT_EQ(image.size(), 4u + 3 * 187);
  EXPECT_EQ(Store(list), image.get());

  CFillStyleArray loaded;
  Load(loaded, image.get());
  ASSERT_EQ(loaded.Count(), 3);
  const CFillStyle* a = list.head;
  for (const CFillStyle* b = loaded.head; b; b = b->next, a = a->next) {
    EXPECT_EQ(b->id, a->id);
    EXPECT_TRUE(b->IsEqual(*a));
    // Stops beyond each gradient's count must survive the round trip too.
    for (int i = 0; i < kGradientStopSlots; ++i)
      EXPECT_TRUE(b->gradient.stops[i].IsEqual(a->gradient.stops[i]));
  }
}

TEST(StyleArchive, CountZeroEmptiesTheList) {
  CLineStyleArray lines;
  // A count of zero replaces the default entry as well, and leaves no head at all.
  Load(lines, ByteImage().i32(0).get());
  EXPECT_EQ(lines.head, nullptr);
  CFillStyleArray fills;
  Load(fills, ByteImage().i32(0).get());
  EXPECT_EQ(fills.head, nullptr);
}

TEST(StyleArchive, PointIsTwoDoubles) {
  CFPoint p(1.5, -2.25);
  // Two doubles, x then y: 16 bytes.
  Bytes expected = ByteImage().f64(1.5).f64(-2.25).get();
  EXPECT_EQ(Store(p), expected);
  CFPoint q;
  Load(q, expected);
  EXPECT_TRUE(q.IsEqual(p));
}

TEST(StyleArchive, EveryTruncationRaisesTheArchiveException) {
  CFillStyleArray list;
  list.Add(SampleFill(0));
  // The default fill and one added fill: 4 + 2 × 187 = 378 bytes.
  Bytes whole = Store(list);
  for (size_t n = 0; n < whole.size(); ++n) {
    CFillStyleArray loaded;
    Bytes part(whole.begin(), whole.begin() + n);
    ASSERT_EQ(LoadFailure(loaded, part), CArchiveException::endOfFile) << n;
    // The fills read completely before the end stay in the list.
    EXPECT_EQ(loaded.Count(), n >= 4 + 187 ? 1 : 0);
  }
}

// Each count is followed by a well-formed line style. A count of -1 or INT32_MIN, or one too
// large, must fail the load before any entry is read or allocated, for both list kinds.
TEST(StyleArchive, ImpossibleCountsAreRejectedBeforeAnythingIsBuilt) {
  for (int32_t count : {-1, INT32_MIN, 0x7FFFFFFF, (1 << 20) + 1}) {
    CLineStyleArray lines;
    Bytes bytes = ByteImage().i32(count).i32(1).f32(1).u32(0).get();
    EXPECT_EQ(LoadFailure(lines, bytes), CArchiveException::genericException) << count;
    CFillStyleArray fills;
    EXPECT_EQ(LoadFailure(fills, bytes), CArchiveException::genericException) << count;
  }
}

}  // namespace

namespace {

TEST(StyleArchive, ListOfTheLargestCountLoads) {
  ByteImage image;
  // A count of exactly kMaxArchivedListCount must load, so the bound on counts includes the limit
  // itself.
  image.i32(kMaxArchivedListCount);
  for (int32_t i = 0; i < kMaxArchivedListCount; ++i) image.i32(i + 1).f32(1).u32(0);
  CLineStyleArray lines;
  EXPECT_EQ(Load(lines, image.get()), 0u);
  EXPECT_EQ(lines.Count(), kMaxArchivedListCount);
}

}  // namespace
