/*
 * Implements the in-memory picture. Constructors decode through LoadFile or Decode, which fill
 * frames_ and the GIF delay and loop data from the codec layer, or they build one empty surface
 * with MakeSurface. An empty frames_ marks a failed picture, and most calls then answer
 * InvalidParameter. Pixel access goes through Active(), the frame chosen by activeFrame_. LockBits
 * records each buffer it hands out in locks_ under locksMutex_; UnlockBits finds it again by its
 * Scan0 pointer and writes it back, converting formats when needed. Most calls also record their
 * outcome through SetStatus for GetLastStatus.
 */
#include "platform/gdiplus/bitmap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "platform/gdiplus/codecs.h"
#include "platform/gdiplus/picture_file.h"
#include "platform/win32/regular_file.h"

namespace Gdiplus {

std::string ToUtf8(const WCHAR* text) {
  std::string out;
  if (!text) return out;
  for (const WCHAR* p = text; *p; ++p) {
    char32_t c = *p;
    // A high surrogate followed by a low one forms one code point. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are consumed.
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // Encodes in 1 to 4 bytes by range. For example, U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 |
    // 0x29 = 0xA9.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Bitmap::Bitmap(const WCHAR* filename, bool) {
  LoadFile(ToUtf8(filename));
}

Bitmap::Bitmap(const std::string& path, bool) {
  LoadFile(path);
}

Bitmap::Bitmap(IStream* stream, bool) {
  if (!stream) {
    SetStatus(InvalidParameter);
    return;
  }
  // All bytes from the stream's current position are read first and decoded as one block.
  const std::vector<std::uint8_t> bytes = ReadRest(*stream);
  Decode(bytes.data(), bytes.size());
}

Bitmap::Bitmap(const std::uint8_t* data, std::size_t size, PictureAllowance& allowance) {
  Decode(data, size, &allowance);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  detail::Surface surface;
  // On failure frames_ stays empty, so the picture is a failed 0 x 0 one carrying MakeSurface's
  // status.
  if (SetStatus(detail::MakeSurface(width, height, format, &surface)) != Ok) return;
  frames_.push_back(std::move(surface));
  rawFormat_ = ImageFormatMemoryBMP;
}

Bitmap::~Bitmap() = default;

void Bitmap::LoadFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (SetStatus(ReadPictureFile(path, &bytes)) != Ok) return;
  Decode(bytes.data(), bytes.size());
}

void Bitmap::Decode(const std::uint8_t* data, std::size_t size, PictureAllowance* allowance) {
  detail::DecodedImage image;
  // Decoding goes into a local image first, so a failure leaves every field of the bitmap as it
  // was.
  if (SetStatus(detail::DecodeImage(data, size, &image, allowance)) != Ok) return;
  frames_ = std::move(image.frames);
  rawFormat_ = image.rawFormat;
  frameDimension_ = image.frameDimension;
  frameDelays_ = std::move(image.frameDelays);
  hasLoopCount_ = image.hasLoopCount;
  loopCount_ = image.loopCount;
}

UINT Bitmap::GetWidth() const {
  // The comma expression records the status and still returns 0.
  if (!Valid()) return SetStatus(InvalidParameter), 0;
  return UINT(Active().width);
}

UINT Bitmap::GetHeight() const {
  if (!Valid()) return SetStatus(InvalidParameter), 0;
  return UINT(Active().height);
}

PixelFormat Bitmap::GetPixelFormat() const {
  if (!Valid()) return SetStatus(InvalidParameter), PixelFormatUndefined;
  return Active().format;
}

Status Bitmap::GetRawFormat(GUID* format) const {
  if (!format) return SetStatus(InvalidParameter);
  *format = rawFormat_;
  return SetStatus(Valid() ? Ok : InvalidParameter);
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedData) {
  // At least one of the read and write flags must be set.
  if (!Valid() || !lockedData || !(flags & (ImageLockModeRead | ImageLockModeWrite)))
    return SetStatus(InvalidParameter);
  // The mutex guards only the list of locks, so several threads may take read-only locks together.
  std::lock_guard guard(locksMutex_);
  const bool writes = (flags & ImageLockModeWrite) != 0;
  for (const Lock& held : locks_)
    if (writes || (held.flags & ImageLockModeWrite)) return SetStatus(WrongState);
  const detail::Surface& surface = Active();
  Rect r = rect ? *rect : Rect(0, 0, surface.width, surface.height);
  // The check is written as Width > width - X so that X + Width cannot overflow. On a
  // 100-pixel-wide picture, X = 90 with Width = 20 is refused because 20 > 10.
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.Width > surface.width - r.X ||
      r.Height > surface.height - r.Y)
    return SetStatus(InvalidParameter);
  if (!detail::IsStoredFormat(format)) return SetStatus(NotImplemented);
  // An indexed lock must use the picture's own format, so its indices keep meaning the same
  // palette entries.
  if (IsIndexedPixelFormat(format) && format != surface.format) return SetStatus(InvalidParameter);

