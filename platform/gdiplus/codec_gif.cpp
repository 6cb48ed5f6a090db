// GIF through giflib. A still picture that fills its screen decodes to 8-bit indexed (the
// transparent colour's palette entry has alpha 0); an animation decodes to one 32-bit ARGB frame
// per image, each composed over the previous ones as the disposal methods say.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gdiplus/codecs.h"

namespace Gdiplus::detail {
namespace {

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(std::size_t(std::max(count, 0)), reader->size - reader->position);
  std::memcpy(buffer, reader->data + reader->position, n);
  reader->position += n;
  return int(n);
}

int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + count);
  return count;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

std::vector<ARGB> PaletteOf(const ColorMapObject* map, int transparent) {
  std::vector<ARGB> palette;
  if (!map) return palette;
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    ARGB alpha = i == transparent ? 0 : 0xFF000000u;
    palette.push_back(alpha | (ARGB(c.Red) << 16) | (ARGB(c.Green) << 8) | c.Blue);
  }
  return palette;
}

std::uint16_t LoopCountOf(const GifFileType* gif) {
  if (gif->ImageCount == 0) return 0;
  const SavedImage& first = gif->SavedImages[0];
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = first.ExtensionBlocks[i];
    const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount >= 3)
      return std::uint16_t(next.Bytes[1] | (next.Bytes[2] << 8));
  }
  return 0;
}

}  // namespace

Status DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  MemoryReader reader{data, size, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return GenericError;
  // The screen size bounds the work before any frame is read.
  if (Status screen = CheckSize(gif->SWidth, gif->SHeight); screen != Ok)
    return screen == InvalidParameter ? GenericError : screen;
  if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return GenericError;
  INT width = gif->SWidth, height = gif->SHeight;

  DecodedImage result;
  result.rawFormat = ImageFormatGIF;
  result.frameDimension = FrameDimensionTime;
  result.hasLoopCount = true;
  result.loopCount = LoopCountOf(gif.get());

  const SavedImage& first = gif->SavedImages[0];
  bool still = gif->ImageCount == 1 && first.ImageDesc.Left == 0 && first.ImageDesc.Top == 0 &&
               first.ImageDesc.Width == width && first.ImageDesc.Height == height;

  Surface canvas;
  Status status = MakeSurface(width, height, still ? PixelFormat8bppIndexed : PixelFormat32bppARGB, &canvas);
  if (status != Ok) return status;
  Surface previous;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), i, &gcb);
    result.frameDelays.push_back(UINT(std::max(gcb.DelayTime, 0)));
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<ARGB> palette = PaletteOf(map, gcb.TransparentColor);
    const GifImageDesc& d = image.ImageDesc;
    if (!image.RasterBits || d.Width <= 0 || d.Height <= 0) return GenericError;
    if (still) {
      for (INT y = 0; y < height; ++y)
        std::copy_n(image.RasterBits + std::size_t(y) * width, width, canvas.Row(y));
      canvas.palette = palette;
      canvas.paletteFlags = gcb.TransparentColor != NO_TRANSPARENT_COLOR ? UINT(PaletteFlagsHasAlpha) : 0u;
      result.frames.push_back(std::move(canvas));
      break;
    }
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) previous = canvas;
    for (INT y = 0; y < d.Height; ++y) {
      INT cy = d.Top + y;
      if (cy < 0 || cy >= height) continue;
      auto* row = reinterpret_cast<BYTE*>(canvas.Row(cy));
      for (INT x = 0; x < d.Width; ++x) {
        INT cx = d.Left + x;
        if (cx < 0 || cx >= width) continue;
        int index = image.RasterBits[std::size_t(y) * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        ARGB c = std::size_t(index) < palette.size() ? palette[std::size_t(index)] : 0xFF000000u;
        PackRow(PixelFormat32bppARGB, &c, 1, row + 4 * cx);
      }
    }
    result.frames.push_back(canvas);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (INT y = std::max(0, d.Top); y < std::min(height, d.Top + d.Height); ++y)
        for (INT x = std::max(0, d.Left); x < std::min(width, d.Left + d.Width); ++x)
          std::memset(canvas.Row(y) + 4 * x, 0, 4);
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = previous;
    }
  }
  *out = std::move(result);
  return Ok;
}

