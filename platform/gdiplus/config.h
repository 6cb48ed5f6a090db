#pragma once
// Switches of the imaging layer.
#include <cstdint>

namespace Gdiplus::config {

// Largest picture the layer creates or decodes (width x height); a bigger size from a file is
// a decode error, never an allocation.
inline constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
inline constexpr std::int32_t kMaxSide = 65535;

// What compressed picture data can make at most, so that a picture claiming more than its data
// could fill is refused before it is allocated. Deflate (PNG) makes at most about 1032 bytes of
// one (copies of 258 bytes at two bits each). A GIF code of w bits stands for at most 2^w pixels:
// at most 4096 pixels for 12 bits. A Huffman-coded JPEG spends at least one bit on each 8 x 8
// block of each component (an arithmetic-coded one can spend less, and is bounded by size only).
inline constexpr std::uint64_t kMostInflateRatio = 1032;
inline constexpr std::uint64_t kMostGifPixelsPerCode = 4096;
inline constexpr std::uint64_t kMostGifCodeBits = 12;

// Every frame of a GIF is a whole screen (a canvas kept for it), however little its image holds. A
// screen of up to kFreeGifScreenPixels is allowed for every frame whatever the images hold (the
// frames together stay within kMaxPixels, as one picture does); a larger screen only when the images
// decoded so far hold at least one pixel in kGifScreenPixelsPerImagePixel of it, so that a small
// file declaring a huge screen over tiny images cannot cost seconds.
inline constexpr std::uint64_t kFreeGifScreenPixels = 4ull << 20;
inline constexpr std::uint64_t kGifScreenPixelsPerImagePixel = 64;

// Most scans a JPEG may have. Each scan of a progressive JPEG visits every block of the picture,
// however few bytes it holds, so the work of a decode is its scans times its blocks: a file of
// many tiny scans over a large picture would cost the square of its size. Encoders write about
// ten (libjpeg's progression: 6 for grey, 10 for colour); a file with more is refused as damaged.
inline constexpr int kMaxJpegScans = 100;

// Largest picture file that is read (a 24-bit BMP of the largest picture above fits).
inline constexpr std::uint64_t kMaxPictureFileBytes = 256ull << 20;

// JPEG quality when the caller gives no quality parameter.
inline constexpr int kDefaultJpegQuality = 75;
// At this quality and above, JPEG colour is kept at full resolution (no chroma subsampling).
inline constexpr int kFullChromaQuality = 90;

}  // namespace Gdiplus::config
