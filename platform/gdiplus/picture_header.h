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

// Whether the data after a header that ReadPictureHeader read is there to its end, judged by the
// file's structure without decoding: a PNG's chunks run whole to IEND with image data before it, a
// JPEG ends with its end-of-image marker (trailing bytes of up to 4 KiB allowed after it). A file
// cut short is false; true still says nothing of whether the pixels decode.
bool PictureDataLooksWhole(const std::uint8_t* data, std::size_t size, const PictureHeader& header);

// ReadPictureHeader, then PictureDataLooksWhole: a still picture that may be laid out by its header
// and decoded later. `out` is set only when both hold.
bool ReadWholePictureHeader(const std::uint8_t* data, std::size_t size, PictureHeader* out);

}  // namespace Gdiplus
