#include "menu/drawing/picture_frames.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "authoring/image.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/gif_refusal.h"
#include "platform/gdiplus/picture_header.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_box.h"
#include "swf/util/file_utils.h"

namespace {

// Bytes read from a refused picture to find the size its header declares.
constexpr ULONGLONG kPictureHeaderBytesRead = 1 << 20;
// The side of the largest square picture that is decoded.
constexpr int kLargestSquareSide = 8192;
static_assert(std::uint64_t(kLargestSquareSide) * kLargestSquareSide == Gdiplus::config::kMaxPixels);

// The frame delay property of the picture: one 32-bit value per frame; empty when it has none.
FrameDelayTable ReadFrameDelays(const Gdiplus::Bitmap& picture) {
  FrameDelayTable delays;
  const UINT size = picture.GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
  if (size <= sizeof(Gdiplus::PropertyItem)) return delays;
  std::vector<uint8_t> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (picture.GetPropertyItem(Gdiplus::PropertyTagFrameDelay, size, item) != Gdiplus::Ok || !item->value)
    return delays;
  // Only what lies inside the buffer is read, whatever length the item claims.
  const std::size_t inBuffer = (size - sizeof(Gdiplus::PropertyItem)) / sizeof(uint32_t);
  const std::size_t count = std::min<std::size_t>(item->length / sizeof(uint32_t), inBuffer);
  const auto* values = static_cast<const uint8_t*>(item->value);
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    std::copy_n(values + i * sizeof value, sizeof value, reinterpret_cast<uint8_t*>(&value));
    delays.push_back(value);
  }
  return delays;
}

// Why a GIF is refused for the work its frames would cost, in the words of PictureFailureReason;
// empty when no bound refused it.
std::string GifRefusalReason(const Gdiplus::GifRefusal& refusal) {
  using Gdiplus::config::kMaxPixels;
  const std::uint64_t framePixels = std::uint64_t(refusal.width) * refusal.height;
  switch (refusal.bound) {
    case Gdiplus::GifRefusal::Bound::totalPixels:
      return zentrix::ui::FormatText(
          "It has %llu frames of %u x %u pixels, %llu pixels in all: more than this program reads (at most "
          "%llu pixels in all, such as %llu frames of this size).",
          static_cast<unsigned long long>(refusal.frames), refusal.width, refusal.height,
          static_cast<unsigned long long>(refusal.frames * framePixels),
          static_cast<unsigned long long>(kMaxPixels),
          static_cast<unsigned long long>(kMaxPixels / framePixels));
    case Gdiplus::GifRefusal::Bound::sparseScreen:
      return zentrix::ui::FormatText(
          "Its frames are %u x %u pixels, but its first image is only %u x %u: this program reads frames of "
          "more than %llu pixels only when the first image covers at least one pixel in %llu of them.",
          refusal.width, refusal.height, refusal.imageWidth, refusal.imageHeight,
          static_cast<unsigned long long>(Gdiplus::config::kFreeGifScreenPixels),
          static_cast<unsigned long long>(Gdiplus::config::kGifScreenPixelsPerImagePixel));
    case Gdiplus::GifRefusal::Bound::none:
      break;
  }
  return std::string();
}

}  // namespace

int AddGifFrames(Gdiplus::Bitmap& picture, PictureList& pictures, const CString& title) {
  const std::size_t before = pictures.size();
  Gdiplus::CLSID pngEncoder{};
  if (!GetEncoderClsid(Gdiplus::ImageFormatPNG, &pngEncoder)) return 0;
  Gdiplus::GUID dimension{};
  if (picture.GetFrameDimensionsCount() == 0 || picture.GetFrameDimensionsList(&dimension, 1) != Gdiplus::Ok)
    return 0;
  const UINT count = std::min<UINT>(picture.GetFrameCount(&dimension), kMaxPictureFrames);
  for (UINT i = 0; i < count; ++i) {
    if (picture.SelectActiveFrame(&dimension, i) != Gdiplus::Ok) continue;
    std::unique_ptr<CGImage> frame(CGImage::CreateFromImage(picture, &pngEncoder));
    if (!frame) continue;
    CString frameName;
    frameName.Format("%s %u", title.GetString(), i + 1);
    frame->SetNameAndPath(frameName, nullptr);
    pictures.push_back(std::move(frame));
  }
  return static_cast<int>(pictures.size() - before);
}

