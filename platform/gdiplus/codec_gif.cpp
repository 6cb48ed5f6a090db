// GIF through giflib. A still picture that fills its screen decodes to 8-bit indexed (the
// transparent colour's palette entry has alpha 0); an animation decodes to one 32-bit ARGB frame
// per image, each composed over the previous ones as the disposal methods say. A GIF refused for
// the work its decode would cost is read again, keeping no frame, to say which bound refused it.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gdiplus/codecs.h"
#include "platform/gdiplus/config.h"
#include "platform/gdiplus/gif_refusal.h"

namespace Gdiplus::detail {
namespace {

// The bounds of one decode, checked for each image in the file's order (config.h says why): an
// image no larger than the codes left in the file could stand for (`bytesLeft` after its
// descriptor); the frames, each a whole screen, within the size limit; a large screen only over
// images that cover enough of it (`decodedPixels`: all images decoded so far).
bool ImageFitsData(std::uint64_t imagePixels, std::size_t bytesLeft) {
  return imagePixels * config::kMostGifCodeBits <=
         std::uint64_t(bytesLeft) * 8 * config::kMostGifPixelsPerCode;
}

bool FramesFit(std::uint64_t frames, std::uint64_t framePixels) {
  return frames * framePixels <= config::kMaxPixels;
}

bool ScreenFitsImages(std::uint64_t framePixels, std::uint64_t decodedPixels) {
  return framePixels <=
         std::max(config::kFreeGifScreenPixels, decodedPixels * config::kGifScreenPixelsPerImagePixel);
}

// What a frame of pixelBytes costs: its pixels in a heap block of their own (the heap's least
// block is 32 bytes), and its record and delay in the lists of frames, which hold up to twice
// what they use while they grow. A frame of one pixel costs far more than its four bytes.
std::uint64_t FrameCost(std::uint64_t pixelBytes) {
  constexpr std::uint64_t kLeastHeapBlock = 32;
  return std::max(pixelBytes + 16, kLeastHeapBlock) + 2 * (sizeof(Surface) + sizeof(UINT));
}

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

// The library keeps a record of every image it has read, in one array it grows by one record per
// image, copied whole each time: over thousands of frames, quadratic work. Nothing here reads the
// records, so each goes as soon as it is made.
void ForgetSavedImage(GifFileType* gif) {
  GifFreeSavedImages(gif);
  gif->ImageCount = 0;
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

// Reads one image's indices, rows in display order (interlaced images arrive in four passes).
bool ReadRaster(GifFileType* gif, INT width, INT height, bool interlaced, std::vector<GifPixelType>& raster) {
  raster.assign(std::size_t(width) * std::size_t(height), 0);
  if (!interlaced) {
    for (INT y = 0; y < height; ++y)
      if (DGifGetLine(gif, raster.data() + std::size_t(y) * width, width) != GIF_OK) return false;
    return true;
  }
  const INT start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (INT y = start[pass]; y < height; y += step[pass])
      if (DGifGetLine(gif, raster.data() + std::size_t(y) * width, width) != GIF_OK) return false;
  return true;
}

// Reads an extension: a graphics control block into gcb, a loop count from NETSCAPE2.0.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock& gcb, DecodedImage& result) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  bool netscape = false;
  if (block && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) DGifExtensionToGCB(block[0], block + 1, &gcb);
  if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11 &&
      std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0)
    netscape = true;
  while (block) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    if (block && netscape && block[0] >= 3 && block[1] == 1) {
      result.hasLoopCount = true;
      result.loopCount = std::uint16_t(block[2] | (block[3] << 8));
    }
  }
  return true;
}

}  // namespace

