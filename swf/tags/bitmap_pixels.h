#pragma once
// Pixel work of the bitmap tags: JPEG bytes to pictures and back, alpha planes, premultiplied
// colours, and zlib packing of pixel data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace SWFMovieData {
class CPicture;
}

// Gives the picture a new bitmap decoded from an encoded image in memory. Bytes that cannot be
// decoded leave a 0 x 0 bitmap whose status tells why.
void LoadPictureFromBytes(const uint8_t* bytes, uint32_t length, SWFMovieData::CPicture& picture);
// The same, asking `allowance` for the picture's bytes (and its decoder's working copies) before
// any of them is made, whatever the format of the bytes; a refusal leaves a 0 x 0 bitmap.
void LoadPictureFromBytes(const uint8_t* bytes, uint32_t length, SWFMovieData::CPicture& picture,
                          Gdiplus::PictureAllowance& allowance);

// Copies JPEG bytes leaving out every FF D9 FF D8 sequence; answers the number of bytes copied.
uint32_t StripJpegMarkerPair(uint8_t* destination, const uint8_t* source, uint32_t length);

// Index of the first installed encoder with that MIME type, its class id copied out; -1 when
// there is none or the list cannot be read.
int FindImageEncoder(const char16_t* mimeType, Gdiplus::CLSID* clsid);

// Encodes the bitmap as JPEG at a quality (0..100); false when there is no JPEG encoder or the
// save fails.
bool EncodeJpeg(Gdiplus::Bitmap& bitmap, int32_t quality, std::vector<uint8_t>& out);

// Premultiplies the bitmap's colours by its alpha (c * a / 255, truncated) and produces its alpha
// plane (width x height bytes) zlib-compressed into `plane`; false when locking or compression fails.
bool ExtractAlphaPlane(Gdiplus::Bitmap& bitmap, std::vector<uint8_t>& plane);

// Inflates an alpha plane and writes it into the bitmap (turning it into 32-bit ARGB), undoing
// the premultiplication of every pixel whose colours are all at most alpha + 1 (c * 255 / alpha,
// limited to 255); other pixels keep their colours. A plane shorter than the picture leaves the
// remaining pixels opaque. false when the bitmap cannot be locked.
bool ApplyAlphaPlane(Gdiplus::Bitmap& bitmap, const uint8_t* plane, uint32_t length);

// Lossless2 32-bit data, bytes alpha, red, green, blue per pixel:
// true when no colour byte is above its alpha byte.
bool IsPremultipliedArgb(const uint8_t* pixels, uint32_t byteCount);
// To 0xAARRGGBB words with colours c * 255 / alpha (alpha 0 keeps the colours).
void UnpremultiplyArgb(uint32_t* destination, const uint8_t* source, uint32_t byteCount);
// From 0xAARRGGBB words to bytes alpha, red, green, blue with colours c * alpha / 255.
void PremultiplyToArgb(uint8_t* destination, const uint32_t* source, uint32_t byteCount);
// Pixels in the 32-bit ARGB memory layout with a separate alpha plane: true when every pixel with
// a non-zero alpha has each colour at most alpha + 1.
bool IsPremultipliedBgra(const uint8_t* pixels, const uint8_t* alpha, uint32_t byteCount);

// Draws the source at (0, 0) in its own size onto the target; false when the target cannot be
// drawn on (no picture, an indexed one).
bool DrawBitmapOnto(Gdiplus::Bitmap* source, Gdiplus::Bitmap* target);

// zlib `compress` at the default level; false on a zlib error.
bool CompressBlock(const uint8_t* data, size_t length, std::vector<uint8_t>& out);
// Inflates a zlib stream into at most `limit` bytes; what a damaged or short stream yields before
// its fault is kept. Never grows beyond the limit, whatever the stream claims.
std::vector<uint8_t> InflateBounded(const uint8_t* data, uint32_t length, size_t limit);

// Inflates one zlib stream piece by piece into the caller's memory. A damaged or short stream
// gives what it holds before its fault, then nothing more.
class CZlibReader {
 public:
  CZlibReader(const uint8_t* data, uint32_t length);
  ~CZlibReader();
  CZlibReader(const CZlibReader&) = delete;
  CZlibReader& operator=(const CZlibReader&) = delete;
  // Makes up to `count` bytes at `out`; answers how many were made.
  size_t Read(uint8_t* out, size_t count);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reverses the byte order of each whole 32-bit word of the bytes, in place.
void SwapWordsInPlace(uint8_t* bytes, size_t byteCount);
