#pragma once
// Animated GIFs assembled byte by byte, for tests of code that keeps or compares their frames (the
// imaging layer writes single-frame GIFs only).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdiplus_test {

// LZW data of a frame with a 4-colour table: a clear code before every pixel keeps every code
// 3 bits wide and the table empty, which every decoder takes.
inline std::vector<unsigned char> LzwPixels(const std::vector<uint8_t>& pixels) {
  constexpr unsigned kClear = 4;
  constexpr unsigned kEnd = 5;
  std::vector<unsigned> codes;
  for (uint8_t p : pixels) {
    codes.push_back(kClear);
    codes.push_back(p & 3u);
  }
  codes.push_back(kEnd);
  std::vector<unsigned char> packed;
  unsigned bits = 0;
  int count = 0;
  for (unsigned code : codes) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      packed.push_back(static_cast<unsigned char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) packed.push_back(static_cast<unsigned char>(bits & 0xFF));
  return packed;
}

inline void PutWord(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// An animated GIF of w x h frames (indices 0 black, 1 red, 2 green, 3 blue), each frame with its
// delay in hundredths of a second (no graphic control block when `delays` is empty).
inline std::vector<unsigned char> MakeGif(int w, int h, const std::vector<std::vector<uint8_t>>& frames,
                                          const std::vector<unsigned>& delays) {
  std::vector<unsigned char> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, static_cast<unsigned>(w));
  PutWord(out, static_cast<unsigned>(h));
  out.insert(out.end(), {0xF1, 0x00, 0x00});
  out.insert(out.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i < delays.size()) {
      out.insert(out.end(), {0x21, 0xF9, 0x04, 0x04});
      PutWord(out, delays[i]);
      out.insert(out.end(), {0x00, 0x00});
    }
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, static_cast<unsigned>(w));
    PutWord(out, static_cast<unsigned>(h));
    out.push_back(0x00);
    out.push_back(0x02);
    const std::vector<unsigned char> data = LzwPixels(frames[i]);
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      out.push_back(static_cast<unsigned char>(n));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0x00);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace gdiplus_test
