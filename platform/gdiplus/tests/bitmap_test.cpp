// Memory pictures: pixel formats, LockBits with conversion, palettes, Clone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/tests/test_pictures.h"

using namespace Gdiplus;
using gdiplus_test::MakeArgb;

namespace {

// One case per stored format: the picture is width x 2, `written` is set at the last pixel of row
// 1 and must read back as `readBack`, and `stride` is the byte length of a locked row in that same
// format.
struct FormatCase {
  PixelFormat format;
  int width;
  INT stride;
  ARGB written;
  ARGB readBack;
};

TEST(Bitmap, EachStoredFormatKeepsItsPixelsAndPadsRows) {
  // Strides are pixel bytes rounded up to a multiple of 4, e.g. 3 x 2 bytes = 6 -> 8 and 3 x 3 = 9
  // -> 12. In 555, 0x20 green keeps its top 5 bits (4) and reads back as (4 << 3) | (4 >> 2) =
  // 0x21, while 565 keeps 6 bits (8) and gets (8 << 2) | (8 >> 4) = 0x20. ARGB1555 turns alpha
  // 0x40 into a clear alpha bit, and formats without alpha read back as 0xFF.
  const FormatCase cases[] = {
      {PixelFormat16bppRGB555, 3, 8, 0xFF1020F0, 0xFF1021F7},
      {PixelFormat16bppRGB565, 3, 8, 0xFF1020F0, 0xFF1020F7},
      {PixelFormat16bppARGB1555, 1, 4, 0x40FFFFFF, 0x00FFFFFF},
      {PixelFormat24bppRGB, 3, 12, 0x80112233, 0xFF112233},
      {PixelFormat32bppRGB, 2, 8, 0x80112233, 0xFF112233},
      {PixelFormat32bppARGB, 2, 8, 0x80112233, 0x80112233},
      {PixelFormat32bppPARGB, 2, 8, 0x80FF0000, 0x80FF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    Bitmap bitmap(c.width, 2, c.format);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetPixelFormat(), c.format);
    GUID raw;
    bitmap.GetRawFormat(&raw);
    EXPECT_EQ(raw, ImageFormatMemoryBMP);
    // The last pixel of the last row touches the end of the row's pixel bytes, just before the
    // padding.
    ASSERT_EQ(bitmap.SetPixel(c.width - 1, 1, Color(c.written)), Ok);
    Color read;
    ASSERT_EQ(bitmap.GetPixel(c.width - 1, 1, &read), Ok);
    EXPECT_EQ(read.GetValue(), c.readBack);
    BitmapData data;
    Rect all(0, 0, c.width, 2);
    // The lock covers both rows in the picture's own format, so Stride reports the stored row
    // length with no conversion.
    ASSERT_EQ(bitmap.LockBits(&all, ImageLockModeRead, c.format, &data), Ok);
    EXPECT_EQ(data.Stride, c.stride);
    EXPECT_EQ(bitmap.UnlockBits(&data), Ok);
  }
}

TEST(Bitmap, RefusesSizesAndFormatsItCannotHold) {
  EXPECT_EQ(Bitmap(0, 5, PixelFormat24bppRGB).GetLastStatus(), InvalidParameter);
  // 70000 is refused as a parameter, while 60000 x 60000 x 3 bytes (about 10.8 GB) passes that
  // check and fails to allocate.
  EXPECT_EQ(Bitmap(70000, 1, PixelFormat24bppRGB).GetLastStatus(), InvalidParameter);
  EXPECT_EQ(Bitmap(60000, 60000, PixelFormat24bppRGB).GetLastStatus(), OutOfMemory);
  Bitmap deep(4, 4, PixelFormat64bppARGB);
  EXPECT_EQ(deep.GetLastStatus(), NotImplemented);
  // A refused format leaves an empty picture, not a half-made one.
  EXPECT_EQ(deep.GetWidth(), 0u);
}

TEST(Bitmap, IndexedPictureReadsThroughItsPaletteAndLocksOnlyAsIndexedOrConverted) {
  Bitmap bitmap(3, 2, PixelFormat8bppIndexed);
  ColorPalette palette;
  palette.Count = 3;
  palette.Entries[0] = 0xFF000000;
  palette.Entries[1] = 0x80FF0000;
  palette.Entries[2] = 0xFF00FF00;
  ASSERT_EQ(bitmap.SetPalette(&palette), Ok);
  // The size is two 4-byte header fields plus 4 bytes for each of the 3 entries: 8 + 12 = 20.
  EXPECT_EQ(bitmap.GetPaletteSize(), INT(8 + 3 * 4));

  BitmapData data;
  Rect all(0, 0, 3, 2);
  ASSERT_EQ(bitmap.LockBits(&all, ImageLockModeWrite, PixelFormat8bppIndexed, &data), Ok);
  EXPECT_EQ(data.Stride, 4);  // 3 index bytes padded to 4
  auto* rows = static_cast<BYTE*>(data.Scan0);
  const BYTE indices[2][3] = {{0, 1, 2}, {2, 1, 0}};
  // Only 3 index bytes go into each row. Row y starts at y * Stride, so the padding byte is
  // skipped.
  for (int y = 0; y < 2; ++y) std::memcpy(rows + y * data.Stride, indices[y], 3);
  ASSERT_EQ(bitmap.UnlockBits(&data), Ok);

  Color c;
  bitmap.GetPixel(1, 0, &c);
  // Index 1 reads through the palette with its 0x80 alpha kept.
  EXPECT_EQ(c.GetValue(), 0x80FF0000u);
  // An ARGB lock on an indexed picture expands each index through the palette. Rows become 3 x 4 =
  // 12 bytes.
  ASSERT_EQ(bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  auto* argb = static_cast<ARGB*>(data.Scan0);
  EXPECT_EQ(argb[0], 0xFF000000u);
  EXPECT_EQ(argb[2], 0xFF00FF00u);
  EXPECT_EQ(argb[3], 0xFF00FF00u);  // stride 12 = 3 pixels: row 1 starts at index 3
  EXPECT_EQ(argb[3], 0xFF00FF00u);
  bitmap.UnlockBits(&data);

  Bitmap direct(2, 2, PixelFormat24bppRGB);
  // A picture without a palette refuses an indexed lock, refuses a palette, and reports a palette
  // size of 0.
  EXPECT_EQ(direct.LockBits(&all, ImageLockModeRead, PixelFormat8bppIndexed, &data), InvalidParameter);
  EXPECT_EQ(direct.SetPalette(&palette), InvalidParameter);
  EXPECT_EQ(direct.GetPaletteSize(), 0);
}

TEST(Bitmap, WritingAlphaIntoAPictureWithoutAlphaWidensItToArgb) {
  // The left pixel is opaque red and the right is opaque blue, stored as 24bppRGB.
  auto bitmap = MakeArgb(
      2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; }, PixelFormat24bppRGB);
  BitmapData data;
  // A null rectangle locks the whole picture.
  ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data),
            Ok);
  auto* pixels = static_cast<ARGB*>(data.Scan0);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  pixels[1] = 0x400000FF;
  ASSERT_EQ(bitmap->UnlockBits(&data), Ok);
  // Pixel 1 was written with alpha 0x40, which 24bppRGB cannot hold, so the unlock changed the
  // stored format.
  EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppARGB);
  Color c;
  bitmap->GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetValue(), 0x400000FFu);
  bitmap->GetPixel(0, 0, &c);
  // The untouched pixel keeps its value through the widening.
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
}

