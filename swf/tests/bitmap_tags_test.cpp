// Bitmap tags: golden bytes of the lossless and alpha-plane records, JPEG round trips, the
// pixel rules of the readers, and damaged bodies.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/largest_allocation.h"
#include "swf/model/movie.h"
#include "swf/tags/bitmap_pixels.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tags/jpeg_tables.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/tag_test_util.h"

namespace {

using namespace Gdiplus;
using swf_test::Bytes;
using swf_test::Cat;
using swf_test::TakeRecord;
using SWFMovieData::CPicture;

// Sizes the output with compressBound, then shrinks it to what compress wrote. A failed compress
// is reported as a test failure, but the bytes are still returned.
Bytes Compressed(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
  out.resize(size);
  return out;
}

// The 16 spare bytes let a stream that inflates to slightly more than expected still decode, so
// callers see the wrong size instead of a buffer error.
Bytes Inflated(const uint8_t* data, size_t length, size_t expected) {
  Bytes out(expected + 16);
  uLongf size = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, data, uLong(length)), Z_OK);
  out.resize(size);
  return out;
}

// U16 and U32 write values little-endian, as the record fields are read.
Bytes U16(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8)};
}
Bytes U32(uint32_t v) {
  return Cat({U16(v & 0xFFFF), U16(v >> 16)});
}
// A 6-bit length of 63 marks the long form, followed by a 32-bit length. For example, code 20
// gives 20 << 6 | 63 = 0x053F, written as 3F 05.
Bytes LongHeader(uint32_t code, uint32_t length) {
  return Cat({U16(code << 6 | 63), U32(length)});
}

// Pixels fill the bitmap row by row. If fewer are given than width times height, the remaining
// pixels keep whatever the new bitmap starts with.
std::shared_ptr<Bitmap> MakeBitmap(int w, int h, PixelFormat format, std::initializer_list<ARGB> pixels) {
  auto bitmap = std::make_shared<Bitmap>(w, h, format);
  auto it = pixels.begin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w && it != pixels.end(); ++x) bitmap->SetPixel(x, y, Color(*it++));
  return bitmap;
}

// Indices come packed w to a row and are copied one row at a time into the locked bits, because
// the bitmap's stride may be wider than w.
std::shared_ptr<Bitmap> MakeIndexed(int w, int h, std::vector<ARGB> palette, Bytes indices) {
  auto bitmap = std::make_shared<Bitmap>(w, h, PixelFormat8bppIndexed);
  ColorPalette p;
  p.Count = UINT(palette.size());
  std::copy(palette.begin(), palette.end(), p.Entries);
  bitmap->SetPalette(&p);
  BitmapData data;
  bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat8bppIndexed, &data);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(data.Scan0) + y * data.Stride, &indices[y * w], w);
  bitmap->UnlockBits(&data);
  return bitmap;
}

// The tests pass format 1 to the JPEG writers and 2 to the lossless ones, matching what the
// readers report back.
std::unique_ptr<CPicture> PictureOf(std::shared_ptr<Bitmap> bitmap, int format, int alpha,
                                    int quality = 100) {
  auto picture = std::make_unique<CPicture>();
  picture->bitmap = std::move(bitmap);
  picture->format = format;
  picture->alpha = alpha;
  picture->jpegQuality = quality;
  return picture;
}

// Reads a record (header included) with a reader of class T into a fresh picture, which keeps the tag.
template <typename T, typename Read>
std::unique_ptr<CPicture> ReadBack(Bytes& record, Read read, int* result = nullptr) {
  // The low 6 bits of the first byte decide the header size: 63 means the 6-byte long form,
  // otherwise 2. The tag code is the upper 10 bits of the first 16.
  uint32_t headerSize = (record[0] & 63) == 63 ? 6 : 2;
  uint32_t code = (record[0] | (record[1] << 8)) >> 6;
  // The body length comes from the bytes actually present, not from the header. A truncated record
  // therefore shows the reader a short body.
  auto* tag = new T(TagRecord{code, uint32_t(record.size() - headerSize), record.data(), headerSize});
  auto picture = std::make_unique<CPicture>();
  int r = read(*tag, *picture);
  if (result) *result = r;
  // A picture that kept the tag owns it from here on. Otherwise the tag is freed here so each read
  // leaves nothing behind.
  if (!picture->GetKeptTag()) delete tag;
  return picture;
}

ARGB PixelOf(Bitmap& bitmap, int x, int y) {
  Color c;
  bitmap.GetPixel(x, y, &c);
  return c.GetValue();
}

