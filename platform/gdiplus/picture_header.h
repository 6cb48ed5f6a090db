#pragma once
// The size and format a picture file's header gives, read without decoding its pixels: a caller
// that must know a large picture's size at once can leave the decoding to another thread.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

struct PictureHeader {
  UINT width = 0;
  UINT height = 0;
  GUID rawFormat = ImageFormatUndefined;
};

// The header of a JPEG (its first frame header) or PNG (IHDR) file; false for any other format,
// for a header cut short or naming no size, and for a size the layer would refuse to decode
// (config::kMaxSide, config::kMaxPixels). True says nothing of the data after the header: the
// decode may still fail.
bool ReadPictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out);

// The size a JPEG, PNG, GIF (its logical screen) or BMP file's header declares, whatever the
// limits: for saying why a picture is refused. False for another format, a header cut short or a
// size of nothing.
bool ReadDeclaredPictureSize(const std::uint8_t* data, std::size_t size, PictureHeader* out);
// Whether the layer decodes a picture of this size (config::kMaxSide, config::kMaxPixels).
bool IsPictureSizeDecoded(UINT width, UINT height);

// Whether the data after a header that ReadPictureHeader read is there to its end, judged by the
// file's structure without decoding: a PNG's chunks run whole to IEND with image data before it, a
// JPEG ends with its end-of-image marker (trailing bytes of up to 4 KiB allowed after it). A file
// cut short is false; true still says nothing of whether the pixels decode.
bool PictureDataLooksWhole(const std::uint8_t* data, std::size_t size, const PictureHeader& header);

// How a walk over a PNG file's chunks ended: at IEND, at a chunk whose length runs past the data,
// or at data too short to hold another chunk.
enum class PngChunkWalk { reachedEnd, runsPastData, endsShort };

// Calls visit(type, begin, end) for each chunk after the signature that lies whole in the data (type:
// its four type bytes; begin and end: offsets of its length field and of the byte after its CRC), up
// to and with IEND. Reads no chunk data.
template <class Visit>
PngChunkWalk WalkPngChunks(const std::uint8_t* data, std::size_t size, Visit visit) {
  std::size_t at = 8;  // after the signature
  while (at + 12 <= size) {
    const std::uint64_t length = std::uint64_t(data[at]) << 24 | std::uint64_t(data[at + 1]) << 16 |
                                 std::uint64_t(data[at + 2]) << 8 | data[at + 3];
    if (length > size - at - 12) return PngChunkWalk::runsPastData;
    const std::uint8_t* type = data + at + 4;
    const std::size_t end = at + 12 + std::size_t(length);
    visit(type, at, end);
    if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') return PngChunkWalk::reachedEnd;
    at = end;
  }
  return PngChunkWalk::endsShort;
}

// ReadPictureHeader, then PictureDataLooksWhole: a still picture that may be laid out by its header
// and decoded later. `out` is set only when both hold.
bool ReadWholePictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out);

}  // namespace Gdiplus
