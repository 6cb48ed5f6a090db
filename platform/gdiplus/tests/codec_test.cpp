// Decoding and encoding: JPEG, PNG, GIF (frames, delays), BMP, and damaged input.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "platform/gdiplus/config.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gif_refusal.h"
#include "platform/gdiplus/tests/test_pictures.h"
#include "platform/testing/largest_allocation.h"
#include "platform/testing/test_output.h"

using namespace Gdiplus;
using namespace gdiplus_test;

namespace {

ARGB Gradient(int x, int y) {
  return 0xFF000000u | ARGB(x * 8) << 16 | ARGB(y * 8) << 8 | 0x40;
}

int MaxChannelDifference(Bitmap& a, Bitmap& b) {
  int worst = 0;
  for (UINT y = 0; y < a.GetHeight(); ++y)
    for (UINT x = 0; x < a.GetWidth(); ++x) {
      Color ca, cb;
      a.GetPixel(INT(x), INT(y), &ca);
      b.GetPixel(INT(x), INT(y), &cb);
      for (int shift : {0, 8, 16, 24})
        worst = std::max(
            worst, std::abs(int((ca.GetValue() >> shift) & 0xFF) - int((cb.GetValue() >> shift) & 0xFF)));
    }
  return worst;
}

GUID RawFormat(Bitmap& bitmap) {
  GUID raw{};
  bitmap.GetRawFormat(&raw);
  return raw;
}

TEST(Jpeg, RoundTripsWithinToleranceAndQualityControlsSize) {
  auto source = MakeArgb(32, 24, Gradient, PixelFormat24bppRGB);
  Bytes best = Encode(*source, u"image/jpeg", 100);
  Bytes small = Encode(*source, u"image/jpeg", 10);
  ASSERT_GT(best.size(), 2u);
  EXPECT_EQ(best[0], 0xFF);
  EXPECT_EQ(best[1], 0xD8);
  EXPECT_LT(small.size(), best.size());
  zentrix::testing::WriteFile(zentrix::testing::OutputDir() / "q100.jpg", best);

  auto decoded = Decode(best);
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_EQ(RawFormat(*decoded), ImageFormatJPEG);
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat24bppRGB);
  EXPECT_EQ(decoded->GetWidth(), 32u);
  EXPECT_EQ(decoded->GetHeight(), 24u);
  EXPECT_LE(MaxChannelDifference(*source, *decoded), 4);
  auto rough = Decode(small);
  EXPECT_LE(MaxChannelDifference(*source, *rough), 40);
}

TEST(Jpeg, AlphaIsDroppedAndBadQualityRefused) {
  auto source = MakeArgb(8, 8, [](int, int) { return 0x20FF0000u; });
  auto decoded = Decode(Encode(*source, u"image/jpeg", 90));
  Color c;
  decoded->GetPixel(3, 3, &c);
  EXPECT_EQ(c.GetA(), 255);
  EXPECT_GE(c.GetR(), 250);

  CLSID jpeg = EncoderFor(u"image/jpeg");
  MemoryStream stream;
  EncoderParameters parameters;
  std::int32_t quality = 101;
  parameters.Count = 1;
  parameters.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
  EXPECT_EQ(source->Save(&stream, &jpeg, &parameters), InvalidParameter);
  EXPECT_EQ(stream.Size(), 0u);
  CLSID png = EncoderFor(u"image/png");
  quality = 50;
  EXPECT_EQ(source->Save(&stream, &png, &parameters), NotImplemented);
}

TEST(Jpeg, GreyPictureDecodesAsIndexedGrey) {
  auto decoded = Decode(MakeGreyJpeg(8, 2, [](int x, int) { return std::uint8_t(x * 30); }));
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat8bppIndexed);
  ColorPalette palette;
  ASSERT_EQ(decoded->GetPalette(&palette, sizeof palette), Ok);
  EXPECT_EQ(palette.Count, 256u);
  EXPECT_EQ(palette.Entries[128], 0xFF808080u);
  Color c;
  decoded->GetPixel(4, 1, &c);
  EXPECT_NEAR(c.GetR(), 120, 2);
  EXPECT_EQ(c.GetR(), c.GetB());
}