  Lock lock;
  lock.rect = r;
  lock.flags = flags;
  lock.format = format;
  INT rowBytes = detail::StrideFor(format, r.Width);
  if (flags & ImageLockModeUserInputBuf) {
    // A caller's buffer must have at least one converted row of space in each stride.
    if (!lockedData->Scan0 || lockedData->Stride < rowBytes) return SetStatus(InvalidParameter);
    lock.scan0 = static_cast<BYTE*>(lockedData->Scan0);
    lock.stride = lockedData->Stride;
  } else {
    try {
      // The buffer is zero-filled, so a write-only lock starts from zeros. It is later moved into
      // locks_, and a moved vector keeps its storage, so scan0 stays valid.
      lock.buffer.assign(std::size_t(rowBytes) * r.Height, 0);
    } catch (const std::bad_alloc&) {
      return SetStatus(OutOfMemory);
    }
    lock.scan0 = lock.buffer.data();
    lock.stride = rowBytes;
  }
  if (flags & ImageLockModeRead) {
    detail::Surface region;
    // The region is converted once and then copied row by row, because the lock's stride may
    // exceed the row's bytes.
    if (Status status = detail::ConvertRegion(surface, r.X, r.Y, r.Width, r.Height, format, &region);
        status != Ok)
      return SetStatus(status);
    for (INT y = 0; y < r.Height; ++y)
      std::memcpy(lock.scan0 + std::size_t(y) * lock.stride, region.Row(y), std::size_t(rowBytes));
  }
  lockedData->Width = UINT(r.Width);
  lockedData->Height = UINT(r.Height);
  lockedData->Stride = lock.stride;
  lockedData->PixelFormat = format;
  lockedData->Scan0 = lock.scan0;
  locks_.push_back(std::move(lock));
  return SetStatus(Ok);
}

Status Bitmap::UnlockBits(BitmapData* lockedData) {
  // A null lockedData is treated like an unknown lock: WrongState.
  if (!lockedData) return SetStatus(WrongState);
  std::lock_guard guard(locksMutex_);
  // A lock is identified only by its Scan0, so the caller must pass back the pointer LockBits
  // gave.
  auto found = std::find_if(locks_.begin(), locks_.end(),
                            [&](const Lock& held) { return held.scan0 == lockedData->Scan0; });
  if (found == locks_.end()) return SetStatus(WrongState);
  Lock lock = std::move(*found);
  // The lock is released before the write-back. If a conversion below fails, the lock is still
  // gone and its pixels never reach the picture.
  locks_.erase(found);
  if (!(lock.flags & ImageLockModeWrite)) return SetStatus(Ok);

  detail::Surface& surface = Active();
  if (lock.format != surface.format) {
    // The whole picture is widened first when needed. A 24-bit RGB lock written into an 8-bit
    // indexed picture turns it into 24-bit RGB; a 32-bit ARGB lock into a 24-bit RGB picture turns
    // it into 32-bit ARGB.
    bool promote = IsIndexedPixelFormat(surface.format) ||
                   (IsAlphaPixelFormat(lock.format) && !IsAlphaPixelFormat(surface.format));
    if (promote) {
      PixelFormat target = IsAlphaPixelFormat(lock.format) ? PixelFormat32bppARGB : lock.format;
      detail::Surface wider;
      if (Status status = detail::ConvertRegion(surface, 0, 0, surface.width, surface.height, target, &wider);
          status != Ok)
        return SetStatus(status);
      surface = std::move(wider);
    }
  }
  const Rect& r = lock.rect;
  // Bytes per pixel come from the format size in bits divided by 8; 8-bit indexed is 1.
  INT sourceBytesPerPixel = INT(GetPixelFormatSize(lock.format) / 8);
  INT targetBytesPerPixel = INT(GetPixelFormatSize(surface.format) / 8);
  std::vector<ARGB> line(static_cast<std::size_t>(r.Width));
  for (INT y = 0; y < r.Height; ++y) {
    const BYTE* source = lock.scan0 + std::size_t(y) * lock.stride;
    BYTE* target = surface.Row(r.Y + y) + std::size_t(r.X) * targetBytesPerPixel;
    // Equal formats are copied row by row. Otherwise each row goes through ARGB in line: it is
    // unpacked from the lock's format and packed into the picture's format.
    if (lock.format == surface.format) {
      std::memcpy(target, source, std::size_t(r.Width) * sourceBytesPerPixel);
    } else {
      detail::UnpackRow(lock.format, source, r.Width, surface.palette, line.data());
      detail::PackRow(surface.format, line.data(), r.Width, target);
    }
  }
  return SetStatus(Ok);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!Valid() || !color) return SetStatus(InvalidParameter);
  const detail::Surface& s = Active();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return SetStatus(InvalidParameter);
  color->SetValue(detail::ReadPixel(s, x, y));
  return SetStatus(Ok);
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (!Valid()) return SetStatus(InvalidParameter);
  detail::Surface& s = Active();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return SetStatus(InvalidParameter);
  // Indexed pictures are refused, since a colour cannot be stored without choosing a palette
  // index.
  if (IsIndexedPixelFormat(s.format)) return SetStatus(InvalidParameter);
  ARGB value = color.GetValue();
  // Packs the single pixel at byte offset x times bytes per pixel within row y.
  detail::PackRow(s.format, &value, 1, s.Row(y) + std::size_t(x) * (GetPixelFormatSize(s.format) / 8));
  return SetStatus(Ok);
}

