/*
 * Reads a picture's declared width, height and format from its first bytes without decoding any
 * pixels. ReadDeclaredPictureSize picks a reader for JPEG, PNG, GIF or BMP by the leading bytes
 * and refuses a side of zero. ReadPictureHeader narrows that to JPEG and PNG within the decode
 * limits. ReadWholePictureHeader then adds PictureDataLooksWhole, which walks a PNG's chunks
 * through WalkPngChunks or looks for a JPEG's end marker near its end. Each reader checks the
 * length it needs before it reads.
 */
#include "platform/gdiplus/picture_header.h"

#include "platform/gdiplus/config.h"

#include <cstdint>

namespace Gdiplus {

namespace {

// Most significant byte first: the bytes 0x01 0x02 give 258.
std::uint32_t HeaderBigEndian16(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 8) | p[1];
}

// Two big-endian halves: the bytes 00 00 01 00 give 256.
std::uint32_t HeaderBigEndian32(const std::uint8_t* p) {
  return (HeaderBigEndian16(p) << 16) | HeaderBigEndian16(p + 2);
}

// Start of frame markers: 0xC0 to 0xCF but for DHT (0xC4), JPG (0xC8) and DAC (0xCC).
bool IsStartOfFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments after SOI up to the first start of frame. Each segment is 0xFF, a
// marker, then a big-endian length that counts its own two bytes but not the marker's.
bool ReadJpegHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  std::size_t at = 2;  // after SOI
  // Four bytes are needed here: 0xFF, the marker and the two length bytes.
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      // One step on, the second 0xFF of the pair becomes the next marker's prefix.
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan before any frame
    const std::uint32_t length = HeaderBigEndian16(data + at + 2);
    // The length covers at least its own two bytes, so anything smaller cannot be a segment.
    if (length < 2) return false;
    if (IsStartOfFrame(marker)) {
      // length, precision, height, width
      if (length < 7 || at + 9 > size) return false;
      // The frame header holds the length at at+2, the precision at at+4, the height at at+5 and
      // the width at at+7; at+9 > size guarded both reads.
      out->height = HeaderBigEndian16(data + at + 5);
      out->width = HeaderBigEndian16(data + at + 7);
      out->rawFormat = ImageFormatJPEG;
      return true;
    }
    // Steps over the marker and its segment: APP0 at offset 2 with length 16 leads to the next
    // marker at 20.
    at += 2 + std::size_t(length);
  }
  return false;
}

// Checks the signature and that the first chunk's type is IHDR; the IHDR length at bytes 8 to 11
// is not checked.
bool ReadPngHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // signature, IHDR's length and type, width, height
  if (size < 24) return false;
  for (int i = 0; i < 8; ++i)
    if (data[i] != kSignature[i]) return false;
  if (data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R') return false;
  // Either side may be up to 2^32 - 1 here; the decode limits are applied in ReadPictureHeader.
  out->width = HeaderBigEndian32(data + 16);
  out->height = HeaderBigEndian32(data + 20);
  out->rawFormat = ImageFormatPNG;
  return true;
}

// Least significant byte first: 0x02 0x01 gives 258.
std::uint32_t HeaderLittleEndian16(const std::uint8_t* p) {
  return (std::uint32_t(p[1]) << 8) | p[0];
}

std::uint32_t HeaderLittleEndian32(const std::uint8_t* p) {
  return (HeaderLittleEndian16(p + 2) << 16) | HeaderLittleEndian16(p);
}

// Only the three signature bytes are checked, not the version at bytes 3 to 5.
bool ReadGifHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  // signature and version, then the logical screen's width and height
  if (size < 10 || data[0] != 'G' || data[1] != 'I' || data[2] != 'F') return false;
  out->width = HeaderLittleEndian16(data + 6);
  out->height = HeaderLittleEndian16(data + 8);
  out->rawFormat = ImageFormatGIF;
  return true;
}

