#pragma once
// Decoders and encoders of the picture file formats (JPEG, PNG, GIF, BMP). Internal to the
// imaging layer; Bitmap and the encoder list are the public face.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/picture_allowance.h"
#include "platform/gdiplus/surface.h"

namespace Gdiplus::detail {

struct DecodedImage {
  GUID rawFormat = ImageFormatUndefined;
  GUID frameDimension = FrameDimensionPage;
  std::vector<Surface> frames;
  std::vector<UINT> frameDelays;  // GIF: hundredths of a second per frame
  bool hasLoopCount = false;
  std::uint16_t loopCount = 0;
};

using Bytes = std::vector<std::uint8_t>;

// Picks the decoder from the first bytes; UnknownImageFormat when none matches. Each decoder asks
// `allowance` (null: nobody to ask) before it makes a picture-sized block: OutOfMemory when refused.
Status DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage* out,
                   PictureAllowance* allowance = nullptr);

Status DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance);
Status DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance);
Status DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance);
Status DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage* out, PictureAllowance* allowance);

// Asks the allowance for bytes (none: allowed).
inline bool Allowed(PictureAllowance* allowance, std::uint64_t bytes) {
  return !allowance || allowance->Allow(bytes);
}
// The bytes a surface of that size and format holds (rows padded to 4 bytes).
inline std::uint64_t SurfaceBytes(INT width, INT height, PixelFormat format) {
  return std::uint64_t(StrideFor(format, width)) * std::uint64_t(height > 0 ? height : 0);
}

// quality 0..100
Status EncodeJpeg(const Surface& surface, int quality, Bytes* out);
Status EncodePng(const Surface& surface, Bytes* out);
Status EncodeGif(const Surface& surface, Bytes* out);
Status EncodeBmp(const Surface& surface, Bytes* out);

// Encodes with the installed encoder `encoder`; InvalidParameter for an unknown encoder or a bad
// parameter value, NotImplemented for a parameter the encoder does not take.
Status Encode(const CLSID& encoder, const Surface& surface, const EncoderParameters* parameters, Bytes* out);

// The installed encoders, in list order.
const std::vector<ImageCodecInfo>& Encoders();

}  // namespace Gdiplus::detail