TEST(Jpeg, CmykPictureDecodesToRgb) {
  // Stored inverted: red is no cyan ink (255), full magenta and yellow (0), no black (255).
  auto decoded = Decode(MakeCmykJpeg(8, 8, 255, 0, 0, 255));
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat24bppRGB);
  Color c;
  decoded->GetPixel(4, 4, &c);
  EXPECT_GE(c.GetR(), 250);
  EXPECT_LE(c.GetG(), 5);
  EXPECT_LE(c.GetB(), 5);
}

// Every scan of a progressive JPEG visits the whole picture: a file of more scans than the limit is
// refused as damaged, one of as many as the limit decodes.
TEST(Jpeg, ScansPastTheLimitAreRefused) {
  std::size_t scans = 0;
  for (const Bytes& s : JpegSegments(ProgressiveGreyJpegWithRepeatedScan(64, 16, 0))) scans += s[1] == 0xDA;
  ASSERT_GT(scans, 1u);
  const std::size_t atLimit = std::size_t(config::kMaxJpegScans) - scans;
  auto within = Decode(ProgressiveGreyJpegWithRepeatedScan(64, 16, atLimit));
  EXPECT_EQ(within->GetLastStatus(), Ok);
  EXPECT_EQ(within->GetWidth(), 64u);
  auto past = Decode(ProgressiveGreyJpegWithRepeatedScan(64, 16, atLimit + 1));
  EXPECT_EQ(past->GetLastStatus(), GenericError);
  EXPECT_EQ(past->GetWidth(), 0u);
}

TEST(Png, RoundTripsExactlyInEachFamily) {
  auto argb = MakeArgb(5, 3, [](int x, int y) { return ARGB(x * 60) << 24 | ARGB(y * 100) << 16 | 0x3377; });
  auto decoded = Decode(Encode(*argb, u"image/png"));
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_EQ(RawFormat(*decoded), ImageFormatPNG);
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(MaxChannelDifference(*argb, *decoded), 0);

  auto rgb = MakeArgb(5, 3, Gradient, PixelFormat24bppRGB);
  decoded = Decode(Encode(*rgb, u"image/png"));
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat24bppRGB);
  EXPECT_EQ(MaxChannelDifference(*rgb, *decoded), 0);

  Bitmap indexed(3, 2, PixelFormat8bppIndexed);
  ColorPalette palette;
  palette.Count = 2;
  palette.Entries[0] = 0x00000000;
  palette.Entries[1] = 0xFF10E020;
  indexed.SetPalette(&palette);
  BitmapData data;
  indexed.LockBits(nullptr, ImageLockModeWrite, PixelFormat8bppIndexed, &data);
  static_cast<BYTE*>(data.Scan0)[1] = 1;
  indexed.UnlockBits(&data);
  decoded = Decode(Encode(indexed, u"image/png"));
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat8bppIndexed);
  ColorPalette read;
  ASSERT_EQ(decoded->GetPalette(&read, sizeof read), Ok);
  ASSERT_GE(read.Count, 2u);
  EXPECT_EQ(MaxChannelDifference(indexed, *decoded), 0);
}