bool ReadBmpHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  // file header (14 bytes), then the info header: its size, then the width and height (16-bit in
  // the old 12-byte header, 32-bit and signed in the others; a negative height is top-down)
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t infoSize = HeaderLittleEndian32(data + 14);
  // The 12-byte header stores unsigned 16-bit sides.
  if (infoSize == 12) {
    out->width = HeaderLittleEndian16(data + 18);
    out->height = HeaderLittleEndian16(data + 20);
  } else {
    if (infoSize < 16) return false;
    const auto width = std::int32_t(HeaderLittleEndian32(data + 18));
    const auto height = std::int32_t(HeaderLittleEndian32(data + 22));
    // INT32_MIN has no positive counterpart, so negating it would overflow. A top-down height of
    // -100 becomes 100.
    if (width < 0 || height == INT32_MIN) return false;
    out->width = UINT(width);
    out->height = UINT(height < 0 ? -height : height);
  }
  out->rawFormat = ImageFormatBMP;
  return true;
}

// True only when the walk reaches IEND and at least one IDAT chunk was seen on the way.
bool PngChunksRunToTheirEnd(const std::uint8_t* data, std::size_t size) {
  bool imageData = false;
  const PngChunkWalk walk =
      WalkPngChunks(data, size, [&imageData](const std::uint8_t* type, std::size_t, std::size_t) {
        if (type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T') imageData = true;
      });
  return walk == PngChunkWalk::reachedEnd && imageData;
}

bool JpegEndsWithItsEndMarker(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kTrailingBytesAllowed = 4096;
  // Searches the last 4098 bytes. For size 10000, stop is 5902, so the pairs checked end at 9999
  // down to 5903, leaving at most 4096 bytes after the marker. For 4098 bytes or fewer, the whole
  // data is searched.
  const std::size_t stop = size > kTrailingBytesAllowed + 2 ? size - kTrailingBytesAllowed - 2 : 0;
  for (std::size_t at = size; at >= stop + 2; --at)
    if (data[at - 2] == 0xFF && data[at - 1] == 0xD9) return true;
  return false;
}

}  // namespace

// Any format other than PNG or JPEG, and null data, give false.
bool PictureDataLooksWhole(const std::uint8_t* data, std::size_t size, const PictureHeader& header) {
  if (!data) return false;
  if (header.rawFormat == ImageFormatPNG) return PngChunksRunToTheirEnd(data, size);
  if (header.rawFormat == ImageFormatJPEG) return JpegEndsWithItsEndMarker(data, size);
  return false;
}

// The leading bytes only choose a reader, which then checks the rest. On false, `out` is left as
// it was.
bool ReadDeclaredPictureSize(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  if (!data || !out) return false;
  PictureHeader header;
  bool read = false;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
    read = ReadJpegHeader(data, size, &header);
  else if (size >= 8 && data[0] == 0x89)
    read = ReadPngHeader(data, size, &header);
  else if (size >= 3 && data[0] == 'G')
    read = ReadGifHeader(data, size, &header);
  else if (size >= 2 && data[0] == 'B')
    read = ReadBmpHeader(data, size, &header);
  // A side of zero is refused even when its format's reader accepted the header.
  if (!read || header.width == 0 || header.height == 0) return false;
  *out = header;
  return true;
}

// The product is taken in 64 bits, so 65535 x 65535 does not wrap.
bool IsPictureSizeDecoded(UINT width, UINT height) {
  return width <= UINT(config::kMaxSide) && height <= UINT(config::kMaxSide) &&
         std::uint64_t(width) * height <= config::kMaxPixels;
}

bool ReadPictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  PictureHeader header;
  if (!ReadDeclaredPictureSize(data, size, &header)) return false;
  if (header.rawFormat != ImageFormatJPEG && header.rawFormat != ImageFormatPNG) return false;
  if (!IsPictureSizeDecoded(header.width, header.height)) return false;
  *out = header;
  return true;
}

// Unlike ReadDeclaredPictureSize, this accepts a null `out` and then only reports the result.
bool ReadWholePictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out) {
  PictureHeader header;
  if (!ReadPictureHeader(data, size, &header) || !PictureDataLooksWhole(data, size, header)) return false;
  if (out) *out = header;
  return true;
}

}  // namespace Gdiplus