TEST(Bitmap, WritingOpaqueRgbKeepsTheFormatAndConvertsDown) {
  Bitmap bitmap(1, 1, PixelFormat16bppRGB555);
  BitmapData data;
  ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppRGB, &data), Ok);
  *static_cast<ARGB*>(data.Scan0) = 0xFFF80800;
  ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
  EXPECT_EQ(bitmap.GetPixelFormat(), PixelFormat16bppRGB555);
  ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat16bppRGB555, &data), Ok);
  auto* bytes = static_cast<BYTE*>(data.Scan0);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), (31 << 10) | (1 << 5));
  bitmap.UnlockBits(&data);
}

TEST(Bitmap, PremultipliedLocksConvertBothWays) {
  auto bitmap = MakeArgb(1, 1, [](int, int) { return 0x80FF8000u; });
  BitmapData data;
  ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data),
            Ok);
  // Premultiplying by alpha 0x80 gives 0xFF * 0x80 / 255 = 0x80 red and 0x80 * 0x80 / 255 = 0x40
  // green.
  EXPECT_EQ(*static_cast<ARGB*>(data.Scan0), 0x80804000u);
  *static_cast<ARGB*>(data.Scan0) = 0x80400000u;
  bitmap->UnlockBits(&data);
  Color c;
  bitmap->GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0x80800000u);  // 0x40 * 255 / 0x80, rounded
}