// Text chunks are not read: libpng would keep up to a thousand of them, a compressed one inflated
// whole (megabytes from a few kilobytes of file each); the picture is the same without them.
TEST(Png, TextChunksAreNeitherInflatedNorKept) {
  // A compressed text of 4 MB of zeros, about 4 KB in the file.
  Bytes ztxt = {'k', 0, 0};
  uLongf packedSize = compressBound(4u << 20);
  Bytes packed(packedSize);
  ASSERT_EQ(compress(packed.data(), &packedSize, Bytes(4u << 20, 0).data(), 4u << 20), Z_OK);
  ztxt.insert(ztxt.end(), packed.begin(), packed.begin() + std::ptrdiff_t(packedSize));
  const Bytes plain = PngWithChunksBeforeData({}, 0);
  for (const char* type : {"zTXt", "tEXt", "iTXt"}) {
    SCOPED_TRACE(type);
    const Bytes text = std::string(type) == "zTXt"   ? ztxt
                       : std::string(type) == "tEXt" ? KeyedText(100)
                                                     : Bytes{'k', 0, 0, 0, 0, 'i', 't'};
    const Bytes png = PngWithChunksBeforeData(PngChunk(type, text), 8);
    std::unique_ptr<Bitmap> read;
    const std::size_t largest = zentrix::testing::LargestAllocationDuring([&] { read = Decode(png); });
    ASSERT_EQ(read->GetLastStatus(), Ok);
    EXPECT_EQ(read->GetWidth(), 16u);
    EXPECT_LT(largest, 1u << 20);
    auto same = Decode(plain);
    EXPECT_EQ(MaxChannelDifference(*read, *same), 0);
  }
}

// A chunk whose declared length runs past the file's end: libpng would take that much memory
// (here about 1.7 GB) before finding the data missing. The file is refused as damaged, whatever
// the chunk, and nothing of that size is asked for.
TEST(Png, AChunkRunningPastTheEndIsRefusedBeforeItsLengthIsTaken) {
  for (const char* type : {"zTXt", "iCCP", "tEXt", "IDAT"}) {
    SCOPED_TRACE(type);
    Bytes png = PngWithChunksBeforeData(PngChunk(type, Bytes(64, 'x')), 1);
    // The inserted chunk is the first of its type: its length says 0x68000000.
    const auto typeAt = std::search(png.begin(), png.end(), type, type + 4);
    ASSERT_NE(typeAt, png.end());
    const std::size_t at = std::size_t(typeAt - png.begin()) - 4;
    png[at] = 0x68, png[at + 1] = 0, png[at + 2] = 0, png[at + 3] = 0;
    std::unique_ptr<Bitmap> read;
    const std::size_t largest = zentrix::testing::LargestAllocationDuring([&] { read = Decode(png); });
    EXPECT_NE(read->GetLastStatus(), Ok);
    EXPECT_LT(largest, 1u << 20);
  }
}

TEST(Gif, StillPictureIsIndexedWithATransparentEntry) {
  Bytes bytes = MakeAnimatedGif(3, 2, {{0, 1, 3, 2, 3, 1}}, {0}, true);
  auto decoded = Decode(bytes);
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_EQ(RawFormat(*decoded), ImageFormatGIF);
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat8bppIndexed);
  Color c;
  decoded->GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
  decoded->GetPixel(2, 0, &c);
  EXPECT_EQ(c.GetA(), 0);
  GUID dimension;
  ASSERT_EQ(decoded->GetFrameDimensionsCount(), 1u);
  decoded->GetFrameDimensionsList(&dimension, 1);
  EXPECT_EQ(dimension, FrameDimensionTime);
  EXPECT_EQ(decoded->GetFrameCount(&dimension), 1u);

  // Saved again as GIF, the picture keeps its colours and its transparency.
  auto again = Decode(Encode(*decoded, u"image/gif"));
  EXPECT_EQ(MaxChannelDifference(*decoded, *again), 0);
}