Status DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance) {
  MemoryReader reader{data, size, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return GenericError;
  const INT width = gif->SWidth, height = gif->SHeight;
  // The screen size bounds the work before any frame is read.
  if (Status screen = CheckSize(width, height); screen != Ok)
    return screen == InvalidParameter ? GenericError : screen;
  const std::uint64_t framePixels = std::uint64_t(width) * std::uint64_t(height);
  const std::uint64_t frameBytes = framePixels * 4;
  // What the allowance was asked for: the largest index rows, the kept copy of the previous canvas.
  std::uint64_t rasterAllowed = 0;
  bool previousAllowed = false;

  DecodedImage result;
  result.rawFormat = ImageFormatGIF;
  result.frameDimension = FrameDimensionTime;
  result.hasLoopCount = true;

  // Made with the first image that passes the work bound.
  Surface canvas, previous;
  std::uint64_t decodedPixels = 0;
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  // The first image as indices, in case it is the only one and fills the screen.
  std::vector<GifPixelType> firstRaster;
  std::vector<ARGB> firstPalette;
  bool firstFillsScreen = false;
  std::vector<GifPixelType> raster;
  GifRecordType type;
  bool damaged = false;
  while (!damaged) {
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
      damaged = reader.position < reader.size;  // a file that just ends lacks only its trailer
      break;
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      damaged = !ReadExtension(gif.get(), gcb, result);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) {
      damaged = true;
      break;
    }
    ForgetSavedImage(gif.get());
    const GifImageDesc d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 || CheckSize(d.Width, d.Height) != Ok) {
      damaged = true;
      break;
    }
    // The image's codes are in the rest of the file: no more pixels than they could stand for.
    if (!ImageFitsData(std::uint64_t(d.Width) * std::uint64_t(d.Height), reader.size - reader.position))
      return OutOfMemory;
    // Every frame is a whole screen in memory: the frames together stay within the size limit.
    if (!FramesFit(result.frames.size() + 1, framePixels)) return OutOfMemory;
    // Everything the image makes is asked for before any of it is decoded, so that a picture the
    // allowance refuses costs no decoding: the index rows (and, for the first image, their kept
    // copy), the canvas on first use, the kept previous canvas, and the frame with its record.
    const std::uint64_t rasterBytes = std::uint64_t(d.Width) * std::uint64_t(d.Height);
    const std::uint64_t rasterAsk = (rasterBytes > rasterAllowed ? rasterBytes - rasterAllowed : 0) +
                                    (result.frames.empty() ? rasterBytes : 0);
    const bool keepsPrevious = gcb.DisposalMode == DISPOSE_PREVIOUS && !previousAllowed;
    const std::uint64_t frameAsk =
        FrameCost(frameBytes) + (canvas.pixels.empty() ? frameBytes : 0) + (keepsPrevious ? frameBytes : 0);
    // A first image that fills the screen may stay the only one, kept as an indexed still: that
    // is asked for now too, not once the codes are decoded.
    const bool fillsScreen = d.Left == 0 && d.Top == 0 && d.Width == width && d.Height == height;
    const std::uint64_t stillAsk =
        result.frames.empty() && fillsScreen ? SurfaceBytes(width, height, PixelFormat8bppIndexed) : 0;
    if (!Allowed(allowance, rasterAsk + frameAsk + stillAsk)) return OutOfMemory;
    rasterAllowed = std::max(rasterAllowed, rasterBytes);
    previousAllowed = previousAllowed || keepsPrevious;
    if (!ReadRaster(gif.get(), d.Width, d.Height, d.Interlace, raster)) {
      damaged = true;
      break;
    }
    decodedPixels += std::uint64_t(d.Width) * std::uint64_t(d.Height);
    if (!ScreenFitsImages(framePixels, decodedPixels)) return OutOfMemory;
    if (canvas.pixels.empty()) {
      if (Status status = MakeSurface(width, height, PixelFormat32bppARGB, &canvas); status != Ok)
        return status;
    }
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    std::vector<ARGB> palette = PaletteOf(map, gcb.TransparentColor);
    if (result.frames.empty()) {
      firstRaster = raster;
      firstPalette = palette;
      firstFillsScreen = fillsScreen;
    }
    result.frameDelays.push_back(UINT(std::max(gcb.DelayTime, 0)));
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      previous = canvas;
    }
    for (INT y = 0; y < d.Height; ++y) {
      const INT cy = d.Top + y;
      if (cy < 0 || cy >= height) continue;
      BYTE* row = canvas.Row(cy);
      for (INT x = 0; x < d.Width; ++x) {
        const INT cx = d.Left + x;
        if (cx < 0 || cx >= width) continue;
        const int index = raster[std::size_t(y) * d.Width + x];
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
    gcb = GraphicsControlBlock{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  }
  // A damaged file keeps the frames read before the damage; with none it does not decode.
  if (result.frames.empty()) return GenericError;
  if (result.frames.size() == 1 && firstFillsScreen && !damaged) {
    Surface still;
    // Asked for with the first image.
    if (Status status = MakeSurface(width, height, PixelFormat8bppIndexed, &still); status != Ok)
      return status;
    for (INT y = 0; y < height; ++y)
      std::copy_n(firstRaster.data() + std::size_t(y) * width, width, still.Row(y));
    still.paletteFlags = 0;
    for (ARGB c : firstPalette)
      if ((c >> 24) != 255) still.paletteFlags |= PaletteFlagsHasAlpha;
    still.palette = std::move(firstPalette);
    result.frames[0] = std::move(still);
  }
  *out = std::move(result);
  return Ok;
}

}  // namespace Gdiplus::detail

