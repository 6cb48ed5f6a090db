#include "platform/gdiplus/tests/test_pictures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

namespace gdiplus_test {
using namespace Gdiplus;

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
int WriteBytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}
}  // namespace

Bytes MakeAnimatedGif(int w, int h, const std::vector<std::vector<std::uint8_t>>& frames,
                      const std::vector<int>& delays, bool transparent, int disposal, bool interlaced,
                      int loops) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  if (loops >= 0) {
    GifByteType count[3] = {1, GifByteType(loops), GifByteType(loops >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, count);
    EGifPutExtensionTrailer(gif);
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = disposal;
    gcb.DelayTime = delays[i];
    gcb.TransparentColor = transparent ? 3 : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
    std::vector<int> order;
    if (interlaced) {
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
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

namespace {
Bytes WriteJpeg(int w, int h, int components, J_COLOR_SPACE space,
                const std::function<void(int y, JSAMPLE* row)>& fill) {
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

Bytes MakeGreyJpeg(int w, int h, std::uint8_t (*grey)(int x, int y)) {
  return WriteJpeg(w, h, 1, JCS_GRAYSCALE, [&](int y, JSAMPLE* row) {
    for (int x = 0; x < w; ++x) row[x] = grey(x, y);
  });
}

Bytes MakeCmykJpeg(int w, int h, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  return WriteJpeg(w, h, 4, JCS_CMYK, [&](int, JSAMPLE* row) {
    for (int x = 0; x < w; ++x) row[4 * x] = c, row[4 * x + 1] = m, row[4 * x + 2] = y, row[4 * x + 3] = k;
  });
}

}  // namespace gdiplus_test
