#pragma once
// Switches of the imaging layer.
#include <cstdint>

namespace Gdiplus::config {

// Largest picture the layer creates or decodes (width x height); a bigger size from a file is
// a decode error, never an allocation.
inline constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
inline constexpr std::int32_t kMaxSide = 65535;

// Largest picture file that is read (a 24-bit BMP of the largest picture above fits).
inline constexpr std::uint64_t kMaxPictureFileBytes = 256ull << 20;

// JPEG quality when the caller gives no quality parameter.
inline constexpr int kDefaultJpegQuality = 75;
// At this quality and above, JPEG colour is kept at full resolution (no chroma subsampling).
inline constexpr int kFullChromaQuality = 90;

}  // namespace Gdiplus::config
