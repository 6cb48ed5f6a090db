// Growth checks of the movie reader's pictures, read as ParseSWF reads a file (ReadMovieFile): one
// record kind or pattern repeated n and 8n times, the CPU time of the reads compared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/growth_check.h"
#include "swf/model/movie.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/bitmap_pixels.h"
#include "swf/tests/reader_fixtures.h"

namespace {

using namespace reader_test;

// A small picture (8 x 8, two colours) encoded with the encoder of a MIME type.
Bytes SmallPicture(const char16_t* mime) {
  Gdiplus::Bitmap picture(8, 8, Gdiplus::PixelFormat24bppRGB);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      picture.SetPixel(x, y, Gdiplus::Color((x + y) % 2 ? 0xFF3366CCu : 0xFFCC6633u));
  Gdiplus::CLSID encoder;
  EXPECT_GE(FindImageEncoder(mime, &encoder), 0);
  Gdiplus::MemoryStream stream;
  EXPECT_EQ(picture.Save(&stream, &encoder, nullptr), Gdiplus::Ok);
  return stream.Bytes();
}

// A JPEG split where its frame header starts: the tables before it (between start and end
// markers, as a JPEGTables body holds them) and the picture from it on.
struct SplitJpeg {
  Bytes tables;   // FF D8, the segments before the frame header (without the start marker)
  Bytes picture;  // FF D8, the frame header and everything after it
};
SplitJpeg SplitAtFrame(const Bytes& jpeg) {
  size_t i = 2;
  while (i + 4 <= jpeg.size() && !(jpeg[i + 1] >= 0xC0 && jpeg[i + 1] <= 0xC2))
    i += 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
  SplitJpeg split;
  split.tables.assign(jpeg.begin() + 2, jpeg.begin() + std::ptrdiff_t(i));
  split.picture = {0xFF, 0xD8};
  split.picture.insert(split.picture.end(), jpeg.begin() + std::ptrdiff_t(i), jpeg.end());
  return split;
}

Bytes Id(uint16_t id) {
  return {uint8_t(id), uint8_t(id >> 8)};
}
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Zlib(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), uLong(raw.size()));
  out.resize(size);
  return out;
}

// A Huffman table segment (DHT) of 256 one-to-sixteen-bit codes: a large table, valid as it stands.
Bytes LargeHuffmanSegment() {
  Bytes payload = {0x10};  // AC table 0
  const uint8_t counts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D + 136 - 9};
  payload.insert(payload.end(), counts, counts + 16);
  size_t symbols = 0;
  for (uint8_t c : counts) symbols += c;
  for (size_t s = 0; s < symbols; ++s) payload.push_back(uint8_t(s));
  Bytes segment = {0xFF, 0xC4, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  return segment;
}

// The file of a movie whose tags are made by `tag(i)` for i < count, each picture placed nowhere.
template <typename MakeTag>
std::string MovieOf(const std::string& name, size_t count, const Bytes& lead, MakeTag tag) {
  std::vector<Bytes> tags;
  if (!lead.empty()) tags.push_back(lead);
  for (size_t i = 0; i < count; ++i) tags.push_back(tag(uint16_t(i + 1)));
  tags.push_back(ShowFrame());
  tags.push_back(End());
  return WriteTestFile(name + "_" + std::to_string(count) + ".swf", SwfFileBytes(tags));
}

// Reads the movie as ParseSWF does; the file is the input's path.
void ReadMovie(const std::string& path) {
  auto movie = std::make_unique<SWFMovieData::CMovie>();
  CBuildContext context;
  ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 1), 1);
}

testing::GrowthCase PictureCase(const std::string& name, size_t n, std::function<std::string(size_t)> make) {
  return {name, n, std::move(make), ReadMovie};
}