// Returns the largest difference of any one of the four byte channels. For example, 0xFF800000
// against 0xFF7A0000 gives 6.
int ChannelDistance(ARGB a, ARGB b) {
  int worst = 0;
  for (int s : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return worst;
}

// One golden case: the bitmap to write, which of the two lossless tags to use, the exact fields
// and uncompressed data expected, and the pixels expected when read back.
struct LosslessCase {
  const char* name;
  std::shared_ptr<Bitmap> bitmap;
  bool alpha;
  Bytes fields;  // format, width, height and, for format 3, the table size byte
  Bytes raw;     // pixel data before compression
  std::vector<ARGB> readBack;
  PixelFormat readFormat = PixelFormatDontCare;  // DontCare: the written picture's format
};

// The 15-bit case packs red 0xF8 to 31 and green 0x08 to 1, giving 31 << 10 | 1 << 5 = 0x7C20,
// stored high byte first. On read, 31 expands back to 0xFF. In the premultiplied case, 0xFF80
// scaled by alpha 0x80 is stored as 80 40. It reads back as 0x40 * 255 / 128 = 127 (0x7F), and the
// fully transparent pixel reads as all zeros.
std::vector<LosslessCase> LosslessCases() {
  return {
      {"indexed rows padded to 4",
       MakeIndexed(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0, 1, 2, 2, 1, 0}),
       false,
       Cat({{3}, U16(3), U16(2), {2}}),
       {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, /*rows*/ 0, 1, 2, 0, 2, 1, 0, 0},
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
      {"15-bit values big-endian, row padded",
       MakeBitmap(1, 2, PixelFormat16bppRGB555, {0xFFF80800, 0xFF0000F8}),
       false,
       Cat({{4}, U16(1), U16(2)}),
       {0x7C, 0x20, 0, 0, 0x00, 0x1F, 0, 0},
       {0xFFFF0800, 0xFF0000FF}},
      {"24-bit as 32-bit pad, red, green, blue",
       MakeBitmap(2, 1, PixelFormat24bppRGB, {0xFF123456, 0xFFFEDCBA}),
       false,
       Cat({{5}, U16(2), U16(1)}),
       {0xFF, 0x12, 0x34, 0x56, 0xFF, 0xFE, 0xDC, 0xBA},
       {0xFF123456, 0xFFFEDCBA},
       PixelFormat32bppRGB},
      {"alpha indexed: RGBA table unchanged",
       MakeIndexed(2, 1, {0x40FF0000, 0xFF00FF00}, {1, 0}),
       true,
       Cat({{3}, U16(2), U16(1), {1}}),
       {0xFF, 0, 0, 0x40, 0, 0xFF, 0, 0xFF, /*row*/ 1, 0, 0, 0},
       {0xFF00FF00, 0x40FF0000}},
      {"alpha 32-bit premultiplied",
       MakeBitmap(3, 1, PixelFormat32bppARGB, {0x80FF8000, 0xFF102030, 0x00FFFFFF}),
       true,
       Cat({{5}, U16(3), U16(1)}),
       {0x80, 0x80, 0x40, 0x00, 0xFF, 0x10, 0x20, 0x30, 0, 0, 0, 0},
       {0x80FF7F00, 0xFF102030, 0x00000000}},
  };
}

// Each case is written, compared byte for byte with a hand-built record, then read back. Even
// these small bodies are expected under a long header.
TEST(BitmapLossless, GoldenRecordsAndReadBack) {
  for (auto& c : LosslessCases()) {
    SCOPED_TRACE(c.name);
    auto picture = PictureOf(c.bitmap, 2, c.alpha);
    Bytes record;
    if (c.alpha) {
      TagDefBitsLossLess2 tag;
      tag.SetCharacterId(9);
      ASSERT_EQ(tag.WriteDefBitsLossless2(*picture), 1);
      record = TakeRecord(tag);
    } else {
      TagDefBitsLossless tag;
      tag.SetCharacterId(9);
      ASSERT_EQ(tag.WriteDefBitsLossless(*picture), 1);
      record = TakeRecord(tag);
    }
    // Byte equality requires the writer's zlib stream to match what compress produces from the
    // same uncompressed data.
    Bytes packed = Compressed(c.raw);
    Bytes body = Cat({U16(9), c.fields, packed});
    EXPECT_EQ(record, Cat({LongHeader(c.alpha ? 36 : 20, uint32_t(body.size())), body}));

    std::unique_ptr<CPicture> read;
    if (c.alpha) {
      read = ReadBack<TagDefBitsLossLess2>(record,
                                           [](auto& t, CPicture& p) { return t.ReadDefBitsLossless2(p); });
    } else {
      read =
          ReadBack<TagDefBitsLossless>(record, [](auto& t, CPicture& p) { return t.ReadDefBitsLossless(p); });
    }
    EXPECT_EQ(read->GetCharacterId(), 9);
    EXPECT_EQ(read->format, 2);
    EXPECT_EQ(read->alpha, c.alpha ? 1 : 0);
    ASSERT_TRUE(read->bitmap);
    // PixelFormatDontCare is zero, so cases that leave readFormat unset expect the written
    // bitmap's own format.
    EXPECT_EQ(read->bitmap->GetPixelFormat(), c.readFormat ? c.readFormat : c.bitmap->GetPixelFormat());
    UINT w = c.bitmap->GetWidth();
    // Expected pixels are in row order, with index i at (i % w, i / w).
    for (size_t i = 0; i < c.readBack.size(); ++i)
      EXPECT_EQ(PixelOf(*read->bitmap, int(i % w), int(i / w)), c.readBack[i]) << i;
  }
}

// A 256-entry table has its count byte written as 255, one less than the number of entries.
TEST(BitmapLossless, FullPaletteWritesCountByte255) {
  std::vector<ARGB> palette(256);
  for (UINT i = 0; i < 256; ++i) palette[i] = 0xFF000000 | i;
  auto picture = PictureOf(MakeIndexed(1, 1, palette, {255}), 2, 0);
  TagDefBitsLossless tag;
  ASSERT_EQ(tag.WriteDefBitsLossless(*picture), 1);
  Bytes record = TakeRecord(tag);
  // This is offset 13: the 6-byte header, then id (2), format (1), width (2) and height (2) before
  // the count byte.
  EXPECT_EQ(record[6 + 7], 255);
  // The data is 256 RGB entries of 3 bytes each, then one 1-pixel row padded to 4 bytes: 772 in
  // all.
  Bytes raw = Inflated(record.data() + 6 + 8, record.size() - 14, 256 * 3 + 4);
  EXPECT_EQ(raw.size(), 256u * 3 + 4);
  // The row's first byte is index 255, coming right after the 768 table bytes.
  EXPECT_EQ(raw[256 * 3], 255);
}

TEST(BitmapLossless, ColourAboveAlphaMeansStraightColoursForTheWholePicture) {
  // Second pixel's red (0x90) is above its alpha (0x80): no pixel is un-premultiplied.
  Bytes raw = {0x80, 0x40, 0x40, 0x40, 0x80, 0x90, 0x00, 0x00};
  // The decision covers the whole picture. Because the second pixel's colour exceeds its alpha,
  // the first pixel keeps 0x40 instead of being scaled to 0x7F.
  Bytes body = Cat({U16(4), {5}, U16(2), U16(1), Compressed(raw)});
  Bytes record = Cat({LongHeader(36, uint32_t(body.size())), body});
  auto picture =
      ReadBack<TagDefBitsLossLess2>(record, [](auto& t, CPicture& p) { return t.ReadDefBitsLossless2(p); });
  EXPECT_EQ(PixelOf(*picture->bitmap, 0, 0), 0x80404040u);
  EXPECT_EQ(PixelOf(*picture->bitmap, 1, 0), 0x80900000u);
}

TEST(BitmapLossless, ShortHugeAndUnknownBodies) {
  struct Case {
    const char* name;
    Bytes body;
    int result;
    bool hasBitmap;
    UINT width;
  } cases[] = {
      {"no room for the fields", {1, 0, 5, 2}, 0, false, 0},
      {"format 3 without its count byte", Cat({U16(1), {3}, U16(1), U16(1)}), 0, false, 0},
      {"unknown format", Cat({U16(1), {7}, U16(1), U16(1), Compressed({1, 2, 3, 4})}), 1, false, 0},
      {"huge size, tiny data", Cat({U16(1), {5}, U16(65535), U16(65535), Compressed({1, 2, 3, 4})}), 1, true,
       0},
      {"data shorter than the rows", Cat({U16(1), {5}, U16(4), U16(4), Compressed({0xFF, 1, 2, 3})}), 1, true,
       4},
      {"damaged zlib stream", Cat({U16(1), {5}, U16(2), U16(2), {0x78, 0x9C, 0xFF, 0xFF, 0xFF}}), 1, true, 2},
      // Four bytes of data inflate to at most 4 x 1032 bytes: 1032 pixels of four bytes, not 1033.
      {"no pixel data at all", Cat({U16(1), {5}, U16(8192), U16(8192)}), 1, true, 0},
      {"as much as its data could make", Cat({U16(1), {5}, U16(1032), U16(1), {1, 2, 3, 4}}), 1, true, 1032},
      {"more than its data could make", Cat({U16(1), {5}, U16(1033), U16(1), {1, 2, 3, 4}}), 1, true, 0},
  };
  // Bodies too short for the fields give 0 and no bitmap. An unknown format reads as 1 with no
  // bitmap. Sizes the data cannot fill give a 0-wide bitmap. Short or damaged zlib data still
  // gives a bitmap of the declared width. The 1032 limit comes from the data length alone: the
  // four bytes are not a valid zlib stream.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes record = Cat({LongHeader(20, uint32_t(c.body.size())), c.body});
    // Starting at -1 makes a reader that never returned show up as a mismatch.
    int result = -1;
    auto picture = ReadBack<TagDefBitsLossless>(
        record, [](auto& t, CPicture& p) { return t.ReadDefBitsLossless(p); }, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(bool(picture->bitmap), c.hasBitmap);
    if (picture->bitmap) {
      EXPECT_EQ(picture->bitmap->GetWidth(), c.width);
    }
  }
}

// Reads a bitmap record with its class's reader, charged to the budget.
std::unique_ptr<CPicture> ReadCharged(Bytes& record, CPictureBudget& budget) {
  // Picks the reader from the tag code. DefineBits is read without tables, and any code other than
  // 6, 21, 35 or 20 goes to the Lossless2 reader.
  const uint32_t code = (record[0] | (record[1] << 8)) >> 6;
  switch (code) {
    case 6:
      return ReadBack<TagDefBits>(record,
                                  [&](auto& t, CPicture& p) { return t.ReadDefBits(p, nullptr, &budget); });
    case 21:
      return ReadBack<TagDefBitsJpeg2>(record,
                                       [&](auto& t, CPicture& p) { return t.ReadDefBitsJpeg2(p, &budget); });
    case 35:
      return ReadBack<TagDefBitsJpeg3>(record,
                                       [&](auto& t, CPicture& p) { return t.ReadDefBitsJpeg3(p, &budget); });
    case 20:
      return ReadBack<TagDefBitsLossless>(
          record, [&](auto& t, CPicture& p) { return t.ReadDefBitsLossless(p, &budget); });
    default:
      return ReadBack<TagDefBitsLossLess2>(
          record, [&](auto& t, CPicture& p) { return t.ReadDefBitsLossless2(p, &budget); });
  }
}

// Every picture of a movie is charged to the movie's budget: the picture itself while the movie
// keeps it, and the working copies of its read until the read ends. A picture the budget has no
// room for reads as 0 x 0 and leaves the budget as it was.
TEST(BitmapBudget, EveryPictureIsChargedWhileReadAndWhileKept) {
  auto colours = MakeBitmap(16, 8, PixelFormat24bppRGB, {0xFF3366CC, 0xFFCC6633});
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(*colours, 80, jpeg));
  std::vector<uint8_t> png;
  CLSID pngEncoder;
  ASSERT_GE(FindImageEncoder(u"image/png", &pngEncoder), 0);
  {
    MemoryStream stream;
    auto small = MakeBitmap(4, 4, PixelFormat24bppRGB, {0xFF102030});
    ASSERT_EQ(small->Save(&stream, &pngEncoder, nullptr), Ok);
    png = stream.Bytes();
  }
  auto record = [](uint32_t code, const Bytes& body) {
    return Cat({LongHeader(code, uint32_t(body.size())), body});
  };
  // A Lossless2-style alpha plane for a 16 x 8 picture, one byte per pixel, all 0x80.
  const Bytes plane = Compressed(Bytes(16 * 8, 0x80));
  // In the JPEG3 case, the peak is 384 for the decoded 24-bit picture, plus 512 for its 32-bit
  // ARGB form, plus 512 for the locked copy: 1408 bytes.
  const struct {
    const char* name;
    Bytes record;
    uint64_t kept;  // what the picture holds once read
    uint64_t peak;  // what its read holds at most
    UINT width;
  } cases[] = {
      // 4 x 4 x 4 bytes, inflated into a locked copy of the same size.
      {"lossless 32-bit", record(20, Cat({U16(1), {5}, U16(4), U16(4), Compressed(Bytes(64, 0x7F))})), 64,
       128, 4},
      {"lossless2 32-bit", record(36, Cat({U16(2), {5}, U16(3), U16(3), Compressed(Bytes(36, 0x7F))})), 36,
       72, 3},
      // 16 x 8 in 24-bit rows of 48 bytes, charged from the frame header before decoding.
      {"JPEG2", record(21, Cat({U16(3), jpeg})), 384, 384, 16},
      {"DefineBits, its own tables", record(6, Cat({U16(4), jpeg})), 384, 384, 16},
      // Becomes 32-bit ARGB through a locked copy while the decoded picture is still there.
      {"JPEG3 with its alpha", record(35, Cat({U16(5), U32(uint32_t(jpeg.size())), jpeg, plane})), 512, 1408,
       16},
      // PNG data in a JPEG2 tag: charged by its header before decoding, 4 x 4 in 24-bit rows of 12 bytes.
      {"JPEG2 holding PNG", record(21, Cat({U16(6), png})), 48, 48, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.record;
    // A budget of exactly the peak is enough, and afterwards only what the picture keeps stays
    // charged.
    CPictureBudget room(c.peak);
    auto read = ReadCharged(bytes, room);
    ASSERT_TRUE(read->bitmap);
    EXPECT_EQ(read->bitmap->GetWidth(), c.width);
    EXPECT_EQ(room.Left(), c.peak - c.kept);

    // One byte less than the peak refuses the read. The result is a 0-wide bitmap, and nothing
    // stays charged.
    CPictureBudget tight(c.peak - 1);
    auto refused = ReadCharged(bytes, tight);
    ASSERT_TRUE(refused->bitmap);
    EXPECT_EQ(refused->bitmap->GetWidth(), 0u);
    EXPECT_EQ(tight.Left(), c.peak - 1);
  }

  // The pictures of one movie share its budget: the third 4 x 4 picture finds no room for its read.
  Bytes lossless = cases[0].record;
  // The budget is 192 bytes. The first read leaves 192 - 64 = 128. The second needs a peak of 128,
  // has it, and leaves 64. The third finds 64 short of its 128 peak and is refused without
  // changing the budget.
  CPictureBudget shared(64 + 128);
  const UINT widths[] = {4, 4, 0};
  const uint64_t left[] = {128, 64, 64};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadCharged(lossless, shared)->bitmap->GetWidth(), widths[i]) << i;
    EXPECT_EQ(shared.Left(), left[i]) << i;
  }
  // A default budget starts at the per-movie limit.
  EXPECT_EQ(CPictureBudget().Left(), kMostPictureBytesPerMovie);
}

