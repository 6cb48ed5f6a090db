/*
 * Pixel helpers for the bitmap tags, built on GDI+ and zlib. Pictures are decoded from memory,
 * through a stream or through an allowance-checked Bitmap, and are encoded back to JPEG by the
 * installed encoder. Alpha work runs both ways over a locked 32-bit ARGB view: ExtractAlphaPlane
 * premultiplies in place and compresses the alpha bytes, while ApplyAlphaPlane streams them back
 * row by row through CZlibReader and undoes the premultiplication. CZlibReader keeps one z_stream
 * open across Read calls until the stream ends or fails, and InflateBounded uses it for a single
 * capped read.
 */
#include "swf/tags/bitmap_pixels.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "swf/model/movie.h"

using namespace Gdiplus;

void LoadPictureFromBytes(const uint8_t* bytes, uint32_t length, SWFMovieData::CPicture& picture) {
  MemoryStream stream(std::vector<uint8_t>(bytes, bytes + length));
  picture.bitmap = std::make_shared<Bitmap>(&stream, true);
}

void LoadPictureFromBytes(const uint8_t* bytes, uint32_t length, SWFMovieData::CPicture& picture,
                          PictureAllowance& allowance) {
  picture.bitmap = std::make_shared<Bitmap>(bytes, length, allowance);
}

uint32_t StripJpegMarkerPair(uint8_t* destination, const uint8_t* source, uint32_t length) {
  uint32_t out = 0;
  for (uint32_t i = 0; i < length;) {
    // A match needs four bytes from i, so a trailing FF D9 FF is copied as is. FF D9 FF D8 inside
    // 10 bytes gives 6. destination must hold length bytes.
    if (source[i] == 0xFF && i + 4 <= length && source[i + 1] == 0xD9 && source[i + 2] == 0xFF &&
        source[i + 3] == 0xD8) {
      i += 4;
      continue;
    }
    destination[out++] = source[i++];
  }
  return out;
}

int FindImageEncoder(const char16_t* mimeType, CLSID* clsid) {
  UINT count = 0, size = 0;
  if (GetImageEncodersSize(&count, &size) != Ok || count == 0) return -1;
  std::vector<ImageCodecInfo> list(count);
  if (GetImageEncoders(count, size, list.data()) != Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    // The comparison is exact, so "image/JPEG" finds nothing.
    if (std::u16string_view(list[i].MimeType) == mimeType) {
      if (clsid) *clsid = list[i].Clsid;
      return int(i);
    }
  }
  return -1;
}

bool EncodeJpeg(Bitmap& bitmap, int32_t quality, std::vector<uint8_t>& out) {
  CLSID jpeg;
  if (FindImageEncoder(u"image/jpeg", &jpeg) < 0) return false;
  EncoderParameters parameters;
  parameters.Count = 1;
  // Quality goes as one long parameter that points at the local quality, which lives until Save
  // returns.
  parameters.Parameter[0].Guid = EncoderQuality;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
  parameters.Parameter[0].Value = &quality;
  MemoryStream stream;
  if (bitmap.Save(&stream, &jpeg, &parameters) != Ok) return false;
  out = stream.Bytes();
  return true;
}

namespace {

// Locks the whole bitmap as 32-bit ARGB for reading and writing; unlocks when it leaves scope.
class ArgbLock {
 public:
  explicit ArgbLock(Bitmap& bitmap) : bitmap_(bitmap) {
    // A null rectangle locks the whole bitmap as 32-bit ARGB whatever its stored format. Write
    // mode carries the changes back on unlock.
    ok_ =
        bitmap.LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data_) == Ok;
  }
  ~ArgbLock() {
    if (ok_) bitmap_.UnlockBits(&data_);
  }
  bool ok() const { return ok_; }
  uint32_t* Row(UINT y) {
    // Rows are Stride bytes apart from Scan0, not width * 4.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data_.Scan0) + size_t(y) * data_.Stride);
  }
  UINT width() const { return data_.Width; }
  UINT height() const { return data_.Height; }

 private:
  Bitmap& bitmap_;
  BitmapData data_;
  bool ok_ = false;
};

}  // namespace