TEST(Bitmap, LockRulesAndUserBuffers) {
  Bitmap bitmap(4, 4, PixelFormat32bppARGB);
  BitmapData data, other;
  Rect outside(2, 2, 3, 1);
  // x runs from 2 to 4 on a picture 4 wide, so the rectangle is refused.
  EXPECT_EQ(bitmap.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
  Rect part(1, 2, 2, 1);
  ASSERT_EQ(bitmap.LockBits(&part, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  // While a write lock is held, even a read lock of the same area is refused.
  EXPECT_EQ(bitmap.LockBits(&part, ImageLockModeRead, PixelFormat32bppARGB, &other), WrongState);
  // Index 1 of the locked part is picture pixel (2, 2).
  static_cast<ARGB*>(data.Scan0)[1] = 0xFF123456;
  ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
  EXPECT_EQ(bitmap.UnlockBits(&data), WrongState);
  Color c;
  bitmap.GetPixel(2, 2, &c);
  EXPECT_EQ(c.GetValue(), 0xFF123456u);
  bitmap.GetPixel(1, 2, &c);
  // (1, 2) was locked but not written, and still reads as 0.
  EXPECT_EQ(c.GetValue(), 0u);

  // The caller's buffer holds 2 rows of 3 x 3 = 9 pixel bytes at a stride of 12 chosen by the
  // caller.
  std::vector<BYTE> mine(3 * 4 * 2);
  BitmapData user;
  user.Scan0 = mine.data();
  user.Stride = 12;
  Rect two(0, 1, 3, 2);
  ASSERT_EQ(bitmap.LockBits(&two, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat24bppRGB, &user),
            Ok);
  // With ImageLockModeUserInputBuf the converted rows go into the caller's buffer, and Scan0 is
  // left pointing there.
  EXPECT_EQ(user.Scan0, mine.data());
  // Rect `two` starts at row 1, so pixel (2, 2) is buffer row 1 at offset 12 + 2 x 3. The 24bpp
  // byte order is blue, green, red.
  EXPECT_EQ(mine[12 + 6], 0x56);  // (2, 2) blue byte
  EXPECT_EQ(mine[12 + 8], 0x12);
  bitmap.UnlockBits(&user);
}

// A picture decoded once and shared by movies written side by side is read through locks from
// several threads at once.
TEST(Bitmap, LocksThatOnlyReadAreHeldSideBySide) {
  // Green holds x and blue holds y, so each pixel tells where it came from.
  auto bitmap = MakeArgb(8, 4, [](int x, int y) { return 0xFF000000u | ARGB(x) << 8 | ARGB(y); });
  BitmapData argb, rgb, write;
  ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &argb), Ok);
  ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &rgb), Ok);
  // The held read locks block any write lock and any frame change.
  EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &write), WrongState);
  EXPECT_EQ(bitmap->SelectActiveFrame(&FrameDimensionPage, 0), WrongState);
  ASSERT_EQ(bitmap->UnlockBits(&argb), Ok);
  EXPECT_EQ(bitmap->UnlockBits(&argb), WrongState);
  // 24bpp pixel (5, 3) stores blue (y = 3) first, then green (x = 5).
  const BYTE* pixel = static_cast<const BYTE*>(rgb.Scan0) + 3 * rgb.Stride + 5 * 3;  // (5, 3)
  EXPECT_EQ(pixel[0], 3);
  EXPECT_EQ(pixel[1], 5);
  ASSERT_EQ(bitmap->UnlockBits(&rgb), Ok);
  const UINT readWrite = ImageLockModeRead | ImageLockModeWrite;
  ASSERT_EQ(bitmap->LockBits(nullptr, readWrite, PixelFormat32bppARGB, &write), Ok);
  // A read-write lock in turn blocks read locks.
  EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &argb), WrongState);
  ASSERT_EQ(bitmap->UnlockBits(&write), Ok);

  std::vector<std::thread> readers;
  // Each thread counts only in its own slot, so the threads share no counter.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&bitmap, &failures, t] {
      for (int round = 0; round < 200; ++round) {
        BitmapData data;
        if (bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) {
          ++failures[t];
          continue;
        }
        // The ARGB stride is 32 bytes, so 8 pixels per row, and index 3 x 8 + 7 = 31 is pixel (7,
        // 3), expected to be 0xFF000703.
        const ARGB last = static_cast<const ARGB*>(data.Scan0)[3 * data.Stride / 4 + 7];
        if (last != 0xFF000703u) ++failures[t];
        if (bitmap->UnlockBits(&data) != Ok) ++failures[t];
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Bitmap, CloneCopiesARegionInAFormat) {
  // Red holds x x 50 and blue holds y x 60.
  auto bitmap = MakeArgb(4, 3, [](int x, int y) { return 0xFF000000u | ARGB(x * 50) << 16 | ARGB(y * 60); });
  std::unique_ptr<Bitmap> same(bitmap->Clone(Rect(1, 1, 2, 2), PixelFormatDontCare));
  ASSERT_TRUE(same);
  EXPECT_EQ(same->GetWidth(), 2u);
  EXPECT_EQ(same->GetPixelFormat(), PixelFormat32bppARGB);
  Color c;
  same->GetPixel(1, 1, &c);
  // Clone pixel (1, 1) is source pixel (2, 2): red 100, blue 120.
  EXPECT_EQ(c.GetValue(), 0xFF000000u | (100u << 16) | 120u);
  std::unique_ptr<Bitmap> rgb(bitmap->Clone(0, 0, 4, 3, PixelFormat24bppRGB));
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->GetPixelFormat(), PixelFormat24bppRGB);
  // x from 3 to 4 runs past the 4-pixel width, and an indexed clone of an ARGB picture is refused.
  // Both return null.
  EXPECT_EQ(bitmap->Clone(3, 0, 2, 1, PixelFormat24bppRGB), nullptr);
  EXPECT_EQ(bitmap->Clone(0, 0, 1, 1, PixelFormat8bppIndexed), nullptr);

  Bitmap indexed(2, 1, PixelFormat8bppIndexed);
  std::unique_ptr<Bitmap> copy(indexed.Clone(Rect(0, 0, 2, 1), PixelFormat8bppIndexed));
  ASSERT_TRUE(copy);
  // An indexed clone carries its palette over.
  EXPECT_EQ(copy->GetPaletteSize(), indexed.GetPaletteSize());
}