// Encodes an empty picture of a size and format with the encoder of a MIME type (zeros pack small).
Bytes EncodedEmptyPicture(INT width, INT height, PixelFormat format, const char16_t* mime) {
  // The bitmap is never drawn on, so the encoded file stays small while its header still declares
  // the full size.
  Bitmap picture(width, height, format);
  CLSID encoder;
  EXPECT_GE(FindImageEncoder(mime, &encoder), 0);
  MemoryStream stream;
  EXPECT_EQ(picture.Save(&stream, &encoder, nullptr), Ok);
  return stream.Bytes();
}

// The data of a JPEG tag may hold a JPEG, PNG, GIF or BMP picture: whatever it holds, and in every
// JPEG tag, the picture is charged by its header before anything of its size is made. A picture
// the budget has no room for is not decoded: nothing as large as it is allocated on the way.
TEST(BitmapBudget, EveryInnerFormatIsChargedByItsHeaderBeforeItIsDecoded) {
  // The expected byte counts use 3 bytes per JPEG pixel, 4 for 32-bit PNG, and 1 for the 8-bit
  // indexed GIF and BMP.
  const Bytes jpeg = EncodedEmptyPicture(2048, 1024, PixelFormat24bppRGB, u"image/jpeg");
  const Bytes png = EncodedEmptyPicture(1024, 1024, PixelFormat32bppARGB, u"image/png");
  const Bytes gif = EncodedEmptyPicture(1024, 2048, PixelFormat8bppIndexed, u"image/gif");
  const Bytes bmp = EncodedEmptyPicture(256, 256, PixelFormat8bppIndexed, u"image/bmp");
  auto record = [](uint32_t code, const Bytes& body) {
    return Cat({LongHeader(code, uint32_t(body.size())), body});
  };
  auto jpeg3 = [&](const Bytes& data) {
    return record(35, Cat({U16(3), U32(uint32_t(data.size())), data, Compressed(Bytes(16, 0))}));
  };
  const struct {
    const char* name;
    Bytes record;
    uint64_t pictureBytes;  // what the picture would hold
  } cases[] = {
      {"JPEG2 holding JPEG", record(21, Cat({U16(1), jpeg})), 2048 * 1024 * 3},
      {"JPEG2 holding PNG", record(21, Cat({U16(1), png})), 1024 * 1024 * 4},
      {"JPEG2 holding GIF", record(21, Cat({U16(1), gif})), 1024 * 2048},
      {"JPEG2 holding BMP", record(21, Cat({U16(1), bmp})), 256 * 256},
      {"DefineBits holding PNG", record(6, Cat({U16(2), png})), 1024 * 1024 * 4},
      {"DefineBits holding GIF", record(6, Cat({U16(2), gif})), 1024 * 2048},
      {"JPEG3 holding JPEG", jpeg3(jpeg), 2048 * 1024 * 3},
      {"JPEG3 holding PNG", jpeg3(png), 1024 * 1024 * 4},
      {"JPEG3 holding GIF", jpeg3(gif), 1024 * 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.record;
    // 16 KiB is far below every picture's size, so every case must be refused.
    const uint64_t room = 16 * 1024;
    CPictureBudget budget(room);
    std::unique_ptr<CPicture> read;
    const size_t largest =
        zentrix::testing::LargestAllocationDuring([&] { read = ReadCharged(bytes, budget); });
    ASSERT_TRUE(read->bitmap);
    EXPECT_EQ(read->bitmap->GetWidth(), 0u);
    EXPECT_EQ(budget.Left(), room);
    // The allocation bound is only checked when the picture is more than 16 times its record. That
    // way, copies of the record itself cannot be mistaken for an early picture allocation.
    if (c.pictureBytes > 16 * bytes.size()) {
      EXPECT_LT(largest, c.pictureBytes / 2) << "made before it was charged (" << bytes.size() << " bytes)";
    }
    // With room for it the same picture is read whole and keeps its bytes.
    CPictureBudget enough;
    EXPECT_GT(ReadCharged(bytes, enough)->bitmap->GetWidth(), 0u);
    EXPECT_GE(kMostPictureBytesPerMovie - enough.Left(), c.pictureBytes);
  }
}

// Large pictures are inflated into their rows a band at a time; every band reads as one piece would,
// and a Lossless2 picture keeps straight colours when any pixel of any band has a colour above its
// alpha.
TEST(BitmapLossless, PicturesOfManyBandsReadWhole) {
  // 1024 x 300 x 4 = 1,228,800 bytes of rows, enough to span several bands.
  const int width = 1024, height = 300;  // 1.2 MB of 32-bit rows
  auto pixels = [&](auto pixel) {
    Bytes raw(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t p = pixel(x, y);
        uint8_t* at = &raw[(size_t(y) * width + x) * 4];
        // Each pixel is stored as alpha, red, green, blue, in that order.
        at[0] = uint8_t(p >> 24), at[1] = uint8_t(p >> 16), at[2] = uint8_t(p >> 8), at[3] = uint8_t(p);
      }
    return raw;
  };
  // Red is x & 255, green is y & 255 and blue is y >> 8. For example, (300, 299) gives 2C 2B 01,
  // and (1023, 256) gives FF 00 01. Format 5 of the Lossless tag reads every pixel as opaque.
  const Bytes rows = pixels(
      [](int x, int y) { return uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t(y >> 8); });
  const Bytes premultiplied = pixels([](int, int) { return 0x80404040u; });
  Bytes straightAtTheEnd = premultiplied;
  // The last 4 bytes are the last pixel, so size - 3 is its red byte. Setting it to 200, above
  // alpha 0x80, makes the whole picture straight.
  straightAtTheEnd[straightAtTheEnd.size() - 3] = 200;  // the last pixel's red above its alpha
  // Half a zlib stream. Rows that were inflated read as written, and rows never reached read as
  // opaque black.
  Bytes cut = Compressed(rows);
  cut.resize(cut.size() / 2);
  const struct {
    const char* name;
    uint32_t code;
    Bytes data;
    std::vector<std::pair<std::pair<int, int>, ARGB>> expected;
  } cases[] = {
      {"lossless",
       20,
       Compressed(rows),
       {{{5, 0}, 0xFF050000}, {{300, 299}, 0xFF2C2B01}, {{1023, 256}, 0xFFFF0001}}},
      {"lossless2 premultiplied",
       36,
       Compressed(premultiplied),
       {{{0, 0}, 0x807F7F7F}, {{1023, 299}, 0x807F7F7F}}},
      {"lossless2 straight in its last band",
       36,
       Compressed(straightAtTheEnd),
       {{{0, 0}, 0x80404040}, {{1022, 299}, 0x80404040}}},
      {"lossless with its data cut short", 20, cut, {{{5, 0}, 0xFF050000}, {{7, 299}, 0xFF000000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes body = Cat({U16(1), {5}, U16(width), U16(height), c.data});
    Bytes record = Cat({LongHeader(c.code, uint32_t(body.size())), body});
    CPictureBudget budget;
    auto picture = ReadCharged(record, budget);
    ASSERT_EQ(picture->bitmap->GetHeight(), UINT(height));
    for (const auto& [at, colour] : c.expected)
      EXPECT_EQ(PixelOf(*picture->bitmap, at.first, at.second), colour) << at.first << ", " << at.second;
  }
}

// The picture is written at quality 90, then checked three ways: the caller's bitmap is unchanged,
// the alpha plane equals zlib of the alpha bytes in row order, and the JPEG holds colours
// premultiplied by alpha.
TEST(BitmapJpeg3, AlphaPlaneBytesAreExactAndThePictureIsLeftAlone) {
  // Three flat 8 x 8 blocks: opaque red, half-transparent red, transparent blue.
  auto bitmap = std::make_shared<Bitmap>(24, 8, PixelFormat32bppARGB);
  Bytes alpha;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) {
      ARGB c = x < 8 ? 0xFFFF0000 : x < 16 ? 0x80FF0000 : 0x000000FF;
      bitmap->SetPixel(x, y, Color(c));
      alpha.push_back(uint8_t(c >> 24));
    }
  auto picture = PictureOf(bitmap, 1, 1, 90);
  TagDefBitsJpeg3 tag;
  tag.SetCharacterId(3);
  ASSERT_EQ(tag.WriteDefBitsJpeg3(*picture), 1);
  Bytes record = TakeRecord(tag);
  // The caller's picture keeps its straight colours.
  EXPECT_EQ(PixelOf(*bitmap, 9, 0), 0x80FF0000u);
  EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppARGB);

  uint32_t headerSize = (record[0] & 63) == 63 ? 6 : 2;
  const uint8_t* body = record.data() + headerSize;
  EXPECT_EQ(body[0] | body[1] << 8, 3);
  // The body is the id, a 32-bit JPEG length, the JPEG (checked by its FF D8 start), then the
  // alpha plane up to the end of the record.
  uint32_t jpegLength = body[2] | body[3] << 8 | body[4] << 16 | uint32_t(body[5]) << 24;
  EXPECT_EQ(body[6], 0xFF);
  EXPECT_EQ(body[7], 0xD8);
  Bytes plane(body + 6 + jpegLength, static_cast<const uint8_t*>(record.data() + record.size()));
  EXPECT_EQ(plane, Compressed(alpha));

  // The JPEG holds premultiplied colours: the half-transparent block is dark red.
  auto jpeg = std::make_unique<CPicture>();
  LoadPictureFromBytes(body + 6, jpegLength, *jpeg);
  // 0xFF scaled by alpha 0x80 gives about 0x80, so the half-transparent block is stored as dark
  // red.
  EXPECT_LE(ChannelDistance(PixelOf(*jpeg->bitmap, 12, 3), 0xFF800000), 6);

  auto read = ReadBack<TagDefBitsJpeg3>(record, [](auto& t, CPicture& p) { return t.ReadDefBitsJpeg3(p); });
  EXPECT_EQ(read->alpha, 1);
  EXPECT_EQ(read->format, 1);
  ASSERT_TRUE(read->bitmap);
  EXPECT_EQ(read->bitmap->GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_LE(ChannelDistance(PixelOf(*read->bitmap, 2, 2), 0xFFFF0000), 6);
  EXPECT_LE(ChannelDistance(PixelOf(*read->bitmap, 10, 2), 0x80FF0000), 8);
  EXPECT_EQ(PixelOf(*read->bitmap, 20, 7) >> 24, 0u);
}

// Each case is decided per pixel, with alpha 128 everywhere. Colours up to alpha + 1 are scaled by
// 255 / 128 and capped at 255. For example, 0x40 becomes 127 (0x7F), 0x7F becomes 253 (0xFD), and
// 0x81 would be 257 so it is capped to 0xFF. A pixel with any channel two or more above alpha
// keeps its colours.
TEST(BitmapJpeg3, AlphaPlaneUnpremultipliesOnlyWhereColoursAllow) {
  struct Case {
    ARGB decoded;
    ARGB read;
  } cases[] = {
      {0xFF404040, 0x807F7F7F},  // 64 * 255 / 128
      {0xFFC80A0A, 0x80C80A0A},  // a colour far above alpha: straight colours, kept
      {0xFF80817F, 0x80FFFFFD},  // up to alpha + 1: limited to 255
      {0xFF800000, 0x80FF0000},  // a saturated colour equal to alpha
      {0xFF810200, 0x80FF0300},  // the same with JPEG noise
      {0xFF820000, 0x80820000},  // two above alpha: kept
  };
  auto bitmap = std::make_shared<Bitmap>(int(std::size(cases)), 1, PixelFormat24bppRGB);
  for (size_t i = 0; i < std::size(cases); ++i) bitmap->SetPixel(int(i), 0, Color(cases[i].decoded));
  Bytes plane = Compressed(Bytes(std::size(cases), 128));
  ASSERT_TRUE(ApplyAlphaPlane(*bitmap, plane.data(), uint32_t(plane.size())));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(PixelOf(*bitmap, int(i), 0), cases[i].read) << i;
}

TEST(BitmapJpeg3, ShortAlphaPlaneLeavesTheRestOpaque) {
  auto bitmap = MakeBitmap(2, 1, PixelFormat24bppRGB, {0xFF101010, 0xFF202020});
  // The plane inflates to one byte, so only the first pixel gets an alpha (0).
  Bytes plane = Compressed({0});
  ASSERT_TRUE(ApplyAlphaPlane(*bitmap, plane.data(), uint32_t(plane.size())));
  EXPECT_EQ(PixelOf(*bitmap, 0, 0) >> 24, 0u);
  EXPECT_EQ(PixelOf(*bitmap, 1, 0), 0xFF202020u);
}

TEST(BitmapJpeg3, AlphaDataOffsetPastTheBodyIsRefused) {
  // Offset 5 runs past the 4 bytes that follow it. 0xFFFFFFFA plus the 6 leading bytes comes to
  // exactly 2^32, beyond 32 bits. The id is still read even though no bitmap is made.
  for (uint32_t offset : {5u, 0xFFFFFFFFu, 0xFFFFFFFAu}) {
    Bytes body = Cat({U16(2), U32(offset), {0xFF, 0xD8, 0xFF, 0xD9}});
    Bytes record = Cat({LongHeader(35, uint32_t(body.size())), body});
    int result = -1;
    auto picture = ReadBack<TagDefBitsJpeg3>(
        record, [](auto& t, CPicture& p) { return t.ReadDefBitsJpeg3(p); }, &result);
    EXPECT_EQ(result, 0) << offset;
    EXPECT_FALSE(picture->bitmap);
    EXPECT_EQ(picture->GetCharacterId(), 2);
  }
}

// Quality 5 must give a smaller record than quality 100, and each channel of the quality-100 read
// must stay within 24 of the written pixel.
TEST(BitmapJpeg2, RoundTripWithinToleranceAndQualityMatters) {
  std::initializer_list<ARGB> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                        0xFF000000, 0xFF808080, 0xFFFFFF00, 0xFF00FFFF};
  auto bitmap = MakeBitmap(4, 2, PixelFormat24bppRGB, pixels);
  TagDefBitsJpeg2 best, rough;
  auto high = PictureOf(bitmap, 1, 0, 100), low = PictureOf(bitmap, 1, 0, 5);
  ASSERT_EQ(best.WriteDefBitsJpeg2(*high), 1);
  ASSERT_EQ(rough.WriteDefBitsJpeg2(*low), 1);
  Bytes record = TakeRecord(best), small = TakeRecord(rough);
  EXPECT_LT(small.size(), record.size());
  // The tag code is the upper 10 bits of the little-endian header: the first byte's top two bits,
  // plus the second byte shifted up by two.
  EXPECT_EQ(record[0] >> 6 | record[1] << 2, 21);
  auto read = ReadBack<TagDefBitsJpeg2>(record, [](auto& t, CPicture& p) { return t.ReadDefBitsJpeg2(p); });
  ASSERT_TRUE(read->bitmap);
  EXPECT_EQ(read->format, 1);
  size_t i = 0;
  for (ARGB expected : pixels) {
    EXPECT_LE(ChannelDistance(PixelOf(*read->bitmap, int(i % 4), int(i / 4)), expected), 24) << i;
    ++i;
  }
}

// A leading FF D9 FF D8 pair is removed, and so is every complete inner or trailing pair. A pair
// cut short is kept as it is. In the last case, the leading FF stays and the pair after it goes.
TEST(BitmapJpeg2, LeadingAndInnerMarkerPairsAreStripped) {
  struct Case {
    Bytes in, out;
  } cases[] = {
      {{0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 1}, {0xFF, 0xD8, 1}},
      {{1, 0xFF, 0xD9, 0xFF, 0xD8, 2, 0xFF, 0xD9, 0xFF, 0xD8}, {1, 2}},
      {{1, 0xFF, 0xD9, 0xFF}, {1, 0xFF, 0xD9, 0xFF}},
      {{0xFF, 0xFF, 0xD9, 0xFF, 0xD8}, {0xFF}},
  };
  for (auto& c : cases) {
    // Stripping only removes bytes, so an output buffer the size of the input is enough. It is
    // then cut to the returned length.
    Bytes out(c.in.size());
    out.resize(StripJpegMarkerPair(out.data(), c.in.data(), uint32_t(c.in.size())));
    EXPECT_EQ(out, c.out);
  }
  // A whole picture behind a leading pair still loads.
  auto bitmap = MakeBitmap(2, 2, PixelFormat24bppRGB, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(*bitmap, 90, jpeg));
  Bytes body = Cat({U16(5), {0xFF, 0xD9, 0xFF, 0xD8}, jpeg});
  Bytes record = Cat({LongHeader(21, uint32_t(body.size())), body});
  auto read = ReadBack<TagDefBitsJpeg2>(record, [](auto& t, CPicture& p) { return t.ReadDefBitsJpeg2(p); });
  EXPECT_EQ(read->bitmap->GetWidth(), 2u);
}

TEST(BitmapDefBits, OwnStreamOrTablesJoinedWithIt) {
  auto bitmap = MakeBitmap(8, 8, PixelFormat24bppRGB, {0xFF3366CC});
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(*bitmap, 80, jpeg));
  // Split at the frame header: tables part (with an end marker added) and the picture part.
  size_t frame = 0;
  // The search starts at byte 2, after the stream's own start marker, and stops at the first FF C0
  // frame header.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      frame = i;
      break;
    }
  ASSERT_GT(frame, 0u);
  Bytes tablesBody(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(frame));
  tablesBody.insert(tablesBody.end(), {0xFF, 0xD9});
  Bytes tablesRecord = Cat({LongHeader(8, uint32_t(tablesBody.size())), tablesBody});
  TagJpegTables tables(TagRecord{8, uint32_t(tablesBody.size()), tablesRecord.data(), 6});
  // A tables tag with an empty body, which must behave like no tables at all.
  TagJpegTables empty(TagRecord{8, 0, tablesRecord.data(), 6});

  // The part holds only a start marker and the stream from the frame header on, so it decodes only
  // once joined with the tables.
  Bytes partBody = Cat({U16(4), {0xFF, 0xD8}, Bytes(jpeg.begin() + std::ptrdiff_t(frame), jpeg.end())});
  Bytes partRecord = Cat({LongHeader(6, uint32_t(partBody.size())), partBody});
  auto joined =
      ReadBack<TagDefBits>(partRecord, [&](auto& t, CPicture& p) { return t.ReadDefBits(p, &tables); });
  ASSERT_TRUE(joined->bitmap);
  EXPECT_EQ(joined->bitmap->GetWidth(), 8u);
  EXPECT_LE(ChannelDistance(PixelOf(*joined->bitmap, 3, 3), PixelOf(*bitmap, 3, 3)), 8);
  EXPECT_EQ(joined->format, 1);
  EXPECT_EQ(joined->GetCharacterId(), 4);

  Bytes wholeBody = Cat({U16(6), jpeg});
  Bytes wholeRecord = Cat({LongHeader(6, uint32_t(wholeBody.size())), wholeBody});
  // A complete JPEG needs no tables, whether none are given or they are empty.
  for (const TagBase* t : {static_cast<const TagBase*>(nullptr), static_cast<const TagBase*>(&empty)}) {
    auto own =
        ReadBack<TagDefBits>(wholeRecord, [&](auto& tag, CPicture& p) { return tag.ReadDefBits(p, t); });
    EXPECT_EQ(own->bitmap->GetWidth(), 8u);
  }
}

