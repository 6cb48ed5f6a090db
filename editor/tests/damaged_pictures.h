#pragma once
// Picture files that are damaged where only decoding finds it.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace zentrix::editor::testing {

// A PNG file of 16 x 16 whose chunks run whole to its end, each with its right checksum, but whose
// image data is no deflate stream: only decoding it finds that it holds no picture.
inline std::string PngWhosePixelsDoNotDecode() {
  std::string file("\x89PNG\r\n\x1a\n", 8);
  const auto chunk = [&file](const char* type, const std::string& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(length >> shift);
    const std::string body = type + data;
    file += body;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(crc >> shift);
  };
  chunk("IHDR", std::string("\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 13));  // 16 x 16, 8-bit RGB
  chunk("IDAT", std::string(12, '\xFF'));
  chunk("IEND", "");
  return file;
}

}  // namespace zentrix::editor::testing