TEST(Bitmap, CopyKeepsEveryFrameTheRawFormatAndDelaysAndSharesNothing) {
  using gdiplus_test::Decode;
  const std::vector<std::vector<std::uint8_t>> frames = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 2, 2}};
  auto gif = Decode(gdiplus_test::MakeAnimatedGif(2, 2, frames, {10, 20, 30}, false, 1, false, 2));
  auto photo = MakeArgb(3, 2, [](int x, int y) { return 0xFF000000u | ARGB(x * 70) << 8 | ARGB(y * 90); });
  auto jpeg = Decode(gdiplus_test::Encode(*photo, u"image/jpeg", 60));
  Bitmap failed(std::string("/nonexistent/picture.png"));
  ASSERT_TRUE(gif && jpeg);
  GUID dimension = FrameDimensionTime;
  // Frame 1 is made active before copying, so the copies are checked with a frame other than the
  // first selected.
  ASSERT_EQ(gif->SelectActiveFrame(&dimension, 1), Ok);

  // The failed load is copied too, and its copy must carry the same status and zero size.
  for (Bitmap* original : {gif.get(), jpeg.get(), &failed}) {
    const std::unique_ptr<Bitmap> copy = original->Copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetLastStatus(), original->GetLastStatus());
    EXPECT_EQ(copy->GetWidth(), original->GetWidth());
    EXPECT_EQ(copy->GetHeight(), original->GetHeight());
    EXPECT_EQ(copy->GetPixelFormat(), original->GetPixelFormat());
    GUID a{}, b{};
    original->GetRawFormat(&a);
    copy->GetRawFormat(&b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(copy->GetPropertyItemSize(PropertyTagFrameDelay),
              original->GetPropertyItemSize(PropertyTagFrameDelay));
    const UINT count = original->GetFrameCount(&dimension);
    EXPECT_EQ(copy->GetFrameCount(&dimension), count);
    // Pictures with no time frames report a count of 0, and are still compared once with no frame
    // selection.
    for (UINT frame = 0; frame < std::max(count, 1u); ++frame) {
      if (count > 0) {
        original->SelectActiveFrame(&dimension, frame);
        copy->SelectActiveFrame(&dimension, frame);
      }
      for (INT y = 0; y < INT(original->GetHeight()); ++y)
        for (INT x = 0; x < INT(original->GetWidth()); ++x) {
          Color p, q;
          original->GetPixel(x, y, &p);
          copy->GetPixel(x, y, &q);
          EXPECT_EQ(p.GetValue(), q.GetValue()) << "frame " << frame << " at " << x << ", " << y;
        }
    }
  }
  // The copy is its own.
  std::unique_ptr<Bitmap> copy = jpeg->Copy();
  // Writing into the copy must leave the decoded JPEG's pixel unchanged.
  ASSERT_EQ(copy->SetPixel(0, 0, Color(0xFF123456)), Ok);
  Color c;
  jpeg->GetPixel(0, 0, &c);
  EXPECT_NE(c.GetValue(), 0xFF123456u);
}