// A JPEGTables record is read once, into the last definition of each table: comments, application
// data and tables defined again many times cost every DefineBits nothing, and the picture is the one
// the tables as written give.
TEST(BitmapDefBits, TablesAreReadOnceIntoTheirLastDefinitions) {
  auto bitmap = MakeBitmap(8, 8, PixelFormat24bppRGB, {0xFF3366CC, 0xFF102030});
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(*bitmap, 80, jpeg));
  // The encoder's segments before its scan: tables (DQT, DHT) and the rest (APP0, SOF0).
  Bytes tables, rest = {0xFF, 0xD8};
  size_t i = 2;
  // Walks the segments up to the scan (FF DA). Each length is big-endian and counts its own two
  // bytes, so a segment ends 2 + length bytes after its marker. DQT (DB) and DHT (C4) go to the
  // tables, and everything else goes to the rest.
  while (jpeg[i + 1] != 0xDA) {
    const size_t end = i + 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    Bytes& to = jpeg[i + 1] == 0xDB || jpeg[i + 1] == 0xC4 ? tables : rest;
    to.insert(to.end(), jpeg.begin() + std::ptrdiff_t(i), jpeg.begin() + std::ptrdiff_t(end));
    i = end;
  }
  rest.insert(rest.end(), jpeg.begin() + std::ptrdiff_t(i), jpeg.end());
  const Bytes plain = Cat({{0xFF, 0xD8}, tables, {0xFF, 0xD9}});
  const Bytes compact = CompactJpegTables(plain.data(), plain.size());
  EXPECT_EQ(compact.size(), tables.size());  // one segment a table, as the encoder writes them

  // The same tables after a thousand comments and a hundred other definitions of each of them.
  Bytes padded = {0xFF, 0xD8};
  // Each comment is FF FE with length 6: the two length bytes plus 'note'.
  for (int k = 0; k < 1000; ++k) padded.insert(padded.end(), {0xFF, 0xFE, 0x00, 0x06, 'n', 'o', 't', 'e'});
  for (int k = 0; k < 100; ++k) padded.insert(padded.end(), tables.begin(), tables.end());
  padded.insert(padded.end(), {0xFF, 0xD9});
  Bytes record = Cat({LongHeader(8, uint32_t(padded.size())), padded});
  TagJpegTables kept(TagRecord{8, uint32_t(padded.size()), record.data(), 6});
  // Comments are dropped and each repeated table is replaced by its last definition, so the 100
  // copies compact to the same bytes as one.
  EXPECT_EQ(kept.Tables(), compact);

  Bytes partBody = Cat({U16(7), rest});
  Bytes partRecord = Cat({LongHeader(6, uint32_t(partBody.size())), partBody});
  auto read = ReadBack<TagDefBits>(partRecord, [&](auto& t, CPicture& p) { return t.ReadDefBits(p, &kept); });
  ASSERT_EQ(read->bitmap->GetWidth(), 8u);
  CPicture whole;
  LoadPictureFromBytes(jpeg.data(), uint32_t(jpeg.size()), whole);
  for (int p = 0; p < 8; ++p)
    EXPECT_EQ(PixelOf(*read->bitmap, p, 7 - p), PixelOf(*whole.bitmap, p, 7 - p)) << p;

  // What a table stream cannot hold ends it: a frame header, a table that cannot exist, a segment
  // cut short; data that does not start as a JPEG stream holds no tables.
  const Bytes quant = {0xFF, 0xDB, 0x00, 0x43, 0x00, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                       14,   15,   16,   17,   18,   19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                       32,   33,   34,   35,   36,   37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                       50,   51,   52,   53,   54,   55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
  const struct {
    const char* name;
    Bytes body;
    Bytes kept;
  } cases[] = {
      {"frame header ends it", Cat({{0xFF, 0xD8}, quant, {0xFF, 0xC0, 0x00, 0x02}, tables}), quant},
      {"quantisation table 4", Cat({{0xFF, 0xD8}, quant, {0xFF, 0xDB, 0x00, 0x43, 0x04}, Bytes(64, 1)}),
       quant},
      {"segment cut short", Cat({{0xFF, 0xD8}, quant, {0xFF, 0xC4, 0x01, 0x00, 0x10}}), quant},
      {"no start marker", Cat({{0x89, 'P', 'N', 'G'}, quant}), {}},
  };
  // Compaction keeps the tables before the point that ends it and drops everything after,
  // including valid tables such as the ones after the frame header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompactJpegTables(c.body.data(), c.body.size()), c.kept);
  }
}

