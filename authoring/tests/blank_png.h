#pragma once
// PNG files of blank 1-bit greyscale pictures, made here: a few kilobytes that decode to a picture
// of 24-bit pixels up to tens of thousands of times their size.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace authoring_test {

// With a text, a tEXt chunk holding it comes before the end: other bytes, the same picture.
inline std::vector<uint8_t> BlankPng(uint32_t width, uint32_t height, const std::string& text = {}) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto u32 = [&file](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(v >> shift));
  };
  const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    u32(static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    u32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1 bit, greyscale, deflate, no filter, no interlace
  chunk("IHDR", header);
  // Every row: filter type 0, then (width + 7) / 8 zero bytes.
  const std::vector<uint8_t> raw(static_cast<std::size_t>(height) * (1 + (width + 7) / 8), 0);
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);
  chunk("IDAT", packed);
  if (!text.empty()) {
    std::vector<uint8_t> keyed = {'N', 'o', 't', 'e', 0};
    keyed.insert(keyed.end(), text.begin(), text.end());
    chunk("tEXt", keyed);
  }
  chunk("IEND", {});
  return file;
}

}  // namespace authoring_test
