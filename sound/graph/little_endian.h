#pragma once
// Little-endian values read from a byte pointer, least significant byte first, as the memory
// source reads a RIFF file's headers. The caller makes sure the bytes are there.
#include <cstdint>

inline uint8_t ReadLe8(const uint8_t* p) {
  return p[0];
}
inline uint16_t ReadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t ReadLe24(const uint8_t* p) {
  return p[0] | p[1] << 8 | uint32_t(p[2]) << 16;
}
inline uint32_t ReadLe32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