bool ExtractAlphaPlane(Bitmap& bitmap, std::vector<uint8_t>& plane) {
  ArgbLock lock(bitmap);
  if (!lock.ok()) return false;
  std::vector<uint8_t> alpha;
  alpha.reserve(size_t(lock.width()) * lock.height());
  for (UINT y = 0; y < lock.height(); ++y) {
    uint32_t* row = lock.Row(y);
    for (UINT x = 0; x < lock.width(); ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      // Colour 200 with alpha 128 becomes 200 * 128 / 255 = 100, truncated.
      auto mul = [a](uint32_t c) { return c * a / 255; };
      row[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
      // The alpha bytes are gathered in row order with no padding, width x height in all.
      alpha.push_back(uint8_t(a));
    }
  }
  return CompressBlock(alpha.data(), alpha.size(), plane);
}

bool ApplyAlphaPlane(Bitmap& bitmap, const uint8_t* plane, uint32_t length) {
  ArgbLock lock(bitmap);
  if (!lock.ok()) return false;
  // The plane is inflated a row at a time: no whole-picture copy of it is ever made.
  CZlibReader reader(plane, length);
  std::vector<uint8_t> alpha(lock.width());
  for (UINT y = 0; y < lock.height(); ++y) {
    // Each row asks for exactly width bytes. Once the stream runs dry, the rest of this row and
    // every later row get 255.
    const size_t made = reader.Read(alpha.data(), alpha.size());
    std::fill(alpha.begin() + std::ptrdiff_t(made), alpha.end(), uint8_t(255));
    uint32_t* row = lock.Row(y);
    for (UINT x = 0; x < lock.width(); ++x) {
      uint32_t a = alpha[x];
      uint32_t p = row[x];
      uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Colours up to alpha + 1 (JPEG noise) are premultiplied ones; a colour further above alpha
      // means the picture holds straight colours, which are kept.
      if (a != 0 && r <= a + 1 && g <= a + 1 && b <= a + 1) {
        auto div = [a](uint32_t c) { return std::min<uint32_t>(255, c * 255 / a); };
        r = div(r), g = div(g), b = div(b);
      }
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

bool IsPremultipliedArgb(const uint8_t* pixels, uint32_t byteCount) {
  // Alpha comes first in each pixel, and a trailing partial pixel is ignored.
  for (uint32_t i = 0; i + 4 <= byteCount; i += 4) {
    uint8_t a = pixels[i];
    if (pixels[i + 1] > a || pixels[i + 2] > a || pixels[i + 3] > a) return false;
  }
  return true;
}

void UnpremultiplyArgb(uint32_t* destination, const uint8_t* source, uint32_t byteCount) {
  for (uint32_t i = 0; i + 4 <= byteCount; i += 4) {
    uint32_t a = source[i], r = source[i + 1], g = source[i + 2], b = source[i + 3];
    // Alpha 0 leaves the colours unchanged instead of dividing by zero.
    if (a != 0) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
    destination[i / 4] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

void PremultiplyToArgb(uint8_t* destination, const uint32_t* source, uint32_t byteCount) {
  for (uint32_t i = 0; i + 4 <= byteCount; i += 4) {
    // source holds byteCount / 4 words and destination holds byteCount bytes.
    uint32_t p = source[i / 4];
    uint32_t a = p >> 24;
    destination[i] = uint8_t(a);
    destination[i + 1] = uint8_t(((p >> 16) & 0xFF) * a / 255);
    destination[i + 2] = uint8_t(((p >> 8) & 0xFF) * a / 255);
    destination[i + 3] = uint8_t((p & 0xFF) * a / 255);
  }
}

bool IsPremultipliedBgra(const uint8_t* pixels, const uint8_t* alpha, uint32_t byteCount) {
  for (uint32_t i = 0; i + 4 <= byteCount; i += 4) {
    // alpha has one byte per pixel, found at i / 4; the colour bytes are at offsets 0 to 2, and
    // the fourth is skipped.
    uint32_t a = alpha[i / 4];
    if (a != 0 && (pixels[i] > a + 1 || pixels[i + 1] > a + 1 || pixels[i + 2] > a + 1)) return false;
  }
  return true;
}

bool DrawBitmapOnto(Bitmap* source, Bitmap* target) {
  if (!source || !target) return false;
  Graphics graphics(target);
  // DrawImage runs only when the Graphics was created; GetLastStatus catches targets that cannot
  // be drawn on.
  return graphics.GetLastStatus() == Ok && graphics.DrawImage(source, 0, 0) == Ok;
}

bool CompressBlock(const uint8_t* data, size_t length, std::vector<uint8_t>& out) {
  // compressBound gives the worst-case size, so one compress call is enough; the vector is trimmed
  // to the real size afterwards.
  uLongf size = compressBound(uLong(length));
  out.resize(size);
  if (compress(out.data(), &size, data, uLong(length)) != Z_OK) {
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

std::vector<uint8_t> InflateBounded(const uint8_t* data, uint32_t length, size_t limit) {
  std::vector<uint8_t> out(limit);
  // One Read fills at most limit bytes, the vector shrinks to what was made, and the reader ends
  // with the statement.
  out.resize(CZlibReader(data, length).Read(out.data(), limit));
  return out;
}

struct CZlibReader::State {
  z_stream z{};
  bool open = false;
};

CZlibReader::CZlibReader(const uint8_t* data, uint32_t length) : state_(std::make_unique<State>()) {
  // If inflateInit fails, open stays false and every Read answers 0.
  if (inflateInit(&state_->z) != Z_OK) return;
  state_->open = true;
  state_->z.next_in = const_cast<Bytef*>(data);
  state_->z.avail_in = length;
}

CZlibReader::~CZlibReader() {
  // Read may have ended the stream already, and open keeps inflateEnd from running twice.
  if (state_->open) inflateEnd(&state_->z);
}

size_t CZlibReader::Read(uint8_t* out, size_t count) {
  size_t made = 0;
  z_stream& z = state_->z;
  while (state_->open && made < count) {
    z.next_out = out + made;
    // avail_out is a uInt, so a request above 1 GiB is served by the loop in 1 GiB steps.
    z.avail_out = uInt(std::min<size_t>(count - made, 1u << 30));
    const uInt before = z.avail_out;
    const int result = inflate(&z, Z_NO_FLUSH);
    // Bytes made on the last call, the one that ends or fails, still count, because progress is
    // measured from avail_out.
    made += before - z.avail_out;
    if (result != Z_OK) {
      // End of stream, damaged data or no progress possible: nothing more comes.
      inflateEnd(&z);
      state_->open = false;
    }
  }
  return made;
}

void SwapWordsInPlace(uint8_t* bytes, size_t byteCount) {
  for (size_t i = 0; i + 4 <= byteCount; i += 4) {
    // Bytes 11 22 33 44 become 44 33 22 11; a trailing partial word is left alone.
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
}
