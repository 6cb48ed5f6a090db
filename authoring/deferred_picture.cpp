#include "authoring/deferred_picture.h"

#include "platform/gdiplus/picture_header.h"
#include "platform/gdiplus/stream.h"

std::shared_ptr<CDeferredPicture> CDeferredPicture::FromBytes(std::vector<std::uint8_t> bytes) {
  Gdiplus::PictureHeader header;
  // A file cut short is left to the caller's decoding on the spot, which tells the user of it.
  if (!Gdiplus::ReadWholePictureHeader(bytes.data(), bytes.size(), &header)) return nullptr;
  std::shared_ptr<CDeferredPicture> picture(new CDeferredPicture);
  picture->bytes_ = std::move(bytes);
  picture->width_ = header.width;
  picture->height_ = header.height;
  picture->rawFormat_ = header.rawFormat;
  return picture;
}

std::shared_ptr<Gdiplus::Bitmap> CDeferredPicture::Decoded() const {
  std::lock_guard lock(mutex_);
  if (decoded_) return bitmap_;
  decoded_ = true;
  Gdiplus::MemoryStream stream(bytes_);
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(&stream);
  // A picture whose data does not match its header would be drawn at the wrong size: none.
  if (bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() == width_ &&
      bitmap->GetHeight() == height_)
    bitmap_ = std::move(bitmap);
  return bitmap_;
}

bool CDeferredPicture::IsDecoded() const {
  std::lock_guard lock(mutex_);
  return decoded_;
}

bool CDeferredPicture::TakeUntoldDecodeFailure() const {
  std::lock_guard lock(mutex_);
  if (!decoded_ || bitmap_ || failureTold_) return false;
  failureTold_ = true;
  return true;
}