namespace Gdiplus {

GifRefusal FindGifRefusal(const std::uint8_t* data, std::size_t size) {
  using namespace detail;
  GifRefusal found;
  MemoryReader reader{data, size, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
  // A screen the layer does not take is told by the file's header.
  if (!gif || CheckSize(gif->SWidth, gif->SHeight) != Ok) return found;
  found.width = UINT(gif->SWidth);
  found.height = UINT(gif->SHeight);
  const std::uint64_t framePixels = std::uint64_t(found.width) * found.height;
  std::uint64_t decodedPixels = 0;
  // Read as DecodeGif reads them; their content is of no use here.
  GraphicsControlBlock gcb{};
  DecodedImage extensions;
  std::vector<GifPixelType> row;
  GifRecordType type;
  // Damage ends the walk as it ends a decode: before a bound is met, the frames read before it are
  // what the decode gives; after, the frames are counted up to it.
  while (DGifGetRecordType(gif.get(), &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), gcb, extensions)) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) break;
    ForgetSavedImage(gif.get());
    const GifImageDesc d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 || CheckSize(d.Width, d.Height) != Ok) break;
    const std::uint64_t imagePixels = std::uint64_t(d.Width) * std::uint64_t(d.Height);
    if (found.bound == GifRefusal::Bound::none) {
      if (!ImageFitsData(imagePixels, reader.size - reader.position)) break;  // cut short: damaged
      if (!FramesFit(found.frames + 1, framePixels)) found.bound = GifRefusal::Bound::totalPixels;
    }
    if (found.frames == 0) {
      found.imageWidth = UINT(d.Width);
      found.imageHeight = UINT(d.Height);
    }
    bool read = true;
    if (found.bound == GifRefusal::Bound::none) {
      // Its codes are decoded, a row at a time, as the decode would: damaged codes end it there.
      row.resize(std::size_t(d.Width));
      for (INT y = 0; read && y < d.Height; ++y) read = DGifGetLine(gif.get(), row.data(), d.Width) == GIF_OK;
      decodedPixels += imagePixels;
      if (read && !ScreenFitsImages(framePixels, decodedPixels))
        found.bound = GifRefusal::Bound::sparseScreen;
    } else {
      int codeSize = 0;
      GifByteType* block = nullptr;
      read = DGifGetCode(gif.get(), &codeSize, &block) == GIF_OK;
      while (read && block) read = DGifGetCodeNext(gif.get(), &block) == GIF_OK;
    }
    if (!read) break;
    ++found.frames;
  }
  return found;
}

}  // namespace Gdiplus

namespace Gdiplus::detail {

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
