#include "sound/object/sound_impl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/regular_file.h"
#include "sound/codec/swf_sound_wave.h"
#include "sound/codec/wave_file_writer.h"
#include "sound/graph/audio_stream_parser.h"
#include "sound/graph/memory_source_chain.h"
#include "swf/util/file_utils.h"

using namespace SWFMovieData;

namespace {

// The whole file as a malloc'ed block; false when it cannot be read or holds 4 GiB or more.
bool ReadWholeFile(const char* path, uint8_t** block, uint32_t* size) {
  *block = nullptr;
  *size = 0;
  // A regular file only, opened without waiting on a pipe or a device.
  const int fd = path ? zentrix::win32::OpenRegularFile(path, O_RDONLY) : -1;
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long end = ok ? std::ftell(file) : -1;
  ok = ok && end >= 0 && uint64_t(end) < UINT32_MAX && std::fseek(file, 0, SEEK_SET) == 0;
  uint8_t* bytes = ok ? static_cast<uint8_t*>(std::malloc(end ? size_t(end) : 1)) : nullptr;
  ok = bytes && std::fread(bytes, 1, size_t(end), file) == size_t(end);
  std::fclose(file);
  if (!ok) {
    std::free(bytes);
    return false;
  }
  *block = bytes;
  *size = static_cast<uint32_t>(end);
  return true;
}

}  // namespace

void CSoundImpl::AdoptData(uint8_t* block, uint32_t n) {
  FreeData();
  data = block;
  length = capacity = n;
}

int CSoundImpl::ExportToFile(const char* path) {
  if (!data || length == 0) return -1;
  if (format > 3) return -2;
  if (format != kSoundAdpcm) {
    std::FILE* file = path ? zentrix::win32::OpenRegularStream(path, "wb") : nullptr;
    if (!file) return -3;
    const bool written = std::fwrite(data, 1, length, file) == length;
    if (std::fclose(file) != 0 || !written) return -3;
    return 1;
  }
  CWaveFileWriter writer;
  if (!writer.Open(path, WaveFormatOfSwfSound(format, rateCode, size, type))) return -3;
  const bool decoded =
      DecodeAdpcmData(data, length, sampleCount, type ? 2 : 1, [&](const int16_t* s, uint32_t n) {
        const uint32_t bytes = n * (type ? 2 : 1) * 2;
        return writer.Write(s, bytes) == bytes;
      });
  const int closed = writer.Close();
  if (!decoded) {
    // Damaged ADPCM data (or a failed write) leaves no partial WAV file behind.
    std::remove(path);
    return -4;
  }
  return closed ? 1 : -3;
}

int CSoundImpl::LoadFile(const char* path, int) {
  uint8_t* block = nullptr;
  uint32_t n = 0;
  if (!ReadWholeFile(path, &block, &n)) return -1;
  AdoptData(block, n);
  return BuildPeaks() ? 1 : -5;
}

int CSoundImpl::AppendData(const uint8_t* bytes, uint32_t byteCount, uint32_t samples) {
  if (byteCount && !bytes) return 0;
  const uint64_t needed = uint64_t(length) + byteCount;
  if (needed > UINT32_MAX) return 0;
  if (needed > capacity) {
    const double grown = double(needed) * 1.5 + 65536;
    const uint32_t newCapacity = grown >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(grown);
    auto* block = static_cast<uint8_t*>(std::malloc(newCapacity));
    if (!block) return 0;
    if (data && length) std::memcpy(block, data, length);
    FreeData();
    data = block;
    capacity = newCapacity;
  }
  if (byteCount) std::memcpy(data + length, bytes, byteCount);
  length += byteCount;
  sampleCount += samples;
  return 1;
}

int CSoundImpl::AllocData(uint32_t byteCount) {
  FreeData();
  data = static_cast<uint8_t*>(std::malloc(byteCount ? byteCount : 1));
  return data ? 1 : 0;
}

SWFMovieData::CSound* MakeSoundObject() {
  return new CSoundImpl();
}

CSoundImpl* CSoundImpl::Clone() {
  auto* copy = new CSoundImpl(nullptr);
  copy->format = format;
  copy->rateCode = rateCode;
  copy->size = size;
  copy->type = type;
  copy->sampleCount = sampleCount;
  copy->seekSamples = seekSamples;
  if (data && length) {
    copy->data = static_cast<uint8_t*>(std::malloc(length));
    if (!copy->data) {
      delete copy;
      return nullptr;
    }
    std::memcpy(copy->data, data, length);
  }
  copy->length = copy->capacity = copy->data ? length : 0;
  copy->workContext = nullptr;
  copy->sampleRate = sampleRate;
  copy->bitRate = bitRate;
  copy->peaks = ClonePeaks(peaks);
  return copy;
}

bool CSoundImpl::ConvertTo(CSoundImpl* target, const SoundFormat& target_format) {
  if (!target || target == this) return false;
  target->format = kSoundMp3;
  target->bitRate = target_format.bitRate * 1000;
  target->sampleRate = target_format.sampleRate;
  if (const uint8_t code = CodeOfRate(target_format.sampleRate)) target->rateCode = code;
  target->size = 1;
  target->type = static_cast<uint8_t>(target_format.channels - 1);

  if (format == kSoundMp3 && data && type == target->type && size == target->size &&
      sampleRate == target->sampleRate && bitRate == target->bitRate) {
    // The frames the decoding graph would decode, taken by the same walk: a stream it refuses (no
    // frames, or frames that change format) is refused here as the re-encoding refuses it.
    MpegStreamInMemory stream;
    if (ReadMpegStreamInMemory(data, length, &stream) != S_OK) return false;
    // Fields that claim the target's format decide nothing: frames of another rate or channel count
    // copied would play at the wrong speed, so they are re-encoded below.
    if (stream.sampleRate == target_format.sampleRate && stream.channels == target_format.channels) {
      uint64_t n = 0;
      for (const MpegFrameSpan& frame : stream.frames) n += uint64_t(frame.length);
      auto* block = static_cast<uint8_t*>(std::malloc(n ? n : 1));
      if (!block) return false;
      uint8_t* at = block;
      for (const MpegFrameSpan& frame : stream.frames) {
        std::memcpy(at, data + frame.offset, size_t(frame.length));
        at += frame.length;
      }
      target->AdoptData(block, static_cast<uint32_t>(n));
      target->sampleCount = sampleCount;
      target->seekSamples = seekSamples;  // the same frames keep the same delay
      return true;
    }
  }

  const CString temp = CreateTempFileName("sound");
  if (temp.IsEmpty()) return false;
  // The encoder's delay that ConvertData stores belongs to the new data, not to this sound's: this
  // sound gets its own back however the conversion ends, a cancel (CWorkCancel) included.
  struct SeekRestore {
    uint16_t& field;
    const uint16_t own;
    ~SeekRestore() { field = own; }
  } restore{seekSamples, seekSamples};
  const int samples = ConvertData(temp, target_format, target->workContext);
  const uint16_t delay = seekSamples;
  uint8_t* block = nullptr;
  uint32_t n = 0;
  const bool ok = samples >= 0 && ReadWholeFile(temp, &block, &n);
  std::remove(temp);
  if (!ok) return false;
  target->AdoptData(block, n);
  target->sampleCount = static_cast<uint32_t>(samples);
  target->seekSamples = delay;
  target->workContext = nullptr;
  return true;
}
