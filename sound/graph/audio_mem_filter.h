#pragma once
// CAudioMemFilter: a source filter serving a sound file held in memory through IAsyncReader on its
// output pin "Output". SetData recognises a RIFF WAVE file (announced as a WAVE stream) or takes
// the bytes for a bare MPEG audio stream, and records what it found in the source information.
#include <cstdint>

#include "platform/dshow/async_reader.h"

struct AudioSourceInfo {
  uint32_t isWave = 0;      // a RIFF WAVE file with a "fmt " chunk
  uint32_t isMp3 = 0;       // format tag 0x55, or not a WAVE file at all
  uint32_t channels = 0;    // WAVE files only
  uint32_t sampleRate = 0;  // WAVE files only
  uint32_t bitRate = 0;     // WAVE files only: average bytes per second x 8
};

extern const CLSID CLSID_AudioMemSource;

class CAudioMemFilter : public CAsyncReader {
 public:
  CAudioMemFilter(HRESULT* result);
  ~CAudioMemFilter() override;

  // Remembers the bytes (borrowed: they must stay valid and unchanged until the filter is
  // released) and recognises them. The third argument is unused. Always 1.
  int SetData(const uint8_t* data, int64_t length, uint32_t unused);

  const AudioSourceInfo& SourceInfo() const { return m_info; }
  AudioSourceInfo m_info;

 private:
  int64_t m_length = 0;
  const uint8_t* m_data = nullptr;
  CMemStream m_stream;
};
