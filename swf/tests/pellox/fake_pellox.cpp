// A stand-in for the outside library Pellox, for tests of the action-text bridge: ReadAS answers a
// text that names what it was given; FreeAS releases it (the sanitizer build reports a text that
// is never released).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) const char* ReadAS(const uint8_t* bytes, uint32_t length,
                                                                     int kind, int version, int reserved) {
  if (length == 0xDEAD) return nullptr;
  char* text = static_cast<char*>(std::malloc(96));
  std::snprintf(text, 96, "kind %d version %d length %u first %02X reserved %d", kind, version, length,
                length ? bytes[0] : 0, reserved);
  return text;
}

extern "C" __attribute__((visibility("default"))) void FreeAS(const char* text) {
  std::free(const_cast<char*>(text));
}
