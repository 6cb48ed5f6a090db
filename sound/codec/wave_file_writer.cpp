/*
 * Writes a PCM WAV file through a stdio stream. Open writes a 46-byte header with the RIFF and
 * data size fields left zero. Write appends sample bytes and counts them. Close seeks back to fill
 * in both sizes, then closes. Any short write sets failed_, and Close then reports 0 even though
 * the other calls carried on.
 */
#include "sound/codec/wave_file_writer.h"

#include "platform/win32/regular_file.h"

namespace {

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

WaveFormatRecord MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormatRecord f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSecond = rate;
  // For example, 2 channels at 44100 Hz and 16 bits give 176400 bytes per second and a block of 4
  // bytes.
  f.averageBytesPerSecond = channels * rate * bits / 8;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.bitsPerSample = bits;
  f.extraSize = 0;
  return f;
}

int CWaveFileWriter::Open(const char* path, const WaveFormatRecord& format) {
  // Any file still open is patched and closed before the new one is created.
  Close();
  dataBytes_ = 0;
  failed_ = false;
  file_ = path ? zentrix::win32::OpenRegularStream(path, "wb") : nullptr;
  if (!file_) return 0;
  // Layout: RIFF tag and size (bytes 0-7), WAVE and fmt tags (8-15), fmt size 18 (16-19), the
  // 18-byte record (20-37), the data tag (38-41) and the data size (42-45), so 12 + 8 + 18 + 8 =
  // 46.
  uint8_t header[kHeaderSize] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutU32(header + 16, 18);
  PutU16(header + 20, format.formatTag);
  PutU16(header + 22, format.channels);
  PutU32(header + 24, format.samplesPerSecond);
  PutU32(header + 28, format.averageBytesPerSecond);
  PutU16(header + 32, format.blockAlign);
  PutU16(header + 34, format.bitsPerSample);
  PutU16(header + 36, format.extraSize);
  header[38] = 'd';
  header[39] = 'a';
  header[40] = 't';
  header[41] = 'a';
  dataSizeOffset_ = 42;
  if (std::fwrite(header, 1, kHeaderSize, file_) != kHeaderSize) failed_ = true;
  return 1;
}

uint32_t CWaveFileWriter::Write(const void* bytes, uint32_t count) {
  if (!file_ || count == 0) return 0;
  const size_t written = std::fwrite(bytes, 1, count, file_);
  if (written != count) failed_ = true;
  dataBytes_ += static_cast<uint32_t>(written);
  return static_cast<uint32_t>(written);
}

int CWaveFileWriter::Close() {
  if (!file_) return 0;
  bool ok = !failed_;
  // The RIFF size is the file length less its first 8 bytes. A 46-byte header with 1000 data bytes
  // gives 1038, and a data size of 1000.
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    uint8_t field[4];
    PutU32(field, static_cast<uint32_t>(end - 8));
    ok = ok && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(field, 1, 4, file_) == 4;
    PutU32(field, dataBytes_);
    ok = ok && std::fseek(file_, dataSizeOffset_, SEEK_SET) == 0 && std::fwrite(field, 1, 4, file_) == 4;
  } else {
    ok = false;
  }
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok ? 1 : 0;
}

// The position is restored, so the next Write still appends where the last one ended.
uint32_t CWaveFileWriter::GetLength() {
  if (!file_) return 0;
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return end < 0 ? 0 : static_cast<uint32_t>(end);
}
