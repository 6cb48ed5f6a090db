/*
 * Defines a 16-byte identifier compared by its raw bytes, and builds media subtypes for wave
 * format tags and four-character codes on one shared base by placing the value in Data1.
 */
#pragma once
// Class, interface and media type identifiers.
#include <cstdint>
#include <cstring>

struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
  bool operator==(const GUID& other) const { return std::memcmp(this, &other, sizeof(GUID)) == 0; }
  // Null means equal to a default-constructed GUID, whose fields are all zero; CheckMediaType
  // treats such a subtype as a wildcard.
  bool IsNull() const { return *this == GUID{}; }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;

// The media subtype of a wave format tag: {tag-0000-0010-8000-00AA00389B71}.
constexpr GUID WaveSubtype(uint16_t formatTag) {
  // The tag fills Data1 and the rest is fixed: WAVE_FORMAT_MPEGLAYER3 (0x55) gives a Data1 of
  // 0x00000055.
  return GUID{formatTag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}
// The media type of a four-character code, laid out as the code's bytes.
constexpr GUID FourCCType(char a, char b, char c, char d) {
  // The first character lands in the lowest byte of Data1 and the fourth in the highest. d is
  // widened to 32 bits before the 24-bit shift, so a byte of 0x80 or above does not overflow int.
  return GUID{
      static_cast<uint32_t>(uint8_t(a) | uint8_t(b) << 8 | uint8_t(c) << 16 | uint32_t(uint8_t(d)) << 24),
      0x0000,
      0x0010,
      {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x55;

// Built the same way as the wave subtypes, from the code's four characters.
constexpr GUID MEDIATYPE_Audio = FourCCType('a', 'u', 'd', 's');
constexpr GUID MEDIATYPE_Stream = {
    0xE436EB83, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_PCM = WaveSubtype(WAVE_FORMAT_PCM);
constexpr GUID MEDIASUBTYPE_MP3 = WaveSubtype(WAVE_FORMAT_MPEGLAYER3);
constexpr GUID MEDIASUBTYPE_WAVE = {
    0xE436EB8B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_MPEG1Audio = {
    0xE436EB87, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID FORMAT_WaveFormatEx = {
    0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr GUID TIME_FORMAT_MEDIA_TIME = {
    0x7B785574, 0x8C82, 0x11CF, {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};
constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_ISampleGrabberCB = {
    0x0579154A, 0x2B53, 0x4994, {0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF, 0x85}};
