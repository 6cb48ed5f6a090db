// Windows bitmap files assembled by hand: the header forms, bit depths and bit-field layouts the
// decoder reads, and the ones it refuses.
#include <gtest/gtest.h>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/tests/test_pictures.h"

using namespace Gdiplus;
using gdiplus_test::Bytes;
using gdiplus_test::Decode;

namespace {

void Put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF), Put16(b, v >> 16);
}

// File header + info header of `headerSize` (40, 56 or 12) + extra (masks, palette) + pixel rows.
Bytes Bmp(int headerSize, int width, int height, int bits, unsigned compression, unsigned colours,
          const Bytes& extra, const Bytes& rows) {
  Bytes b = {'B', 'M'};
  unsigned offset = 14 + unsigned(headerSize) + unsigned(extra.size());
  Put32(b, offset + unsigned(rows.size())), Put32(b, 0), Put32(b, offset);
  Put32(b, unsigned(headerSize));
  if (headerSize == 12) {
    Put16(b, unsigned(width)), Put16(b, unsigned(height)), Put16(b, 1), Put16(b, unsigned(bits));
  } else {
    Put32(b, unsigned(width)), Put32(b, unsigned(height)), Put16(b, 1), Put16(b, unsigned(bits));
    Put32(b, compression), Put32(b, unsigned(rows.size())), Put32(b, 2835), Put32(b, 2835), Put32(b, colours),
        Put32(b, 0);
    while (b.size() < 14 + std::size_t(headerSize)) b.push_back(0);
  }
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

ARGB At(Bitmap& b, int x, int y) {
  Color c;
  b.GetPixel(x, y, &c);
  return c.GetValue();
}

TEST(BmpFiles, LowDepthsBecomeIndexedPictures) {
  // 1 bit, 3 x 2, top-down (negative height): rows 101 and 010.
  Bytes palette2 = {0, 0, 0, 0, 255, 255, 255, 0};
  auto one = Decode(Bmp(40, 3, -2, 1, 0, 0, palette2, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}));
  ASSERT_EQ(one->GetLastStatus(), Ok);
  EXPECT_EQ(one->GetPixelFormat(), PixelFormat8bppIndexed);
  EXPECT_EQ(At(*one, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(*one, 1, 0), 0xFF000000u);
  EXPECT_EQ(At(*one, 1, 1), 0xFFFFFFFFu);

  // 4 bits, 3 x 2, bottom-up, three palette entries: bottom row first.
  Bytes palette3 = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  auto four = Decode(Bmp(40, 3, 2, 4, 0, 3, palette3, {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0}));
  ASSERT_EQ(four->GetLastStatus(), Ok);
  EXPECT_EQ(four->GetPaletteSize(), INT(8 + 3 * 4));
  EXPECT_EQ(At(*four, 0, 0), 0xFF0000FFu);  // top row is the file's second row: 2 2 1
  EXPECT_EQ(At(*four, 2, 0), 0xFF00FF00u);
  EXPECT_EQ(At(*four, 0, 1), 0xFFFF0000u);  // bottom row: 0 1 2
  EXPECT_EQ(At(*four, 2, 1), 0xFF0000FFu);

  // 8 bits with the 12-byte core header: a full palette of 3-byte entries.
  Bytes core(256 * 3, 0);
  core[3] = 0x10, core[4] = 0x20, core[5] = 0x30;
  auto eight = Decode(Bmp(12, 2, 1, 8, 0, 0, core, {1, 0, 0, 0}));
  ASSERT_EQ(eight->GetLastStatus(), Ok);
  EXPECT_EQ(At(*eight, 0, 0), 0xFF302010u);
  EXPECT_EQ(At(*eight, 1, 0), 0xFF000000u);
}

TEST(BmpFiles, BitFieldLayouts) {
  // 16 bits 5-6-5.
  Bytes masks565;
  Put32(masks565, 0xF800), Put32(masks565, 0x07E0), Put32(masks565, 0x001F);
  auto r565 = Decode(Bmp(40, 1, 1, 16, 3, 0, masks565, {0x00, 0xF8, 0, 0}));
  ASSERT_EQ(r565->GetLastStatus(), Ok);
  EXPECT_EQ(r565->GetPixelFormat(), PixelFormat16bppRGB565);
  EXPECT_EQ(At(*r565, 0, 0), 0xFFFF0000u);

  // 32 bits with an alpha mask in a 56-byte header: ARGB.
  Bytes masks;
  Put32(masks, 0x00FF0000), Put32(masks, 0x0000FF00), Put32(masks, 0x000000FF), Put32(masks, 0xFF000000);
  Bytes header56 = Bmp(56, 1, 1, 32, 3, 0, {}, {0x30, 0x20, 0x10, 0x80});
  // The masks sit inside the 56-byte header, after its first 40 bytes.
  std::copy(masks.begin(), masks.end(), header56.begin() + 14 + 40);
  auto argb = Decode(header56);
  ASSERT_EQ(argb->GetLastStatus(), Ok);
  EXPECT_EQ(argb->GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(At(*argb, 0, 0), 0x80102030u);

  // 16 bits with odd masks (4-4-4-4) go through 32-bit ARGB.
  Bytes masks4444;
  Put32(masks4444, 0x0F00), Put32(masks4444, 0x00F0), Put32(masks4444, 0x000F), Put32(masks4444, 0xF000);
  auto odd = Decode(Bmp(40, 1, 1, 16, 6, 0, masks4444, {0xF0, 0xFF, 0, 0}));
  ASSERT_EQ(odd->GetLastStatus(), Ok);
  EXPECT_EQ(At(*odd, 0, 0), 0xFFFFFF00u);
}

TEST(BmpFiles, RefusedForms) {
  EXPECT_EQ(Decode(Bmp(40, 2, 2, 8, 1, 0, Bytes(1024, 0), {0, 4, 1, 2, 0, 1}))->GetLastStatus(),
            NotImplemented);
  EXPECT_NE(Decode(Bmp(40, 2, 2, 7, 0, 0, {}, Bytes(16, 0)))->GetLastStatus(), Ok);        // no such depth
  EXPECT_NE(Decode(Bmp(40, 4, 4, 24, 0, 0, {}, Bytes(20, 0)))->GetLastStatus(), Ok);       // rows missing
  EXPECT_NE(Decode(Bmp(40, 0, 4, 24, 0, 0, {}, Bytes(20, 0)))->GetLastStatus(), Ok);       // no width
  EXPECT_NE(Decode(Bmp(40, 2, 2, 8, 0, 0, {1, 2, 3}, Bytes(8, 0)))->GetLastStatus(), Ok);  // short palette
}

}  // namespace