TEST(Gif, FramesDelaysAndDisposal) {
  std::vector<std::vector<std::uint8_t>> frames = {{1, 1, 1, 1}, {3, 2, 3, 3}, {3, 3, 3, 2}};
  Bytes bytes = MakeAnimatedGif(2, 2, frames, {10, 20, 30}, true, /*disposal none*/ 1);
  zentrix::testing::WriteFile(zentrix::testing::OutputDir() / "three.gif", bytes);
  auto gif = Decode(bytes);
  ASSERT_EQ(gif->GetLastStatus(), Ok);
  EXPECT_EQ(gif->GetFrameCount(&FrameDimensionTime), 3u);
  EXPECT_EQ(gif->GetFrameCount(&FrameDimensionPage), 0u);

  UINT size = gif->GetPropertyItemSize(PropertyTagFrameDelay);
  ASSERT_EQ(size, sizeof(PropertyItem) + 12);
  std::vector<std::uint64_t> storage((size + 7) / 8);
  auto* item = reinterpret_cast<PropertyItem*>(storage.data());
  ASSERT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
  EXPECT_EQ(item->type, PropertyTagTypeLong);
  auto* delays = static_cast<UINT*>(item->value);
  EXPECT_EQ(delays[0], 10u);
  EXPECT_EQ(delays[1], 20u);
  EXPECT_EQ(delays[2], 30u);

  // Frame 2 draws over frame 1 where it is not transparent; frame 3 over both.
  Color c;
  ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
  gif->GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
  gif->GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
  ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 2), Ok);
  gif->GetPixel(1, 1, &c);
  EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
  gif->GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
  EXPECT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);

  // With "restore to background" each frame starts from a cleared canvas.
  auto cleared = Decode(MakeAnimatedGif(2, 2, frames, {10, 20, 30}, true, /*background*/ 2));
  cleared->SelectActiveFrame(&FrameDimensionTime, 1);
  cleared->GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetA(), 0);

  Bitmap memory(1, 1, PixelFormat24bppRGB);
  EXPECT_EQ(memory.GetPropertyItemSize(PropertyTagFrameDelay), 0u);
  EXPECT_EQ(memory.GetLastStatus(), PropertyNotFound);
}

TEST(Gif, InterlacedRowsLoopCountAndAMissingTrailer) {
  std::vector<std::uint8_t> rows(1 * 10);
  for (int y = 0; y < 10; ++y) rows[std::size_t(y)] = std::uint8_t(y % 3);
  Bytes bytes = MakeAnimatedGif(1, 10, {rows}, {0}, false, 1, /*interlaced*/ true, /*loops*/ 7);
  auto gif = Decode(bytes);
  ASSERT_EQ(gif->GetLastStatus(), Ok);
  const ARGB colours[3] = {0xFF000000, 0xFFFF0000, 0xFF00FF00};
  for (int y = 0; y < 10; ++y) {
    Color c;
    gif->GetPixel(0, y, &c);
    EXPECT_EQ(c.GetValue(), colours[y % 3]) << y;
  }
  UINT size = gif->GetPropertyItemSize(PropertyTagLoopCount);
  ASSERT_EQ(size, sizeof(PropertyItem) + 2);
  std::vector<std::uint64_t> storage((size + 7) / 8);
  auto* item = reinterpret_cast<PropertyItem*>(storage.data());
  ASSERT_EQ(gif->GetPropertyItem(PropertyTagLoopCount, size, item), Ok);
  EXPECT_EQ(*static_cast<std::uint16_t*>(item->value), 7);

  bytes.pop_back();  // the trailer
  auto untrailed = Decode(bytes);
  ASSERT_EQ(untrailed->GetLastStatus(), Ok);
  EXPECT_EQ(untrailed->GetPixelFormat(), PixelFormat8bppIndexed);
}

TEST(Gif, FramesBeyondTheSizeLimitAreRefusedNotAllocated) {
  // 2000 x 2000 screen, 20 frames of one pixel each: 80 million composed pixels.
  std::vector<std::vector<std::uint8_t>> frames(20, std::vector<std::uint8_t>(1, 1));
  Bytes small = MakeAnimatedGif(1, 1, frames, std::vector<int>(20, 1), false);
  small[6] = 2000 & 0xFF, small[7] = 2000 >> 8, small[8] = 2000 & 0xFF, small[9] = 2000 >> 8;
  auto gif = Decode(small);
  EXPECT_EQ(gif->GetLastStatus(), OutOfMemory);
  EXPECT_EQ(gif->GetWidth(), 0u);
}

