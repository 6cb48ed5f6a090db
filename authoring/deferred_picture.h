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
  // decodes (Gdiplus::ReadPictureHeader) and whose data runs whole to its end
  // (Gdiplus::PictureDataLooksWhole).
  static std::shared_ptr<CDeferredPicture> FromBytes(std::vector<std::uint8_t> bytes);

  CDeferredPicture(const CDeferredPicture&) = delete;
  CDeferredPicture& operator=(const CDeferredPicture&) = delete;

  Gdiplus::UINT Width() const { return width_; }
  Gdiplus::UINT Height() const { return height_; }
  const Gdiplus::GUID& RawFormat() const { return rawFormat_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // The decoded picture, decoded by the first call; null when the bytes do not decode into a
  // picture of the header's size. Callers share it: they read its pixels and never change them
  // (the one thread that writes movies is the only one that asks).
  std::shared_ptr<Gdiplus::Bitmap> Decoded() const;
  // Whether Decoded has been called.
  bool IsDecoded() const;

 private:
  CDeferredPicture() = default;

  std::vector<std::uint8_t> bytes_;
  Gdiplus::UINT width_ = 0;
  Gdiplus::UINT height_ = 0;
  Gdiplus::GUID rawFormat_ = Gdiplus::ImageFormatUndefined;
  mutable std::mutex mutex_;
  mutable bool decoded_ = false;
  mutable std::shared_ptr<Gdiplus::Bitmap> bitmap_;
};