// The JPEG tables of a movie are read once, not again for every DefineBits that uses them: a
// JPEGTables record of n Huffman tables before n DefineBits was read n times over.
TEST(PictureGrowth, JpegTablesAndDefineBits) {
  const SplitJpeg jpeg = SplitAtFrame(SmallPicture(u"image/jpeg"));
  const Bytes huffman = LargeHuffmanSegment();
  auto tables = [&](size_t repeats) {
    Bytes body = {0xFF, 0xD8};
    for (size_t i = 0; i < repeats; ++i) body.insert(body.end(), huffman.begin(), huffman.end());
    body.insert(body.end(), jpeg.tables.begin(), jpeg.tables.end());  // the picture's own tables last
    body.insert(body.end(), {0xFF, 0xD9});
    return TagRecordBytes(8, body, true);
  };
  auto defineBits = [&](uint16_t id) { return TagRecordBytes(6, Joined({Id(id), jpeg.picture}), true); };
  const testing::GrowthCase cases[] = {
      PictureCase("JPEGTables of n tables, n DefineBits", 128,
                  [&](size_t n) { return MovieOf("tables_n_bits_n", n, tables(n), defineBits); }),
      PictureCase("one JPEGTables, n DefineBits", 128,
                  [&](size_t n) { return MovieOf("tables_1_bits_n", n, tables(1), defineBits); }),
      PictureCase("n JPEGTables, each before a DefineBits", 128,
                  [&](size_t n) {
                    return MovieOf("tables_n_each", n, {}, [&](uint16_t id) {
                      return Joined({tables(4), defineBits(id)});
                    });
                  }),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

// Many pictures of each kind: every JPEG tag holding each format the imaging layer decodes, and
// the lossless tags.
TEST(PictureGrowth, ManyPicturesOfEachKind) {
  const Bytes jpeg = SmallPicture(u"image/jpeg"), png = SmallPicture(u"image/png");
  const Bytes gif = SmallPicture(u"image/gif"), bmp = SmallPicture(u"image/bmp");
  auto jpeg2 = [](const Bytes& data) {
    return [data](uint16_t id) { return TagRecordBytes(21, Joined({Id(id), data}), true); };
  };
  const Bytes plane = Zlib(Bytes(64, 0x80));
  auto jpeg3 = [&](uint16_t id) {
    const uint32_t n = uint32_t(jpeg.size());
    return TagRecordBytes(
        35, Joined({Id(id), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 0}, jpeg, plane}), true);
  };
  const Bytes pixels = Zlib(Bytes(8 * 8 * 4, 0x7F));
  auto lossless = [&](uint32_t code) {
    return [code, &pixels](uint16_t id) {
      return TagRecordBytes(code, Joined({Id(id), {5, 8, 0, 8, 0}, pixels}), true);
    };
  };
  auto defineBits = [&](uint16_t id) { return TagRecordBytes(6, Joined({Id(id), png}), true); };
  // Each n makes a read at n of some tens of milliseconds under the sanitizers. A lossless
  // picture's read sets up a zlib stream or two (about 40 KB each): at 8n the lossless cases stay
  // within the address sanitizer's quarantine (256 MB), past which every block is fresh memory and
  // its first touch costs the kernel's time, whatever the reader does.
  const size_t n = 128;
  const testing::GrowthCase cases[] = {
      PictureCase("n DefineBitsJPEG2 of a JPEG", n,
                  [&](size_t k) { return MovieOf("jpeg2_jpeg", k, {}, jpeg2(jpeg)); }),
      PictureCase("n DefineBitsJPEG2 of a PNG", 4 * n,
                  [&](size_t k) { return MovieOf("jpeg2_png", k, {}, jpeg2(png)); }),
      PictureCase("n DefineBitsJPEG2 of a GIF", n,
                  [&](size_t k) { return MovieOf("jpeg2_gif", k, {}, jpeg2(gif)); }),
      PictureCase("n DefineBitsJPEG2 of a BMP", 4 * n,
                  [&](size_t k) { return MovieOf("jpeg2_bmp", k, {}, jpeg2(bmp)); }),
      PictureCase("n DefineBits of a PNG, no tables", 4 * n,
                  [&](size_t k) { return MovieOf("bits_png", k, {}, defineBits); }),
      PictureCase("n DefineBitsJPEG3", n, [&](size_t k) { return MovieOf("jpeg3", k, {}, jpeg3); }),
      PictureCase("n DefineBitsLossless", 2 * n,
                  [&](size_t k) { return MovieOf("lossless", k, {}, lossless(20)); }),
      PictureCase("n DefineBitsLossless2", 3 * n / 2,
                  [&](size_t k) { return MovieOf("lossless2", k, {}, lossless(36)); }),
  };
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

}  // namespace