TEST(Gif, HugeScreenOverTinyImagesIsRefusedBeforeItsCanvasIsMade) {
  // Found by fuzzing: an 8000 x 8000 screen (within the size limit) over one-pixel images took
  // seconds per file, a whole screen being made and copied for every pixel the file holds.
  const Bytes tiny = MakeAnimatedGif(1, 1, {{1}}, {1}, false);
  for (int side : {8000, 4000}) {
    Bytes huge = tiny;
    huge[6] = side & 0xFF, huge[7] = side >> 8, huge[8] = side & 0xFF, huge[9] = side >> 8;
    auto gif = Decode(huge);
    EXPECT_EQ(gif->GetLastStatus(), OutOfMemory) << side;
    EXPECT_EQ(gif->GetWidth(), 0u) << side;
  }
  // A screen within the work every file may cost decodes, however little its images hold.
  Bytes large = tiny;
  large[6] = 2000 & 0xFF, large[7] = 2000 >> 8, large[8] = 2000 & 0xFF, large[9] = 2000 >> 8;
  auto gif = Decode(large);
  ASSERT_EQ(gif->GetLastStatus(), Ok);
  EXPECT_EQ(gif->GetWidth(), 2000u);
  Color pixel;
  gif->GetPixel(0, 0, &pixel);
  EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
}

// Every frame of an animation is a whole screen, however little its image holds: a screen the
// work bound lets one frame have, every frame may have, up to the size limit for all frames
// together. For instance, a 183-byte GIF of 2000 x 2000 with two frames of one pixel did
// not decode (one frame did); nor did a 400 x 400 animation of seventy small changes.
// The reading that says why a GIF is refused (FindGifRefusal) names the bound the decode meets,
// each at its limit and one past, and none for a GIF that decodes or is damaged.
TEST(Gif, EveryFrameOfAScreenTheWorkBoundAllowsDecodes) {
  using Bound = GifRefusal::Bound;
  struct Case {
    int side;       // of the screen
    int firstSide;  // of the first image, at the screen's corner
    int frames;     // the first image and one-pixel images after it
    Bound refused;  // none: it decodes
  };
  const Case cases[] = {
      {10, 1, 1, Bound::none},
      {10, 1, 2, Bound::none},
      {10, 1, 3, Bound::none},
      {1000, 1, 2, Bound::none},
      {1000, 1, 8, Bound::none},
      {2000, 1, 1, Bound::none},
      {2000, 1, 2, Bound::none},
      {2000, 1, 3, Bound::none},
      {2000, 1, 8, Bound::none},
      {400, 400, 70, Bound::none},
      {2100, 2100, 3, Bound::none},
      {2000, 2000, 3, Bound::none},
      // The size limit for all frames together: 16 screens of 2048 x 2048, or 4 of 4096 x 4096
      // (over a first image of a 64th of the screen), and one frame more.
      {2048, 1, 16, Bound::none},
      {2048, 1, 17, Bound::totalPixels},
      {4096, 512, 4, Bound::none},
      {4096, 512, 5, Bound::totalPixels},
      // A screen past the work every file may cost, over images that hold next to nothing.
      {2100, 1, 1, Bound::sparseScreen},
      {2100, 1, 2, Bound::sparseScreen},
      {4000, 16, 3, Bound::sparseScreen},
      {2049, 1, 1, Bound::sparseScreen},  // one pixel past that work
      {2100, 263, 2, Bound::none},        // 263 x 263, 64 times over, covers 2100 x 2100
      {2100, 262, 2, Bound::sparseScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " x " << c.side << ", first image " << c.firstSide << ", "
                                    << c.frames << " frames");
    const Bytes gif = MakeGifOverScreen(c.side, c.side, c.firstSide, c.firstSide, c.frames - 1);
    const GifRefusal found = FindGifRefusal(gif.data(), gif.size());
    EXPECT_EQ(found.bound, c.refused);
    EXPECT_EQ(found.width, UINT(c.side));
    EXPECT_EQ(found.height, UINT(c.side));
    EXPECT_EQ(found.frames, std::uint64_t(c.frames));
    EXPECT_EQ(found.imageWidth, UINT(c.firstSide));
    EXPECT_EQ(found.imageHeight, UINT(c.firstSide));
    auto decoded = Decode(gif);
    if (c.refused != Bound::none) {
      EXPECT_EQ(decoded->GetLastStatus(), OutOfMemory);
      EXPECT_EQ(decoded->GetWidth(), 0u);
      continue;
    }
    ASSERT_EQ(decoded->GetLastStatus(), Ok);
    EXPECT_EQ(decoded->GetWidth(), UINT(c.side));
    EXPECT_EQ(decoded->GetHeight(), UINT(c.side));
    ASSERT_EQ(decoded->GetFrameCount(&FrameDimensionTime), UINT(c.frames));
    // The first frame shows the first image; the last, the one-pixel images drawn over it.
    Color pixel;
    decoded->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
    ASSERT_EQ(decoded->SelectActiveFrame(&FrameDimensionTime, UINT(c.frames - 1)), Ok);
    decoded->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel.GetValue(), c.frames > 1 ? 0xFF00FF00u : 0xFFFF0000u);
    decoded->GetPixel(c.side - 1, c.side - 1, &pixel);
    EXPECT_EQ(pixel.GetValue(), c.firstSide == c.side ? 0xFFFF0000u : 0u);
  }
  // Cut inside its first image's codes: damaged, refused as such by the decode.
  Bytes cut = MakeGifOverScreen(4096, 4096, 1, 1, 0);
  cut.resize(cut.size() - 4);
  EXPECT_EQ(FindGifRefusal(cut.data(), cut.size()).bound, Bound::none);
  EXPECT_EQ(Decode(cut)->GetLastStatus(), GenericError);
}

