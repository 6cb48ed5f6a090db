/*
 * Helpers that build test pictures as bytes and pass them through the imaging layer. Encode and
 * Decode run a Bitmap through a MemoryStream, with EncoderFor picking the encoder by MIME type.
 * GIFs are written with giflib into a byte vector through GifWriting. JPEGs are written with
 * libjpeg into memory, and JpegSegments and JpegOf split them into marker segments and join them
 * again, so callers can repeat or insert segments between the two calls. PNG chunks are built with
 * a zlib CRC and inserted before the first IDAT chunk.
 */
#include "platform/gdiplus/tests/test_pictures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>
#include <zlib.h>

namespace gdiplus_test {
using namespace Gdiplus;

// Asks for the count and byte size of the encoder list first, then fetches the list and returns
// the first entry whose MIME type matches; with no match it records a test failure and returns a
// zeroed CLSID.
CLSID EncoderFor(const char16_t* mime) {
  UINT count = 0, size = 0;
  EXPECT_EQ(GetImageEncodersSize(&count, &size), Ok);
  std::vector<ImageCodecInfo> list(count);
  EXPECT_EQ(GetImageEncoders(count, size, list.data()), Ok);
  for (const auto& info : list)
    if (std::u16string(info.MimeType) == mime) return info.Clsid;
  ADD_FAILURE() << "no encoder";
  return CLSID{};
}

// A quality below zero saves with no parameters, so the encoder uses its defaults; otherwise the
// single quality parameter points at the local value, which lives until Save returns.
Bytes Encode(Bitmap& bitmap, const char16_t* mime, int quality) {
  CLSID clsid = EncoderFor(mime);
  MemoryStream stream;
  EncoderParameters parameters;
  std::int32_t value = quality;
  parameters.Count = 1;
  parameters.Parameter[0].Guid = EncoderQuality;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
  parameters.Parameter[0].Value = &value;
  EXPECT_EQ(bitmap.Save(&stream, &clsid, quality >= 0 ? &parameters : nullptr), Ok);
  return stream.Bytes();
}

std::unique_ptr<Bitmap> Decode(const Bytes& bytes) {
  MemoryStream stream(bytes);
  return std::make_unique<Bitmap>(&stream);
}

namespace {
// giflib output callback: appends to the Bytes passed to EGifOpen as user data, and returns the
// full count so every write counts as done.
int WriteBytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}
}  // namespace

namespace {
// A GIF written into bytes: its screen over the four-colour palette of the tests' GIFs.
class GifWriting {
 public:
  // out_ and error_ are declared before gif_, so both exist before EGifOpen receives their
  // addresses.
  GifWriting(int w, int h) : gif_(EGifOpen(&out_, WriteBytes, &error_)) {
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    map_ = GifMakeMapObject(4, colours);
    // Writes the file as GIF89a, which the graphics control and application extensions need.
    EGifSetGifVersion(gif_, true);
    // Colour resolution 8 and background index 0, with the shared four-colour map as the global
    // table.
    EGifPutScreenDesc(gif_, w, h, 8, 0, map_);
  }
  GifFileType* Gif() const { return gif_; }
  // An image's graphics control block and descriptor; its rows follow.
  void StartImage(int disposal, int delay, int transparent, int left, int w, int h, bool interlaced) {
    // The control block becomes the 4 extension bytes written just before the descriptor; the
    // descriptor has no local map, so every frame uses the global one.
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = disposal;
    gcb.DelayTime = delay;
    gcb.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif_, left, 0, w, h, interlaced, nullptr);
  }
  // Closing writes the trailer and frees gif_; the map is freed afterwards and out_ is moved out,
  // so the object is spent after this call.
  Bytes Finish() {
    EGifCloseFile(gif_, &error_);
    GifFreeMapObject(map_);
    return std::move(out_);
  }

 private:
  Bytes out_;
  int error_ = 0;
  GifFileType* gif_;
  ColorMapObject* map_ = nullptr;
};
}  // namespace

// Needs delays.size() >= frames.size() and each frame to hold w * h row-major indices. With
// transparent set, index 3 is the transparent colour.
Bytes MakeAnimatedGif(int w, int h, const std::vector<std::vector<std::uint8_t>>& frames,
                      const std::vector<int>& delays, bool transparent, int disposal, bool interlaced,
                      int loops) {
  GifWriting writing(w, h);
  GifFileType* gif = writing.Gif();
  if (loops >= 0) {
    // NETSCAPE2.0 loop count: sub-block id 1, then the count in little-endian order, so loops =
    // 300 (0x12C) gives {1, 44, 1}.
    GifByteType count[3] = {1, GifByteType(loops), GifByteType(loops >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, count);
    EGifPutExtensionTrailer(gif);
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    writing.StartImage(disposal, delays[i], transparent ? 3 : NO_TRANSPARENT_COLOR, 0, w, h, interlaced);
    std::vector<int> order;
    if (interlaced) {
      // Rows go out in the order an interlaced file stores them; for h = 8 the order is 0, 4, 2,
      // 6, 1, 3, 5, 7.
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < h; y += step[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < h; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w), 0);
    for (int y : order) {
      std::memcpy(line.data(), frames[i].data() + std::size_t(y) * w, std::size_t(w));
      EGifPutLine(gif, line.data(), w);
    }
  }
  return writing.Finish();
}

// The first image is firstW x firstH of index 1 at (0, 0); then come `more` images of one pixel,
// index 2, on row 0 at left i % w, so w = 8 and more = 10 gives lefts 0 to 7, then 0 and 1.
Bytes MakeGifOverScreen(int w, int h, int firstW, int firstH, int more, int disposal) {
  GifWriting writing(w, h);
  auto image = [&](int left, int width, int height, GifPixelType index) {
    writing.StartImage(disposal, 2, NO_TRANSPARENT_COLOR, left, width, height, false);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width), index);
    for (int y = 0; y < height; ++y) EGifPutLine(writing.Gif(), line.data(), width);
  };
  image(0, firstW, firstH, 1);
  for (int i = 0; i < more; ++i) image(i % w, 1, 1, 2);
  return writing.Finish();
}

