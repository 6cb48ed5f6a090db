#pragma once
// Writes a PCM WAV file: RIFF header, an 18-byte "fmt " record, then "data"; the RIFF and data
// sizes are patched when the file is closed.
#include <cstdint>
#include <cstdio>

// The 18-byte format record as it stands in the file.
struct WaveFormatRecord {
  uint16_t formatTag = 1;  // PCM
  uint16_t channels = 1;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// A PCM record from its three deciding values.
WaveFormatRecord MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits);

class CWaveFileWriter {
 public:
  static constexpr uint32_t kHeaderSize = 46;

  CWaveFileWriter() = default;
  CWaveFileWriter(const CWaveFileWriter&) = delete;
  CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;
  ~CWaveFileWriter() { Close(); }

  // Creates the file ("wb") and writes the header; 1, or 0 when the file cannot be created.
  int Open(const char* path, const WaveFormatRecord& format);
  // Appends sample bytes; the count written, 0 when no file is open.
  uint32_t Write(const void* bytes, uint32_t count);
  // Patches the sizes and closes; 1, or 0 when no file was open or a write failed.
  int Close();
  // The file's current length; 0 when closed.
  uint32_t GetLength();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  uint32_t dataBytes_ = 0;
  uint32_t dataSizeOffset_ = 0;
  bool failed_ = false;
};
