#pragma once
// Media types: major type, subtype, format type and format block.
#include <cstdint>
#include <vector>

#include "platform/dshow/guid.h"

#pragma pack(push, 1)
struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

class CMediaType {
 public:
  GUID majortype;
  GUID subtype;
  GUID formattype;
  uint32_t lSampleSize = 1;
  std::vector<uint8_t> format;

  bool operator==(const CMediaType& other) const {
    return majortype == other.majortype && subtype == other.subtype && formattype == other.formattype &&
           format == other.format;
  }
  // The wave format when the format type is FORMAT_WaveFormatEx and the block holds all 18 bytes
  // of one; else null.
  const WAVEFORMATEX* WaveFormat() const;
  void SetWaveFormat(const WAVEFORMATEX& wave);
  // Frees the format block (the caller's duty after GetConnectedMediaType).
  void FreeFormat() { format.clear(); }
};

// A PCM audio type with a wave format.
CMediaType MakePcmType(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample);
// Audio, PCM subtype, wave format.
bool IsPcmAudioType(const CMediaType& type);