TEST(Gif, ManyColoursAreReducedToACube) {
  auto source =
      MakeArgb(32, 32, [](int x, int y) { return 0xFF000000u | ARGB(x * 8) << 16 | ARGB(y * 8) << 8; });
  auto decoded = Decode(Encode(*source, u"image/gif"));
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_LE(MaxChannelDifference(*source, *decoded), 26);
}

TEST(Bmp, RoundTripsIndexed555AndTrueColour) {
  auto rgb = MakeArgb(3, 2, Gradient, PixelFormat24bppRGB);
  auto decoded = Decode(Encode(*rgb, u"image/bmp"));
  ASSERT_EQ(decoded->GetLastStatus(), Ok);
  EXPECT_EQ(RawFormat(*decoded), ImageFormatBMP);
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat24bppRGB);
  EXPECT_EQ(MaxChannelDifference(*rgb, *decoded), 0);

  auto r555 = MakeArgb(3, 2, Gradient, PixelFormat16bppRGB555);
  decoded = Decode(Encode(*r555, u"image/bmp"));
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat16bppRGB555);
  EXPECT_EQ(MaxChannelDifference(*r555, *decoded), 0);

  auto x32 = MakeArgb(3, 2, Gradient, PixelFormat32bppRGB);
  decoded = Decode(Encode(*x32, u"image/bmp"));
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat32bppRGB);
  EXPECT_EQ(MaxChannelDifference(*x32, *decoded), 0);

  Bitmap indexed(5, 1, PixelFormat8bppIndexed);
  decoded = Decode(Encode(indexed, u"image/bmp"));
  EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat8bppIndexed);
  EXPECT_EQ(decoded->GetPaletteSize(), indexed.GetPaletteSize());
}