TEST(Bitmap, EncoderListNamesTheInstalledEncoders) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
  std::vector<ImageCodecInfo> list(count);
  // A buffer one byte short of the reported size is refused.
  EXPECT_EQ(GetImageEncoders(count, size - 1, list.data()), InvalidParameter);
  ASSERT_EQ(GetImageEncoders(count, size, list.data()), Ok);
  std::vector<std::u16string> mimes;
  for (const auto& info : list) mimes.emplace_back(info.MimeType);
  // The encoders are listed in this order, which the FormatID checks on list[1] and list[3] below
  // rely on.
  EXPECT_EQ(mimes, (std::vector<std::u16string>{u"image/bmp", u"image/jpeg", u"image/gif", u"image/png"}));
  EXPECT_EQ(list[1].FormatID, ImageFormatJPEG);
  EXPECT_EQ(list[3].FormatID, ImageFormatPNG);
}

TEST(Bitmap, StartupCountsSessions) {
  GdiplusStartupInput input;
  std::uintptr_t token = 0;
  int before = GdiplusOpenSessions();
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  // Each startup adds one open session and its shutdown removes it, whatever count other tests
  // left.
  EXPECT_EQ(GdiplusOpenSessions(), before + 1);
  GdiplusShutdown(token);
  EXPECT_EQ(GdiplusOpenSessions(), before);
}

}  // namespace