namespace {
// libjpeg grows the memory buffer itself; it is copied into Bytes and then released with free.
// Quality 100 is forced onto the baseline tables, and progressive uses libjpeg's simple
// progression script. fill must write w * components samples for row y.
Bytes WriteJpeg(int w, int h, int components, J_COLOR_SPACE space,
                const std::function<void(int y, JSAMPLE* row)>& fill, bool progressive = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> line(static_cast<std::size_t>(w) * components);
  for (int y = 0; y < h; ++y) {
    fill(y, line.data());
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace

Bytes MakeGreyJpeg(int w, int h, std::uint8_t (*grey)(int x, int y), bool progressive) {
  return WriteJpeg(
      w, h, 1, JCS_GRAYSCALE,
      [&](int y, JSAMPLE* row) {
        for (int x = 0; x < w; ++x) row[x] = grey(x, y);
      },
      progressive);
}

Bytes MakeCmykJpeg(int w, int h, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  return WriteJpeg(w, h, 4, JCS_CMYK, [&](int, JSAMPLE* row) {
    for (int x = 0; x < w; ++x) row[4 * x] = c, row[4 * x + 1] = m, row[4 * x + 2] = y, row[4 * x + 3] = k;
  });
}

// Skips the 2-byte start marker, and stops at the end marker or when fewer than 4 bytes remain.
// Each segment keeps its marker and spans 2 + its big-endian length, which counts itself; a length
// of 0x0043 at i ends it at i + 69. The start and end markers are not returned.
std::vector<Bytes> JpegSegments(const Bytes& jpeg) {
  std::vector<Bytes> segments;
  std::size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i + 1] != 0xD9) {
    std::size_t end = i + 2 + (std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    // Entropy-coded data continues past FF 00 and the restart markers FF D0 to FF D7.
    if (jpeg[i + 1] == 0xDA)  // scan data runs to the next marker that is not a stuffed byte or restart
      while (end + 1 < jpeg.size() &&
             !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && !(jpeg[end + 1] >= 0xD0 && jpeg[end + 1] <= 0xD7)))
        ++end;
    segments.emplace_back(jpeg.begin() + std::ptrdiff_t(i), jpeg.begin() + std::ptrdiff_t(end));
    i = end;
  }
  return segments;
}

// Wraps the segments in the start and end markers that JpegSegments leaves out.
Bytes JpegOf(const std::vector<Bytes>& segments) {
  Bytes out = {0xFF, 0xD8};
  for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// The matching scan ends up repeats + 1 times, once in place and then `repeats` more copies.
Bytes ProgressiveGreyJpegWithRepeatedScan(int w, int h, std::size_t repeats) {
  std::vector<Bytes> out;
  for (const Bytes& s : JpegSegments(MakeGreyJpeg(
           w, h, [](int, int) { return std::uint8_t(0x80); }, true))) {
    out.push_back(s);
    // SOS: length, one component (id, tables), then Ss, Se, Ah/Al: the first AC scan has Ss 1.
    if (s[1] == 0xDA && s[7] == 1 && (s[9] >> 4) == 0)
      for (std::size_t k = 0; k < repeats; ++k) out.push_back(s);
  }
  return JpegOf(out);
}

// The length is big-endian and counts only the data; the CRC covers type and data, skipping the 4
// length bytes.
Bytes PngChunk(const char* type, const Bytes& data) {
  Bytes chunk = {std::uint8_t(data.size() >> 24), std::uint8_t(data.size() >> 16),
                 std::uint8_t(data.size() >> 8), std::uint8_t(data.size())};
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(chunk.size() - 4));
  chunk.insert(chunk.end(),
               {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8), std::uint8_t(crc)});
  return chunk;
}

// tEXt layout: keyword "k", a NUL separator, then `size` bytes of text, so the chunk data is size
// + 2 bytes.
Bytes KeyedText(std::size_t size) {
  Bytes text = {'k', 0};
  text.insert(text.end(), size, 't');
  return text;
}

Bytes PngWithChunksBeforeData(const Bytes& chunk, std::size_t count) {
  Bitmap small(16, 16, PixelFormat24bppRGB);
  const Bytes png = Encode(small, u"image/png");
  // Walks the chunks from just after the 8-byte signature; each one takes 12 bytes (length, type,
  // CRC) plus its data, until the first IDAT.
  std::size_t i = 8;
  while (i + 8 <= png.size() && std::memcmp(&png[i + 4], "IDAT", 4) != 0)
    i += 12 + (std::size_t(png[i]) << 24 | std::size_t(png[i + 1]) << 16 | std::size_t(png[i + 2]) << 8 |
               png[i + 3]);
  Bytes out(png.begin(), png.begin() + std::ptrdiff_t(i));
  for (std::size_t k = 0; k < count; ++k) out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + std::ptrdiff_t(i), png.end());
  return out;
}

}  // namespace gdiplus_test