TEST(BitmapWriters, NoBitmapNoRecord) {
  auto none = PictureOf(nullptr, 1, 0);
  auto broken = PictureOf(std::make_shared<Bitmap>(0, 0, PixelFormat24bppRGB), 1, 0);
  // A missing bitmap and a 0 x 0 bitmap both make every writer return 0 and leave no record.
  for (CPicture* picture : {none.get(), broken.get()}) {
    TagDefBitsJpeg2 j2;
    TagDefBitsJpeg3 j3;
    TagDefBitsLossless l1;
    TagDefBitsLossLess2 l2;
    EXPECT_EQ(j2.WriteDefBitsJpeg2(*picture), 0);
    EXPECT_EQ(j3.WriteDefBitsJpeg3(*picture), 0);
    EXPECT_EQ(l1.WriteDefBitsLossless(*picture), 0);
    EXPECT_EQ(l2.WriteDefBitsLossless2(*picture), 0);
    EXPECT_EQ(j2.GetRecord(), nullptr);
    EXPECT_EQ(l2.GetRecord(), nullptr);
  }
  // Quality 101 is outside the accepted range and is refused the same way.
  auto badQuality = PictureOf(MakeBitmap(1, 1, PixelFormat24bppRGB, {0xFF000000}), 1, 0, 101);
  TagDefBitsJpeg2 j2;
  EXPECT_EQ(j2.WriteDefBitsJpeg2(*badQuality), 0);
  EXPECT_EQ(j2.GetRecord(), nullptr);
}