Status EncodeGif(const Surface& surface, Bytes* out) {
  std::vector<ARGB> palette;
  std::vector<BYTE> indices(std::size_t(surface.width) * surface.height);
  int transparent = NO_TRANSPARENT_COLOR;
  if (surface.format == PixelFormat8bppIndexed) {
    palette = surface.palette;
    if (palette.empty()) palette.push_back(0xFF000000u);
    for (std::size_t i = 0; i < palette.size(); ++i)
      if ((palette[i] >> 24) < 128) {
        transparent = int(i);
        break;
      }
    for (INT y = 0; y < surface.height; ++y) {
      const BYTE* row = surface.Row(y);
      for (INT x = 0; x < surface.width; ++x)
        indices[std::size_t(y) * surface.width + x] = row[x] < palette.size() ? row[x] : 0;
    }
  } else {
    // The exact colours when they fit, else a 6x6x6 colour cube; alpha below 128 is transparent.
    std::vector<ARGB> pixels(std::size_t(surface.width) * surface.height);
    for (INT y = 0; y < surface.height; ++y)
      UnpackRow(surface.format, surface.Row(y), surface.width, surface.palette,
                pixels.data() + std::size_t(y) * surface.width);
    bool hasTransparent = std::any_of(pixels.begin(), pixels.end(), [](ARGB c) { return (c >> 24) < 128; });
    std::map<ARGB, BYTE> exact;
    std::size_t limit = hasTransparent ? 255 : 256;
    for (ARGB c : pixels) {
      if ((c >> 24) < 128) continue;
      ARGB rgb = c | 0xFF000000u;
      if (exact.size() <= limit && !exact.count(rgb)) exact.emplace(rgb, 0);
    }
    bool fits = exact.size() <= limit;
    if (fits) {
      for (auto& [rgb, index] : exact) {
        index = BYTE(palette.size());
        palette.push_back(rgb);
      }
    } else {
      for (UINT r = 0; r < 6; ++r)
        for (UINT g = 0; g < 6; ++g)
          for (UINT b = 0; b < 6; ++b)
            palette.push_back(0xFF000000u | (r * 51 << 16) | (g * 51 << 8) | (b * 51));
    }
    if (hasTransparent) {
      transparent = int(palette.size());
      palette.push_back(0);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ARGB c = pixels[i];
      if ((c >> 24) < 128) {
        indices[i] = BYTE(transparent);
      } else if (fits) {
        indices[i] = exact[c | 0xFF000000u];
      } else {
        auto level = [](ARGB v) { return (v * 5 + 127) / 255; };
        indices[i] = BYTE(level((c >> 16) & 0xFF) * 36 + level((c >> 8) & 0xFF) * 6 + level(c & 0xFF));
      }
    }
  }
  int mapSize = 2;
  while (mapSize < int(palette.size())) mapSize *= 2;
  ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
  if (!map) return OutOfMemory;
  for (int i = 0; i < mapSize; ++i) {
    ARGB c = std::size_t(i) < palette.size() ? palette[std::size_t(i)] : 0;
    map->Colors[i] = GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
  }
  Bytes bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteToMemory, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return GenericError;
  }
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, surface.width, surface.height, 8, 0, map) == GIF_OK;
  if (ok && transparent != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, surface.width, surface.height, false, nullptr) == GIF_OK;
  for (INT y = 0; ok && y < surface.height; ++y)
    ok = EGifPutLine(gif, indices.data() + std::size_t(y) * surface.width, surface.width) == GIF_OK;
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  if (!ok) return GenericError;
  *out = std::move(bytes);
  return Ok;
}

}  // namespace Gdiplus::detail
