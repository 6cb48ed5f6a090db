/*
 * Chooses a decoder from a file's first bytes, chooses an encoder by its class identifier, and
 * serves the fixed list of installed encoders. Encoders builds that list once and returns the same
 * vector on every call. Encode checks every parameter before it dispatches, and the only parameter
 * it accepts is quality for the JPEG encoder.
 */
#include "platform/gdiplus/codecs.h"

#include <cstring>

#include "platform/gdiplus/config.h"

namespace Gdiplus::detail {
namespace {

// The four identifiers differ only in Data1. Encode compares the caller's CLSID against these same
// constants, so the Clsid values in the Encoders list are exactly the ones Encode accepts.
constexpr CLSID kBmpEncoder = {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kJpegEncoder = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kGifEncoder = {0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// The size is checked first, so memcmp never reads past a buffer shorter than the magic.
bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

const std::vector<ImageCodecInfo>& Encoders() {
  // A function-local static is initialised once, even with concurrent first calls, so the returned
  // reference and its static texts stay valid for the program's life.
  static const std::vector<ImageCodecInfo> list = [] {
    auto make = [](CLSID clsid, GUID format, const WCHAR* name, const WCHAR* description,
                   const WCHAR* extension, const WCHAR* mime) {
      ImageCodecInfo info;
      info.Clsid = clsid;
      info.FormatID = format;
      info.CodecName = name;
      info.FormatDescription = description;
      info.FilenameExtension = extension;
      info.MimeType = mime;
      return info;
    };
    return std::vector<ImageCodecInfo>{
        make(kBmpEncoder, ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"),
        make(kJpegEncoder, ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
             u"image/jpeg"),
        make(kGifEncoder, ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif"),
        make(kPngEncoder, ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"),
    };
  }();
  return list;
}

Status DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage* out,
                   PictureAllowance* allowance) {
  // Each test is guarded by length, so a one-byte or empty input matches none of them and yields
  // UnknownImageFormat.
  if (StartsWith(data, size, "\xFF\xD8", 2)) return DecodeJpeg(data, size, out, allowance);
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return DecodePng(data, size, out, allowance);
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
    return DecodeGif(data, size, out, allowance);
  if (StartsWith(data, size, "BM", 2)) return DecodeBmp(data, size, out, allowance);
  return UnknownImageFormat;
}

Status Encode(const CLSID& encoder, const Surface& surface, const EncoderParameters* parameters, Bytes* out) {
  int quality = config::kDefaultJpegQuality;
  if (parameters) {
    const EncoderParameter* list = parameters->Parameter;
    for (UINT i = 0; i < parameters->Count; ++i) {
      const EncoderParameter& p = list[i];
      // Any parameter other than quality, or quality for an encoder other than JPEG, returns
      // NotImplemented before its value is read. An unknown encoder given parameters therefore
      // gets NotImplemented, not InvalidParameter.
      if (!(p.Guid == EncoderQuality) || !(encoder == kJpegEncoder)) return NotImplemented;
      if (p.NumberOfValues != 1 || p.Type != EncoderParameterValueTypeLong || !p.Value)
        return InvalidParameter;
      std::int32_t value;
      // memcpy reads the value without relying on the alignment of the caller's pointer. With
      // several quality parameters, the last one wins; 100 is accepted and 101 is refused.
      std::memcpy(&value, p.Value, sizeof value);
      if (value < 0 || value > 100) return InvalidParameter;
      quality = value;
    }
  }
  if (encoder == kJpegEncoder) return EncodeJpeg(surface, quality, out);
  if (encoder == kPngEncoder) return EncodePng(surface, out);
  if (encoder == kGifEncoder) return EncodeGif(surface, out);
  if (encoder == kBmpEncoder) return EncodeBmp(surface, out);
  return InvalidParameter;
}

}  // namespace Gdiplus::detail
