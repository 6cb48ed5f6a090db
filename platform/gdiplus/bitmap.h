#pragma once
// A picture in memory: decoded from a file or a stream (JPEG, PNG, GIF, BMP) or made empty in a
// pixel format. Its pixels are read and written through LockBits, GetPixel and SetPixel, copied
// with Clone and saved through the installed encoders. A picture that cannot be decoded is kept
// as a 0 x 0 bitmap whose GetLastStatus tells why.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdiplus/color.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/picture_allowance.h"
#include "platform/gdiplus/stream.h"
#include "platform/gdiplus/surface.h"

namespace Gdiplus {

class Bitmap {
 public:
  // Decodes a file (path in UTF-16 or UTF-8). Colour profiles in the file are not applied, with or
  // without `useEmbeddedColorManagement`. Only regular files within the size limit are read
  // (picture_file.h): a missing path or anything but a regular file gives FileNotFound, a larger
  // file ValueOverflow; undecodable bytes UnknownImageFormat or GenericError; the bitmap is then
  // 0 x 0.
  explicit Bitmap(const WCHAR* filename, bool useEmbeddedColorManagement = false);
  explicit Bitmap(const std::string& path, bool useEmbeddedColorManagement = false);
  // Decodes the bytes from the stream's position to its end (the position moves to the end).
  explicit Bitmap(IStream* stream, bool useEmbeddedColorManagement = false);
  // Decodes bytes in memory, asking `allowance` (picture_allowance.h) before anything of the
  // picture's size is made; a refusal leaves a 0 x 0 bitmap with OutOfMemory.
  Bitmap(const std::uint8_t* data, std::size_t size, PictureAllowance& allowance);
  // An empty picture (all bytes 0; an 8-bit indexed one gets a grey palette); raw format MemoryBMP.
  // NotImplemented for a format the layer cannot hold (1, 4, 48 and 64 bits).
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  virtual ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  static Bitmap* FromFile(const WCHAR* filename, bool useEmbeddedColorManagement = false) {
    return new Bitmap(filename, useEmbeddedColorManagement);
  }
  static Bitmap* FromStream(IStream* stream, bool useEmbeddedColorManagement = false) {
    return new Bitmap(stream, useEmbeddedColorManagement);
  }

  // The status of the last operation (of the construction until another call is made).
  Status GetLastStatus() const { return lastStatus_.load(std::memory_order_relaxed); }

  UINT GetWidth() const;               // 0 for a failed picture
  UINT GetHeight() const;              // 0 for a failed picture
  PixelFormat GetPixelFormat() const;  // PixelFormatUndefined for a failed picture
  // ImageFormatUndefined for a failed picture.
  Status GetRawFormat(GUID* format) const;

  // Locks a rectangle in `format`: with ImageLockModeRead the buffer holds the pixels converted
  // to `format`; with ImageLockModeWrite, UnlockBits converts the buffer back into the picture.
  // An indexed `format` is possible only in the picture's own format. Writing pixels with alpha
  // into a picture without alpha, or any non-indexed pixels into an indexed picture, turns the
  // whole picture into 32-bit ARGB (with alpha) or into the lock's format first.
  // InvalidParameter for a rectangle outside the picture. Locks that only read may be held at
  // once, from one thread or several (a picture shared by movies written side by side); a lock
  // that writes is the only one: WrongState while another lock is held that either one would
  // write through.
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedData);
  Status UnlockBits(BitmapData* lockedData);

  // Straight ARGB of one pixel; InvalidParameter outside the picture.
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);

  // Bytes of the palette (header and entries); 0 for a picture without one.
  INT GetPaletteSize() const;
  // InsufficientBuffer when `size` is below GetPaletteSize; InvalidParameter without a palette.
  Status GetPalette(ColorPalette* palette, INT size) const;
  // Indexed pictures only; at most 256 entries.
  Status SetPalette(const ColorPalette* palette);

  // A copy of the whole picture: every frame, the active one, raw format, delays and loop count
  // (not a held lock, whose pixels reach the picture only on UnlockBits); a failed picture gives a
  // failed copy with its status.
  std::unique_ptr<Bitmap> Copy() const;

  // A copy of a region of the active frame in `format` (PixelFormatDontCare: the same format),
  // raw format MemoryBMP; null when the region or the format is refused.
  Bitmap* Clone(const Rect& rect, PixelFormat format) const;
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;

  // Encodes the active frame with the encoder `clsidEncoder` (GetImageEncoders) into a stream at
  // its position, or into a file. The JPEG encoder takes EncoderQuality (one long, 0 to 100).
  Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* parameters = nullptr);
  Status Save(const WCHAR* filename, const CLSID* clsidEncoder,
              const EncoderParameters* parameters = nullptr);

  // Frames: a GIF has its frames along FrameDimensionTime, every other picture one page.
  UINT GetFrameDimensionsCount() const;
  Status GetFrameDimensionsList(GUID* dimensionIDs, UINT count) const;
  UINT GetFrameCount(const GUID* dimensionID) const;  // 0 for another dimension
  Status SelectActiveFrame(const GUID* dimensionID, UINT frameIndex);

  // Properties: a GIF carries PropertyTagFrameDelay (one long per frame, hundredths of a second)
  // and PropertyTagLoopCount (one short). 0 / PropertyNotFound when the picture has none.
  UINT GetPropertyItemSize(PROPID propId) const;
  Status GetPropertyItem(PROPID propId, UINT size, PropertyItem* buffer) const;

 private:
  Bitmap() = default;
  Status SetStatus(Status status) const {
    lastStatus_.store(status, std::memory_order_relaxed);
    return status;
  }
  void Decode(const std::uint8_t* data, std::size_t size, PictureAllowance* allowance = nullptr);
  void LoadFile(const std::string& path);
  bool Valid() const { return !frames_.empty(); }
  detail::Surface& Active() { return frames_[activeFrame_]; }
  const detail::Surface& Active() const { return frames_[activeFrame_]; }

  struct Lock {
    Rect rect;
    UINT flags = 0;
    PixelFormat format = 0;
    INT stride = 0;
    BYTE* scan0 = nullptr;
    std::vector<BYTE> buffer;
  };

  std::vector<detail::Surface> frames_;
  std::size_t activeFrame_ = 0;
  GUID rawFormat_ = ImageFormatUndefined;
  GUID frameDimension_ = FrameDimensionPage;
  std::vector<UINT> frameDelays_;
  bool hasLoopCount_ = false;
  std::uint16_t loopCount_ = 0;
  bool AnyLockHeld() const;
  // The locks held, and what guards the list (the pixels themselves change only under a lock that
  // writes, which is held alone).
  std::vector<Lock> locks_;
  mutable std::mutex locksMutex_;
  mutable std::atomic<Status> lastStatus_ = Ok;
};

// Every picture of this layer is a bitmap.
using Image = Bitmap;

// The installed encoders: count and bytes that GetImageEncoders fills.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
// InvalidParameter unless `numEncoders` and `size` are those of GetImageEncodersSize.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string ToUtf8(const WCHAR* text);

}  // namespace Gdiplus