TEST(Files, LoadAndSaveThroughPaths) {
  auto source = MakeArgb(4, 4, Gradient);
  auto path = zentrix::testing::OutputDir() / "saved.png";
  CLSID png = EncoderFor(u"image/png");
  std::u16string wide(path.u16string());
  ASSERT_EQ(source->Save(wide.c_str(), &png), Ok);
  Bitmap loaded(wide.c_str());
  ASSERT_EQ(loaded.GetLastStatus(), Ok);
  EXPECT_EQ(MaxChannelDifference(*source, loaded), 0);
  Bitmap utf8(path.string());
  EXPECT_EQ(utf8.GetWidth(), 4u);

  Bitmap missing(u"/nonexistent/picture.png");
  EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
  EXPECT_EQ(missing.GetWidth(), 0u);
}

TEST(Damaged, UndecodableBytesGiveAZeroSizedBitmap) {
  const Bytes cases[] = {
      {},
      {'h', 'e', 'l', 'l', 'o'},
      {0xFF, 0xD8, 0xFF, 0xD9},
      {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0},
      {'B', 'M', 0, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
       0,   0,   0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,  1, 0, 24, 0},
  };
  for (const auto& bytes : cases) {
    auto bitmap = Decode(bytes);
    EXPECT_NE(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetWidth(), 0u);
    EXPECT_EQ(bitmap->GetHeight(), 0u);
    BitmapData data;
    EXPECT_NE(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  }
}

// Found by probing: a 74-byte PNG claiming 30000 x 2000 over a few bytes of zeros made the whole
// picture (239 MB) before its data ran out; a 141-byte JPEG claiming 8000 x 8000 decoded whole.
// A picture its data could not fill is refused by its size before it is made.
TEST(Damaged, PicturesClaimingMoreThanTheirDataCouldFillAreRefusedBeforeTheyAreMade) {
  const Bytes png30000x2000 = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                               0x48, 0x44, 0x52, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x07, 0xd0, 0x08, 0x06,
                               0x00, 0x00, 0x00, 0x0b, 0x94, 0x22, 0x3a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                               0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x18, 0x05, 0xa3, 0x60, 0x14, 0x0c, 0x77,
                               0x00, 0x00, 0x03, 0xe8, 0x00, 0x01, 0xb3, 0xa6, 0xd3, 0x46, 0x00, 0x00, 0x00,
                               0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  Bitmap flat(16, 16, PixelFormat24bppRGB);
  auto put16 = [](Bytes& b, std::size_t at, unsigned v, bool bigEndian) {
    b[at] = std::uint8_t(bigEndian ? v >> 8 : v), b[at + 1] = std::uint8_t(bigEndian ? v : v >> 8);
  };
  // A flat 16 x 16 JPEG whose frame header claims 8000 x 8000 (a million blocks, 141 bytes).
  Bytes jpeg = Encode(flat, u"image/jpeg", 75);
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      put16(jpeg, i + 5, 8000, true), put16(jpeg, i + 7, 8000, true);
      break;
    }
  // A one-pixel image whose descriptor claims 2000 x 2000 on a screen of that size.
  Bytes gif = MakeAnimatedGif(1, 1, {{1}}, {1}, false);
  put16(gif, 6, 2000, false), put16(gif, 8, 2000, false);
  for (std::size_t i = 13; i + 9 < gif.size(); ++i)
    if (gif[i] == 0x2C) {
      put16(gif, i + 5, 2000, false), put16(gif, i + 7, 2000, false);
      break;
    }
  // A 16 x 16 BMP whose header claims 8000 x 8000 rows.
  Bytes bmp = Encode(flat, u"image/bmp");
  put16(bmp, 18, 8000, false), put16(bmp, 22, 8000, false);
  const struct {
    const char* name;
    const Bytes& bytes;
  } cases[] = {{"png", png30000x2000}, {"jpeg", jpeg}, {"gif", gif}, {"bmp", bmp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = Decode(c.bytes);
    EXPECT_EQ(bitmap->GetLastStatus(), OutOfMemory);
    EXPECT_EQ(bitmap->GetWidth(), 0u);
  }

  // Flat pictures, which their formats pack tightest, are well within what their data can fill.
  Bitmap black(1024, 1024, PixelFormat24bppRGB);
  const struct {
    const char* name;
    Bytes bytes;
  } honest[] = {{"jpeg", Encode(black, u"image/jpeg", 75)},
                {"jpeg without subsampling", Encode(black, u"image/jpeg", 100)},
                {"png", Encode(black, u"image/png")},
                {"gif", Encode(black, u"image/gif")},
                {"grey jpeg", MakeGreyJpeg(1024, 1024, [](int, int) { return std::uint8_t(0); })}};
  for (const auto& c : honest) {
    SCOPED_TRACE(c.name);
    auto bitmap = Decode(c.bytes);
    EXPECT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetWidth(), 1024u);
  }
}