std::string PictureFailureReason(const CString& path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead, &error)) {
    CString message;
    return error.GetErrorMessage(message) ? message.str() : std::string();
  }
  if (file.GetLength() > kMaxPictureFileBytes)
    return zentrix::ui::FormatText("It is larger than the %d MB a picture file may have.",
                                   static_cast<int>(kMaxPictureFileBytes >> 20));
  // The size its header declares, read from the start of the file (a JPEG's frame header follows
  // its metadata, which may run to some hundred kilobytes).
  std::vector<uint8_t> start(
      static_cast<std::size_t>(std::min<ULONGLONG>(file.GetLength(), kPictureHeaderBytesRead)));
  start.resize(file.Read(start.data(), static_cast<UINT>(start.size())));
  Gdiplus::PictureHeader header;
  const bool declared = Gdiplus::ReadDeclaredPictureSize(start.data(), start.size(), &header);
  if (declared && !Gdiplus::IsPictureSizeDecoded(header.width, header.height))
    return zentrix::ui::FormatText(
        "It is %u x %u pixels, larger than this program reads (at most %d pixels a side and %llu "
        "pixels in all, such as %d x %d).",
        header.width, header.height, static_cast<int>(Gdiplus::config::kMaxSide),
        static_cast<unsigned long long>(Gdiplus::config::kMaxPixels), kLargestSquareSide, kLargestSquareSide);
  // A GIF's frames are each as large as its screen: what they cost together is read from the whole file.
  if (declared && header.rawFormat == Gdiplus::ImageFormatGIF) {
    std::vector<uint8_t> whole(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    whole.resize(file.Read(whole.data(), static_cast<UINT>(whole.size())));
    if (std::string reason = GifRefusalReason(Gdiplus::FindGifRefusal(whole.data(), whole.size()));
        !reason.empty())
      return reason;
  }
  return "It is not a picture this program reads (a PNG, JPEG, GIF or BMP file), or it is damaged.";
}

int LoadDeferredPicture(const CString& path, PictureList& pictures) {
  const std::string nativePath = path.str();
  std::vector<std::uint8_t> bytes;
  if (Gdiplus::ReadPictureFile(nativePath, &bytes) != Gdiplus::Ok) return 0;
  std::unique_ptr<CGImage> image(CGImage::CreateDeferred(CDeferredPicture::FromBytes(std::move(bytes))));
  if (!image) return 0;
  pictures.push_back(std::move(image));
  return 1;
}

int LoadImageFrames(const CString& path, PictureList& pictures, FrameDelayTable& delays, int* frames) {
  if (frames) *frames = 0;
  const std::size_t before = pictures.size();
  const std::string nativePath = path.str();
  if (!IsReadablePictureFile(nativePath)) return 0;
  // A still picture keeps the file's own bytes: encoding its pixels again would take seconds for
  // a large picture and, for JPEG, lose quality.
  std::unique_ptr<CGImage> image(CGImage::CreateFromFile(nativePath.c_str()));
  if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return 0;
  Gdiplus::Bitmap& picture = *image->bitmap;
  Gdiplus::GUID format{};
  picture.GetRawFormat(&format);
  if (format == Gdiplus::ImageFormatGIF) {
    AddGifFrames(picture, pictures, GetFileTitleFromPath(path));
    Gdiplus::GUID dimension{};
    if (pictures.size() > before && picture.GetFrameDimensionsList(&dimension, 1) == Gdiplus::Ok) {
      const UINT count = picture.GetFrameCount(&dimension);
      if (frames) *frames = static_cast<int>(std::min<UINT>(count, 0x7FFFFFFF));
      if (count != 1) {
        delays = ReadFrameDelays(picture);
        if (delays.size() > static_cast<std::size_t>(kMaxPictureFrames)) delays.resize(kMaxPictureFrames);
      }
    }
  } else {
    image->SetNameAndPath(nullptr, nullptr);
    pictures.push_back(std::move(image));
    if (frames) *frames = 1;
  }
  return static_cast<int>(pictures.size() - before);
}
