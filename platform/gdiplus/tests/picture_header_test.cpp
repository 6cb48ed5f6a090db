// Picture headers read without decoding: the size agrees with what decoding gives, and anything
// the decoder would refuse for its size, format or a cut header is refused.
#include <gtest/gtest.h>

#include "platform/gdiplus/picture_header.h"
#include "platform/gdiplus/tests/test_pictures.h"

namespace gdiplus_test {
namespace {

using Gdiplus::PictureDataLooksWhole;
using Gdiplus::PictureHeader;
using Gdiplus::ReadPictureHeader;

Gdiplus::ARGB HeaderTestColour(int x, int y) {
  return 0xFF000000u | Gdiplus::ARGB(x * 7) << 16 | Gdiplus::ARGB(y * 3);
}

TEST(PictureHeader, GivesTheSizeThatDecodingGives) {
  struct Case {
    const char16_t* mime;
    int w, h;
    Gdiplus::GUID format;
  };
  const Case cases[] = {
      {u"image/jpeg", 37, 5, Gdiplus::ImageFormatJPEG},
      {u"image/jpeg", 1, 300, Gdiplus::ImageFormatJPEG},
      {u"image/png", 37, 5, Gdiplus::ImageFormatPNG},
      {u"image/png", 300, 1, Gdiplus::ImageFormatPNG},
  };
  for (const Case& c : cases) {
    auto picture = MakeArgb(c.w, c.h, HeaderTestColour);
    const bool jpeg = c.format == Gdiplus::ImageFormatJPEG;
    const Bytes bytes = Encode(*picture, c.mime, jpeg ? 90 : -1);
    PictureHeader header;
    ASSERT_TRUE(ReadPictureHeader(bytes.data(), bytes.size(), &header)) << c.w << "x" << c.h;
    const auto decoded = Decode(bytes);
    EXPECT_EQ(header.width, decoded->GetWidth());
    EXPECT_EQ(header.height, decoded->GetHeight());
    EXPECT_EQ(header.width, UINT(c.w));
    EXPECT_EQ(header.height, UINT(c.h));
    EXPECT_TRUE(header.rawFormat == c.format);
  }
  // A grey JPEG, with the frame header after its tables.
  const Bytes grey = MakeGreyJpeg(9, 4, [](int x, int) { return std::uint8_t(x * 20); });
  PictureHeader header;
  ASSERT_TRUE(ReadPictureHeader(grey.data(), grey.size(), &header));
  EXPECT_EQ(header.width, 9u);
  EXPECT_EQ(header.height, 4u);
}

TEST(PictureHeader, RefusesOtherFormatsCutHeadersAndSizesTheLayerRefuses) {
  auto picture = MakeArgb(6, 4, HeaderTestColour);
  const Bytes jpeg = Encode(*picture, u"image/jpeg", 90);
  const Bytes png = Encode(*picture, u"image/png");
  PictureHeader header;
  EXPECT_FALSE(ReadPictureHeader(nullptr, 0, &header));
  for (const char16_t* other : {u"image/gif", u"image/bmp"}) {
    const Bytes bytes = Encode(*picture, other);
    EXPECT_FALSE(ReadPictureHeader(bytes.data(), bytes.size(), &header));
  }
  // Every cut before the size is whole.
  PictureHeader whole;
  ASSERT_TRUE(ReadPictureHeader(png.data(), png.size(), &whole));
  for (std::size_t cut = 0; cut < 24; ++cut) EXPECT_FALSE(ReadPictureHeader(png.data(), cut, &header)) << cut;
  std::size_t jpegSizeEnd = 0;
  for (std::size_t cut = 0; cut <= jpeg.size() && !jpegSizeEnd; ++cut)
    if (ReadPictureHeader(jpeg.data(), cut, &header)) jpegSizeEnd = cut;
  ASSERT_GT(jpegSizeEnd, 0u);
  EXPECT_EQ(header.width, 6u);  // the first cut that reads holds the whole frame header
  EXPECT_EQ(header.height, 4u);

  // Sizes the decoder would refuse: a side over 65535, more than 64 M pixels, no size at all.
  struct Size {
    std::uint32_t w, h;
    bool read;
  };
  const Size sizes[] = {{8192, 8192, true},  {65535, 1024, true}, {65536, 1, false},
                        {8193, 8192, false}, {0, 10, false},      {10, 0, false}};
  for (const Size& s : sizes) {
    Bytes sized = png;
    for (int i = 0; i < 4; ++i) {
      sized[16 + i] = std::uint8_t(s.w >> (24 - 8 * i));
      sized[20 + i] = std::uint8_t(s.h >> (24 - 8 * i));
    }
    EXPECT_EQ(ReadPictureHeader(sized.data(), sized.size(), &header), s.read) << s.w << "x" << s.h;
  }
}

// A file whose header reads but whose data is cut short is told from a whole one without
// decoding: every cut after the header is not whole, the whole file and one with a few bytes after
// its end are.
TEST(PictureHeader, DataCutShortAfterTheHeaderIsNotWhole) {
  auto picture = MakeArgb(40, 30, HeaderTestColour);
  struct Format {
    const char16_t* mime;
    const char* name;
    int quality;
  };
  for (const Format& format : {Format{u"image/png", "png", -1}, Format{u"image/jpeg", "jpeg", 90}}) {
    SCOPED_TRACE(format.name);
    const Bytes bytes = Encode(*picture, format.mime, format.quality);
    PictureHeader header;
    ASSERT_TRUE(ReadPictureHeader(bytes.data(), bytes.size(), &header));
    EXPECT_TRUE(PictureDataLooksWhole(bytes.data(), bytes.size(), header));
    Bytes trailing = bytes;
    trailing.insert(trailing.end(), 16, 0);
    EXPECT_TRUE(PictureDataLooksWhole(trailing.data(), trailing.size(), header));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
      EXPECT_FALSE(PictureDataLooksWhole(bytes.data(), cut, header)) << cut;
  }
}

}  // namespace
}  // namespace gdiplus_test
