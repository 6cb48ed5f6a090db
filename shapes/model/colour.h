#pragma once
// Colours of the shape model: red in bits 0-7, green 8-15, blue 16-23 and the opacity as a
// percentage 0..100 in bits 24-31 (0x64 = opaque).
#include <cstdint>

constexpr uint32_t kOpaqueBlack = 0x64000000;
constexpr uint32_t kOpaqueBlue = 0x64FF0000;

// alpha << 24 | the low 24 bits of rgb.
constexpr uint32_t MakeStyleColour(uint32_t rgb, uint8_t alpha) {
  return (static_cast<uint32_t>(alpha) << 24) | (rgb & 0xFFFFFF);
}