TEST(Damaged, EveryTruncationOfAValidFileIsHandled) {
  auto source = MakeArgb(9, 7, Gradient);
  std::vector<Bytes> files = {Encode(*source, u"image/jpeg", 80), Encode(*source, u"image/png"),
                              Encode(*source, u"image/gif"), Encode(*source, u"image/bmp"),
                              MakeAnimatedGif(2, 2, {{1, 1, 1, 1}, {3, 2, 3, 3}}, {5, 5}, true)};
  for (const auto& file : files) {
    for (std::size_t n = 0; n < file.size(); ++n) {
      Bytes part(file.begin(), file.begin() + std::ptrdiff_t(n));
      auto bitmap = Decode(part);
      if (bitmap->GetLastStatus() == Ok) {
        EXPECT_GT(bitmap->GetWidth(), 0u);
      } else {
        EXPECT_EQ(bitmap->GetWidth(), 0u);
      }
    }
  }
}

TEST(Damaged, MutatedFilesDecodeOrFailCleanly) {
  auto source = MakeArgb(12, 9, Gradient);
  Bitmap indexed(5, 5, PixelFormat8bppIndexed);
  std::vector<Bytes> files = {
      Encode(*source, u"image/jpeg", 70),
      Encode(*source, u"image/png"),
      Encode(indexed, u"image/png"),
      Encode(*source, u"image/gif"),
      Encode(*source, u"image/bmp"),
      Encode(indexed, u"image/bmp"),
      MakeAnimatedGif(3, 3, {{1, 1, 1, 1, 2, 1, 1, 1, 1}, {3, 2, 3, 3, 3, 3, 3, 3, 2}}, {5, 5}, true, 3, true,
                      0)};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (const auto& file : files) {
    for (int round = 0; round < 150; ++round) {
      Bytes mutated = file;
      int changes = 1 + int(next() % 4);
      for (int i = 0; i < changes; ++i) mutated[next() % mutated.size()] = std::uint8_t(next() >> 24);
      auto bitmap = Decode(mutated);
      if (bitmap->GetLastStatus() == Ok) {
        BitmapData data;
        ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
        bitmap->UnlockBits(&data);
      } else {
        EXPECT_EQ(bitmap->GetWidth(), 0u);
      }
    }
  }
}

TEST(Streams, DecodingReadsFromThePositionAndSavingWritesThere) {
  auto source = MakeArgb(2, 2, Gradient);
  Bytes png = Encode(*source, u"image/png");
  MemoryStream stream;
  stream.Write("junk", 4);
  stream.Write(png.data(), png.size());
  stream.Seek(4, SeekOrigin::Begin);
  Bitmap fromStream(&stream);
  ASSERT_EQ(fromStream.GetLastStatus(), Ok);
  EXPECT_EQ(stream.Position(), stream.Size());
  CLSID clsid = EncoderFor(u"image/png");
  ASSERT_EQ(fromStream.Save(&stream, &clsid), Ok);
  EXPECT_EQ(stream.Size(), 4 + 2 * png.size());
}

}  // namespace