INT Bitmap::GetPaletteSize() const {
  if (!Valid() || !IsIndexedPixelFormat(Active().format)) return 0;
  // Header plus 4 bytes per entry; for example, 256 entries give the header plus 1024 bytes.
  return INT(kPaletteHeaderSize + Active().palette.size() * sizeof(ARGB));
}

Status Bitmap::GetPalette(ColorPalette* palette, INT size) const {
  if (!palette || !Valid() || !IsIndexedPixelFormat(Active().format)) return SetStatus(InvalidParameter);
  if (size < GetPaletteSize()) return SetStatus(InsufficientBuffer);
  const detail::Surface& s = Active();
  palette->Flags = s.paletteFlags;
  palette->Count = UINT(s.palette.size());
  // The entries are written into the caller's array, which must have room for Count of them, as
  // GetPaletteSize accounts for.
  std::copy(s.palette.begin(), s.palette.end(), palette->Entries);
  return SetStatus(Ok);
}

Status Bitmap::SetPalette(const ColorPalette* palette) {
  if (!palette || !Valid() || !IsIndexedPixelFormat(Active().format) || palette->Count > 256)
    return SetStatus(InvalidParameter);
  detail::Surface& s = Active();
  // The palette is replaced whole, so its size may change, for example from 256 to 16 entries.
  s.palette.assign(palette->Entries, palette->Entries + palette->Count);
  s.paletteFlags = palette->Flags;
  return SetStatus(Ok);
}

bool Bitmap::AnyLockHeld() const {
  std::lock_guard guard(locksMutex_);
  return !locks_.empty();
}

std::unique_ptr<Bitmap> Bitmap::Copy() const {
  // Built with the private constructor. Held locks and the mutex are not copied, so the copy
  // starts unlocked.
  std::unique_ptr<Bitmap> copy(new Bitmap());
  copy->frames_ = frames_;
  copy->activeFrame_ = activeFrame_;
  copy->rawFormat_ = rawFormat_;
  copy->frameDimension_ = frameDimension_;
  copy->frameDelays_ = frameDelays_;
  copy->hasLoopCount_ = hasLoopCount_;
  copy->loopCount_ = loopCount_;
  // A valid copy reports Ok rather than whatever call last ran on the source.
  copy->lastStatus_ = Valid() ? Ok : GetLastStatus();
  return copy;
}

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
  if (!Valid()) return SetStatus(InvalidParameter), nullptr;
  const detail::Surface& s = Active();
  // PixelFormatDontCare is resolved before conversion, so the clone keeps the source format.
  if (format == PixelFormatDontCare) format = s.format;
  // Uses the same overflow-free bounds check as LockBits.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > s.width - x || height > s.height - y)
    return SetStatus(InvalidParameter), nullptr;
  detail::Surface copy;
  if (SetStatus(detail::ConvertRegion(s, x, y, width, height, format, &copy)) != Ok) return nullptr;
  // The caller owns the returned pointer. The clone holds one frame and no delays or loop count.
  auto* clone = new Bitmap();
  clone->frames_.push_back(std::move(copy));
  clone->rawFormat_ = ImageFormatMemoryBMP;
  return clone;
}

