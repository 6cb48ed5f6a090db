/*
 * Reads and writes the wave format block of a media type, and builds and recognizes PCM audio
 * types.
 */
#include "platform/dshow/media_type.h"

#include <cstring>

const WAVEFORMATEX* CMediaType::WaveFormat() const {
  // A block longer than 18 bytes is accepted; only its first 18 are read.
  if (!(formattype == FORMAT_WaveFormatEx) || format.size() < sizeof(WAVEFORMATEX)) return nullptr;
  return reinterpret_cast<const WAVEFORMATEX*>(format.data());
}

void CMediaType::SetWaveFormat(const WAVEFORMATEX& wave) {
  formattype = FORMAT_WaveFormatEx;
  format.resize(sizeof(WAVEFORMATEX));
  std::memcpy(format.data(), &wave, sizeof(WAVEFORMATEX));
}

CMediaType MakePcmType(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample) {
  CMediaType type;
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_PCM;
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = channels;
  wave.nSamplesPerSec = sampleRate;
  // Bytes per frame of all channels. For example, 2 channels at 16 bits give 2*16/8 = 4, so 44100
  // Hz gives 176400 bytes per second.
  wave.nBlockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
  wave.nAvgBytesPerSec = sampleRate * wave.nBlockAlign;
  wave.wBitsPerSample = bitsPerSample;
  type.SetWaveFormat(wave);
  // One sample is one frame across all channels.
  type.lSampleSize = wave.nBlockAlign;
  return type;
}

// Checks only the three GUIDs, not the size or tag of the format block.
bool IsPcmAudioType(const CMediaType& type) {
  return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM &&
         type.formattype == FORMAT_WaveFormatEx;
}
