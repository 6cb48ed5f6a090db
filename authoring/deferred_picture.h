#pragma once
// A picture file kept as its bytes, with the size and format its header gives, and decoded only
// when its pixels are first needed: once, by whichever thread asks first, for every image
// definition that shares it. The editor's background picture is one: the UI thread lays it out
// by its header, and the build worker decodes it for the movies it writes.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdiplus/bitmap.h"

class CDeferredPicture {
 public:
  // Null unless the bytes are a JPEG or PNG file whose header gives a size the imaging layer
  // decodes and whose data runs whole to its end (Gdiplus::ReadWholePictureHeader).
  static std::shared_ptr<CDeferredPicture> FromBytes(std::vector<std::uint8_t> bytes);

  CDeferredPicture(const CDeferredPicture&) = delete;
  CDeferredPicture& operator=(const CDeferredPicture&) = delete;

  Gdiplus::UINT Width() const { return width_; }
  Gdiplus::UINT Height() const { return height_; }
  const Gdiplus::GUID& RawFormat() const { return rawFormat_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // The decoded picture, decoded by the first call; null when the bytes do not decode into a
  // picture of the header's size. Callers share it, from any thread: they read its pixels (locks
  // that only read may be held side by side) and never change them.
  std::shared_ptr<Gdiplus::Bitmap> Decoded() const;
  // Whether Decoded has been called.
  bool IsDecoded() const;
  // True once, for the first caller after the bytes failed to decode into a picture: that caller
  // tells the user, whose movies then hold a plain fill in the picture's place.
  bool TakeUntoldDecodeFailure() const;

 private:
  CDeferredPicture() = default;

  std::vector<std::uint8_t> bytes_;
  Gdiplus::UINT width_ = 0;
  Gdiplus::UINT height_ = 0;
  Gdiplus::GUID rawFormat_ = Gdiplus::ImageFormatUndefined;
  mutable std::mutex mutex_;
  mutable bool decoded_ = false;
  mutable bool failureTold_ = false;
  mutable std::shared_ptr<Gdiplus::Bitmap> bitmap_;
};
