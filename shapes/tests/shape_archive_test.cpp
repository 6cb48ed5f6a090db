// Archive forms of shapes, paths and edges against hand-built byte images.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "shapes/model/shape.h"
#include "shapes/tests/archive_bytes.h"

using shapes_test::ByteImage;
using shapes_test::Bytes;
using shapes_test::Load;
using shapes_test::LoadFailure;
using shapes_test::Store;

namespace {

// Gives a curved edge whose two flags differ from each other and from straight (2, 3 and 0), so a
// store that swaps any two flag bytes changes the image.
CGEdgeRecord* MakeCurve(double cx, double cy, double ax, double ay) {
  auto* e = new CGEdgeRecord;
  e->straight = 0;
  e->flagB = 2;
  e->flagC = 3;
  e->controlX = cx;
  e->controlY = cy;
  e->anchorX = ax;
  e->anchorY = ay;
  return e;
}

// anchor, control, then flagB, straight, flagC.
ByteImage& AppendEdge(ByteImage& image, const CGEdgeRecord& e) {
  return image.f64(e.anchorX)
      .f64(e.anchorY)
      .f64(e.controlX)
      .f64(e.controlY)
      .u8(e.flagB)
      .u8(e.straight)
      .u8(e.flagC);
}

// Writes the four corners and then the sixteen controls, each as x then y, in doubles: 4 × 16 + 16
// × 16 = 320 bytes.
ByteImage& AppendHandles(ByteImage& image, const FillHandles& h) {
  for (int i = 0; i < 4; ++i) image.f64(h.CornerX(i)).f64(h.CornerY(i));
  for (int j = 0; j < 16; ++j) image.f64(h.ControlX(j)).f64(h.ControlY(j));
  return image;
}

// Writes the same layout the style archive uses for a fill. It is 16 bytes of integers, 48 of
// interleaved matrices and a 123-byte gradient, 187 bytes in all, and the gradient always carries
// all its stop slots whatever its count.
ByteImage& AppendFill(ByteImage& image, const CFillStyle& f) {
  image.i32(f.id).i32(f.type).u32(f.colour).i32(f.bitmapId);
  for (int k = 0; k < 6; ++k) image.f32(f.gradientMatrix[k]).f32(f.bitmapMatrix[k]);
  image.u8(f.gradient.mode1).u8(f.gradient.mode2).u8(f.gradient.count);
  for (const TGradientRecord& s : f.gradient.stops) image.i32(s.ratio).u32(s.colour);
  return image;
}

ByteImage& AppendRecord(ByteImage& image, const CGShapeRecord& r) {
  image.f64(r.startX).f64(r.startY).i32(r.value1).i32(r.value2).u8(r.closed).u8(r.flagD).u8(r.ownHandles);
  image.f64(r.centreX).f64(r.centreY).f64(r.point1X).f64(r.point1Y).i32(r.scale).i32(r.rotation);
  image.f64(r.point2X).f64(r.point2Y).i32(r.lineId).i32(r.fillId);
  AppendHandles(image, r.handles);
  AppendFill(image, r.fill);
  image.i32(r.line.id).f32(r.line.width).u32(r.line.colour);
  image.i32(r.EdgeCount());
  for (const CGEdgeRecord* e = r.edges; e; e = e->next) AppendEdge(image, *e);
  return image;
}

// Every field distinct, so a swapped pair shows in the bytes.
CGShapeRecord* SampleRecord() {
  auto* r = new CGShapeRecord;
  r->startX = 1.5;
  r->startY = 2.5;
  r->value1 = 11;
  r->value2 = 12;
  r->closed = 1;
  r->flagD = 7;
  r->ownHandles = 1;
  r->centreX = 3;
  r->centreY = 4;
  r->point1X = 5;
  r->point1Y = 6;
  r->scale = 20000;
  r->rotation = 15708;
  r->point2X = 7;
  r->point2Y = 8;
  // All forty handle values differ, so a handle stored out of place shows both in the bytes and in
  // the values compared after loading.
  for (int i = 0; i < 40; ++i) r->handles.values[i] = 100 + i;
  r->lineId = -1;
  r->fillId = 2;
  r->fill.id = 9;
  r->fill.type = kFillLinear;
  r->fill.gradient.count = 1;
  r->fill.gradient.stops[0] = TGradientRecord(128, 0x64010203);
  r->fill.gradientMatrix[2] = 0.5f;
  r->line.id = 4;
  r->line.width = 3.0f;
  r->line.colour = 0x64ABCDEF;
  r->AppendEdge(MakeCurve(10, 20, 30, 40));
  // An edge with every flag set to 0xFF and anchor equal to control; after a round trip it must
  // still read back as a move marker.
  auto* marker = new CGEdgeRecord;
  marker->straight = marker->flagB = marker->flagC = 0xFF;
  marker->anchorX = marker->controlX = 50;
  marker->anchorY = marker->controlY = 60;
  r->AppendEdge(marker);
  return r;
}

std::unique_ptr<CGShape> SampleShape() {
  auto shape = std::make_unique<CGShape>();
  shape->id = 5;
  shape->minX = -1;
  shape->minY = -2;
  shape->maxX = 3;
  shape->maxY = 4;
  shape->fillId = 6;
  shape->lineId = 7;
  shape->value3 = 0.125;
  shape->value4 = 0.25;
  shape->centreX = 8;
  shape->centreY = 9;
  shape->point1X = 10;
  shape->point1Y = 11;
  shape->point2X = 12;
  shape->point2Y = 13;
  shape->scale = 5000;
  shape->rotation = -100;
  shape->useMatrix = 1;
  shape->a = 0.5;
  shape->c = 0.25;
  shape->b = -0.25;
  shape->d = 2;
  shape->bitmapScaleX = 1.5;
  shape->bitmapScaleY = 0.75;
  shape->name = "Button";
  shape->group = 3;
  shape->linkage.type = 1;
  shape->linkage.identifier = "Menus";
  shape->linkage.firstFrame = 1;
  for (int i = 0; i < 40; ++i) shape->handles.values[i] = -i;
  shape->AppendRecord(SampleRecord());
  // A default record with no edges, which is exactly 614 bytes, so the image holds one record with
  // edges and one without.
  shape->AppendRecord(new CGShapeRecord);
  return shape;
}

// Builds the expected image field by field in the order the shape is stored. The order of the
// matrix entries is a, c, b, d, not the declaration order.
Bytes ShapeImage(const CGShape& s) {
  ByteImage image;
  image.i32(s.id).f64(s.minX).f64(s.minY).f64(s.maxX).f64(s.maxY).i32(s.fillId).i32(s.lineId);
  image.f64(s.value3).f64(s.value4);
  image.f64(s.centreX).f64(s.centreY).f64(s.point1X).f64(s.point1Y).f64(s.point2X).f64(s.point2Y);
  image.i32(s.scale).i32(s.rotation).u8(s.useMatrix);
  image.f64(s.a).f64(s.c).f64(s.b).f64(s.d).f64(s.bitmapScaleX).f64(s.bitmapScaleY);
  image.str("Button").u8(s.group);
  image.i32(1).str("Menus").str("").str("").i32(1);  // linkage: type, three strings, flag
  AppendHandles(image, s.handles);
  // The record count comes straight after the handles, and the records follow in list order.
  image.i32(s.RecordCount());
  for (const CGShapeRecord* r = s.records; r; r = r->next) AppendRecord(image, *r);
  return image.get();
}

TEST(ShapeArchive, EdgeStoresAnchorBeforeControlAndFlagBFirst) {
  std::unique_ptr<CGEdgeRecord> edge(MakeCurve(1, 2, 3, 4));
  // Four doubles and three bytes make 35. With control (1, 2) and anchor (3, 4), the image
  // starting with 3 and 4 shows the anchor goes first.
  Bytes expected = ByteImage().f64(3).f64(4).f64(1).f64(2).u8(2).u8(0).u8(3).get();
  ASSERT_EQ(expected.size(), 35u);
  EXPECT_EQ(Store(*edge), expected);
  CGEdgeRecord loaded;
  Load(loaded, expected);
  EXPECT_TRUE(EdgeListsEqual(&loaded, edge.get()));
}

TEST(ShapeArchive, RecordIs614BytesPlus35PerEdge) {
  std::unique_ptr<CGShapeRecord> empty(new CGShapeRecord);
  // Even an empty record has the full fixed part and a zero edge count.
  EXPECT_EQ(Store(*empty).size(), 614u);
  std::unique_ptr<CGShapeRecord> record(SampleRecord());
  ByteImage image;
  Bytes expected = AppendRecord(image, *record).get();
  ASSERT_EQ(expected.size(), 614u + 2 * 35);
  EXPECT_EQ(Store(*record), expected);

  CGShapeRecord loaded;
  // A complete image loads with a result of 0. The checks that follow pick fields the record
  // comparison might not cover.
  EXPECT_EQ(Load(loaded, expected), 0u);
  EXPECT_TRUE(ShapeRecordListsEqual(&loaded, record.get()));
  EXPECT_EQ(loaded.value2, 12);
  EXPECT_EQ(loaded.scale, 20000);
  EXPECT_EQ(loaded.rotation, 15708);
  EXPECT_EQ(loaded.point2Y, 8);
  EXPECT_EQ(loaded.handles.values, record->handles.values);
  EXPECT_EQ(loaded.lineId, -1);
  EXPECT_EQ(loaded.fillId, 2);
  EXPECT_TRUE(loaded.fill.IsEqual(record->fill));
  EXPECT_TRUE(loaded.line.IsEqual(record->line));
  EXPECT_EQ(loaded.line.id, 4);
  // The second edge keeps its marker flags through the round trip.
  EXPECT_TRUE(loaded.edges->next->IsMoveMarker());
}

TEST(ShapeArchive, ShapeMatchesItsByteImageBothWays) {
  std::unique_ptr<CGShape> shape = SampleShape();
  Bytes expected = ShapeImage(*shape);
  EXPECT_EQ(Store(*shape), expected);

  CGShape loaded;
  EXPECT_EQ(Load(loaded, expected), 0u);
  EXPECT_TRUE(loaded.IsEqual(*shape));
  EXPECT_EQ(loaded.id, 5);
  EXPECT_EQ(loaded.fillId, 6);
  EXPECT_EQ(loaded.lineId, 7);
  EXPECT_EQ(loaded.useMatrix, 1);
  EXPECT_EQ(loaded.c, 0.25);
  EXPECT_EQ(loaded.b, -0.25);
  EXPECT_EQ(loaded.bitmapScaleY, 0.75);
  EXPECT_EQ(loaded.name, "Button");
  EXPECT_EQ(loaded.group, 3);
  EXPECT_EQ(loaded.linkage.type, 1);
  EXPECT_EQ(loaded.linkage.identifier, "Menus");
  EXPECT_EQ(loaded.linkage.firstFrame, 1);
  EXPECT_EQ(loaded.handles.values, shape->handles.values);
  EXPECT_EQ(loaded.RecordCount(), 2);
  // A loaded shape starts out not flattened, whatever the stored one was.
  EXPECT_EQ(loaded.flattened, 0);
}

TEST(ShapeArchive, EveryTruncationRaisesTheArchiveException) {
  std::unique_ptr<CGShape> shape = SampleShape();
  Bytes whole = ShapeImage(*shape);
  // Every proper prefix, from zero bytes up to one byte short, must fail with end of file and not
  // with any other error.
  for (size_t n = 0; n < whole.size(); ++n) {
    CGShape loaded;
    Bytes part(whole.begin(), whole.begin() + n);
    ASSERT_EQ(LoadFailure(loaded, part), CArchiveException::endOfFile) << n;
  }
}

TEST(ShapeArchive, ImpossibleCountsAreRejected) {
  std::unique_ptr<CGShape> shape = SampleShape();
  Bytes whole = ShapeImage(*shape);
  // The record count follows the handles; the first record's edge count closes its 614 bytes.
  size_t recordCountAt = whole.size() - (614 + 2 * 35) - 614 - 4;
  size_t edgeCountAt = recordCountAt + 4 + 610;
  for (int32_t bad : {-1, 0x7FFFFFFF}) {
    for (size_t at : {recordCountAt, edgeCountAt}) {
      Bytes damaged = whole;
      // Overwrites the count in place. The bytes after it are unchanged, so the failure must come
      // from checking the count and not from running out of data.
      std::memcpy(damaged.data() + at, &bad, 4);
      CGShape loaded;
      EXPECT_EQ(LoadFailure(loaded, damaged), CArchiveException::genericException) << at << " " << bad;
    }
  }
}

TEST(ShapeArchive, LongNameUsesTheWordLengthForm) {
  CGShape shape;
  shape.name = CString('x', 300);
  Bytes bytes = Store(shape);
  // The fixed part before the name adds up to 165 bytes: id, bounds, two ids, two doubles, three
  // points, scale and rotation, the matrix flag and six doubles.
  size_t nameAt = 4 + 4 * 8 + 8 + 2 * 8 + 6 * 8 + 8 + 1 + 6 * 8;
  // A name of 255 characters or more is written as the byte 0xFF and then a 16-bit length, low
  // byte first: 300 gives 0x2C, 0x01.
  EXPECT_EQ(bytes[nameAt], 0xFF);
  EXPECT_EQ(bytes[nameAt + 1], 300 & 0xFF);
  EXPECT_EQ(bytes[nameAt + 2], 300 >> 8);
  CGShape loaded;
  Load(loaded, bytes);
  EXPECT_EQ(loaded.name.GetLength(), 300);
}

}  // namespace
