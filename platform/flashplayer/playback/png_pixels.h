#pragma once
// Reads a PNG file into RGBA bytes (libpng's simplified interface).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zentrix::playback {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, row by row
  std::string error;               // empty when read
};

// The picture, or an error text naming the file and libpng's reason. Pictures above 16384 pixels
// in either direction are refused.
PngPixels ReadPngRgba(const std::filesystem::path& path);

}  // namespace zentrix::playback