Status Bitmap::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* parameters) {
  if (!stream || !clsidEncoder || !Valid()) return SetStatus(InvalidParameter);
  detail::Bytes bytes;
  // The whole encoding is finished before the stream is touched, so a failed encoding writes
  // nothing.
  if (Status status = SetStatus(detail::Encode(*clsidEncoder, Active(), parameters, &bytes)); status != Ok)
    return status;
  return SetStatus(stream->Write(bytes.data(), bytes.size()) ? Ok : Win32Error);
}

Status Bitmap::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* parameters) {
  if (!filename || !clsidEncoder || !Valid()) return SetStatus(InvalidParameter);
  detail::Bytes bytes;
  if (Status status = SetStatus(detail::Encode(*clsidEncoder, Active(), parameters, &bytes)); status != Ok)
    return status;
  // Only a regular file, or a new one, is written: a pipe without a reader is never waited on.
  std::FILE* file = zentrix::win32::OpenRegularStream(ToUtf8(filename), "wb");
  if (!file) return SetStatus(Win32Error);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is checked as well, since buffered bytes may fail to reach the file only when it is
  // closed.
  return SetStatus(std::fclose(file) == 0 && written ? Ok : Win32Error);
}

UINT Bitmap::GetFrameDimensionsCount() const {
  // A valid picture always has one dimension, either FrameDimensionPage or FrameDimensionTime.
  return Valid() ? 1 : 0;
}

Status Bitmap::GetFrameDimensionsList(GUID* dimensionIDs, UINT count) const {
  // Exactly one slot must be asked for.
  if (!Valid() || !dimensionIDs || count != 1) return SetStatus(InvalidParameter);
  dimensionIDs[0] = frameDimension_;
  return SetStatus(Ok);
}

UINT Bitmap::GetFrameCount(const GUID* dimensionID) const {
  if (!Valid() || !dimensionID || !(*dimensionID == frameDimension_)) return 0;
  return UINT(frames_.size());
}

Status Bitmap::SelectActiveFrame(const GUID* dimensionID, UINT frameIndex) {
  if (!Valid() || !dimensionID || !(*dimensionID == frameDimension_) || frameIndex >= frames_.size())
    return SetStatus(InvalidParameter);
  // Switching frames under a lock is refused, since UnlockBits writes into whichever frame is
  // active at that moment.
  if (AnyLockHeld()) return SetStatus(WrongState);
  activeFrame_ = frameIndex;
  return SetStatus(Ok);
}

UINT Bitmap::GetPropertyItemSize(PROPID propId) const {
  if (propId == PropertyTagFrameDelay && !frameDelays_.empty())
    return SetStatus(Ok), UINT(sizeof(PropertyItem) + frameDelays_.size() * sizeof(UINT));
  if (propId == PropertyTagLoopCount && hasLoopCount_) return SetStatus(Ok), UINT(sizeof(PropertyItem) + 2);
  return SetStatus(PropertyNotFound), 0;
}

Status Bitmap::GetPropertyItem(PROPID propId, UINT size, PropertyItem* buffer) const {
  UINT needed = GetPropertyItemSize(propId);
  // GetPropertyItemSize has already set PropertyNotFound for an absent property.
  if (needed == 0) return SetStatus(PropertyNotFound);
  if (!buffer || size < needed) return SetStatus(InvalidParameter);
  // The value is placed right after the item in the caller's buffer, which is why the needed size
  // includes sizeof(PropertyItem).
  auto* value = reinterpret_cast<BYTE*>(buffer) + sizeof(PropertyItem);
  buffer->id = propId;
  buffer->length = needed - UINT(sizeof(PropertyItem));
  buffer->value = value;
  if (propId == PropertyTagFrameDelay) {
    buffer->type = PropertyTagTypeLong;
    std::memcpy(value, frameDelays_.data(), frameDelays_.size() * sizeof(UINT));
  } else {
    buffer->type = PropertyTagTypeShort;
    // Copies the two bytes of loopCount_ in the machine's own byte order.
    std::memcpy(value, &loopCount_, 2);
  }
  return SetStatus(Ok);
}

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = UINT(detail::Encoders().size());
  *size = UINT(detail::Encoders().size() * sizeof(ImageCodecInfo));
  return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  const auto& list = detail::Encoders();
  // The count must match exactly and the byte size must be at least the list's, as reported by
  // GetImageEncodersSize.
  if (!encoders || numEncoders != list.size() || size < list.size() * sizeof(ImageCodecInfo))
    return InvalidParameter;
  std::copy(list.begin(), list.end(), encoders);
  return Ok;
}

}  // namespace Gdiplus