TEST(BitmapPixels, PremultipliedChecksAndDrawing) {
  // Pixels are laid out alpha, red, green, blue. In the first, red 0x80 equals alpha 0x80 and
  // passes. The straight pixel's red 0x81 is one above alpha, which this check refuses.
  const uint8_t premultiplied[] = {0x80, 0x80, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
  const uint8_t straight[] = {0x80, 0x81, 0x10, 0x00};
  EXPECT_TRUE(IsPremultipliedArgb(premultiplied, 8));
  EXPECT_FALSE(IsPremultipliedArgb(straight, 4));
  // Memory layout blue, green, red, reserved with a separate alpha plane: at most alpha + 1.
  const uint8_t bgra[] = {0x81, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t alpha[] = {0x80, 0x00};
  EXPECT_TRUE(IsPremultipliedBgra(bgra, alpha, 8));
  // Blue 0x82 is two above alpha 0x80, past the alpha + 1 this check allows.
  const uint8_t tooBright[] = {0x82, 0x00, 0x00, 0x00};
  EXPECT_FALSE(IsPremultipliedBgra(tooBright, alpha, 4));

  auto source = MakeBitmap(2, 1, PixelFormat32bppARGB, {0xFFFF0000, 0x00000000});
  auto target = MakeBitmap(3, 1, PixelFormat24bppRGB, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
  // The opaque red pixel covers the green target pixel. The transparent pixel leaves the second
  // one green, and the third lies beyond the source's width.
  ASSERT_TRUE(DrawBitmapOnto(source.get(), target.get()));
  EXPECT_EQ(PixelOf(*target, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(*target, 1, 0), 0xFF00FF00u);
  auto indexed = std::make_shared<Bitmap>(2, 1, PixelFormat8bppIndexed);
  // An indexed target cannot be drawn onto, so the call returns false.
  EXPECT_FALSE(DrawBitmapOnto(source.get(), indexed.get()));
}

TEST(BitmapReaders, EveryTruncationOfValidRecordsIsHandled) {
  auto argb = MakeBitmap(5, 3, PixelFormat32bppARGB, {0x80FF0000, 0xFF00FF00, 0x200000FF});
  auto picture = PictureOf(argb, 1, 1);
  TagDefBitsJpeg3 j3;
  TagDefBitsLossLess2 l2;
  TagDefBitsLossless l1;
  ASSERT_EQ(j3.WriteDefBitsJpeg3(*picture), 1);
  ASSERT_EQ(l2.WriteDefBitsLossless2(*picture), 1);
  ASSERT_EQ(l1.WriteDefBitsLossless(*picture), 1);
  Bytes records[] = {TakeRecord(j3), TakeRecord(l2), TakeRecord(l1)};
  for (Bytes& full : records) {
    // Every prefix from the bare 6-byte header up to one byte short of the full record is read.
    // Results are ignored: each read only has to return, and ReadBack frees the tag.
    for (size_t n = 6; n < full.size(); ++n) {
      Bytes record(full.begin(), full.begin() + std::ptrdiff_t(n));
      // One generic reader for all three classes, with the call chosen by the tag's type at
      // compile time.
      auto read = [&](auto& t, CPicture& p) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, TagDefBitsJpeg3>) {
          return t.ReadDefBitsJpeg3(p);
        } else if constexpr (std::is_same_v<T, TagDefBitsLossLess2>) {
          return t.ReadDefBitsLossless2(p);
        } else {
          return t.ReadDefBitsLossless(p);
        }
      };
      uint32_t code = (full[0] | full[1] << 8) >> 6;
      if (code == 35) ReadBack<TagDefBitsJpeg3>(record, read);
      if (code == 36) ReadBack<TagDefBitsLossLess2>(record, read);
      if (code == 20) ReadBack<TagDefBitsLossless>(record, read);
    }
  }
}

}  // namespace
