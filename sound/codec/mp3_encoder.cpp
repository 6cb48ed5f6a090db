/*
 * Implements the LAME encoding stage, the file-writing stage and an MPEG audio frame-length
 * reader. CMP3Encoder needs a successful Setup before Process. Process splits each record into
 * runs of at most 1152 whole samples, encodes them into output_ and passes each nonempty result on
 * through the reused out_ record, stopping as soon as the shared flag drops. Flush emits LAME's
 * remaining bytes the same way. CMP3Writer writes and flushes its file, clearing the flag on a
 * short write or a flush error.
 */
#include "sound/codec/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/win32/regular_file.h"
#include "sound/codec/mpeg_audio_header.h"

// A failed allocation clears the shared flag while leaving the member null, which is why later
// calls test lame_ and output_.
CMP3Encoder::CMP3Encoder(int* ok) : CFilterBase(ok) {
  lame_ = lame_init();
  if (!lame_) Fail();
  output_ = static_cast<uint8_t*>(std::malloc(kOutputCapacity));
  if (!output_) Fail();
}

CMP3Encoder::~CMP3Encoder() {
  if (lame_) lame_close(lame_);
  std::free(output_);
}

int CMP3Encoder::Setup(uint32_t channels, uint32_t inRate, uint32_t outRate, uint32_t kbps, int mode) {
  if (!lame_ || (channels != 1 && channels != 2) || inRate == 0) return -1;
  lame_set_in_samplerate(lame_, static_cast<int>(inRate));
  lame_set_out_samplerate(lame_, static_cast<int>(outRate));
  // LAME is always given two channels; mono input is fed as the same buffer for left and right in
  // Process.
  lame_set_num_channels(lame_, 2);
  lame_set_quality(lame_, 2);
  lame_set_mode(lame_, static_cast<MPEG_mode>(mode));
  lame_set_brate(lame_, static_cast<int>(kbps));
  lame_set_VBR_min_bitrate_kbps(lame_, lame_get_brate(lame_));
  lame_set_compression_ratio(lame_, 0);
  lame_set_scale(lame_, 1.0f);
  lame_set_VBR(lame_, vbr_off);
  lame_set_bWriteVbrTag(lame_, 0);
  const int result = lame_init_params(lame_);
  if (result < 0) return -1;
  // channels_ is set only after lame_init_params succeeds, so a failed Setup leaves Process
  // failing the chain.
  channels_ = channels;
  inRate_ = inRate;
  return result;
}

int CMP3Encoder::GetEncoderDelay() const {
  return lame_ ? lame_get_encoder_delay(lame_) : 0;
}

int CMP3Encoder::Process(SoundBufferRecord& record) {
  if (!IsOk()) return 0;
  // Before Setup the chain has nothing to encode with: a failure of the chain, not silence.
  if (!lame_ || !output_ || channels_ == 0) {
    Fail();
    return 0;
  }
  // Bytes per whole sample across channels: 2 for mono, 4 for stereo.
  const uint32_t frameBytes = channels_ * 2;
  uint32_t position = 0;
  std::vector<int16_t> mono;
  // For example, 5000 stereo bytes are 1250 samples, encoded as 1152 and then 98; bytes past the
  // last whole sample are never read.
  while (record.data && (record.byteCount - position) / frameBytes >= 1) {
    const uint32_t samples = std::min((record.byteCount - position) / frameBytes, kMaxSamplesPerCall);
    const uint8_t* bytes = record.data + position;
    // The record's bytes need not be aligned for 16-bit access: copy into aligned samples.
    mono.resize(size_t(samples) * channels_);
    std::copy_n(bytes, size_t(samples) * frameBytes, reinterpret_cast<uint8_t*>(mono.data()));
    int produced;
    if (channels_ == 1)
      produced = lame_encode_buffer(lame_, mono.data(), mono.data(), static_cast<int>(samples), output_,
                                    static_cast<int>(kOutputCapacity));
    else
      produced = lame_encode_buffer_interleaved(lame_, mono.data(), static_cast<int>(samples), output_,
                                                static_cast<int>(kOutputCapacity));
    if (produced < 0) {
      Fail();
      return 0;
    }
    // The MP3 block is stamped with the record's time before this run advances it.
    out_.time = record.time;
    // For example, 1152 samples at 44100 Hz advance 1152000 / 44100, which truncates to 26 ms for
    // each run.
    record.time += static_cast<uint32_t>(uint64_t(samples) * 1000 / inRate_);
    if (produced > 0) {
      out_.data = output_;
      out_.byteCount = static_cast<uint32_t>(produced);
      // PassOn's result is not used; a failing next stage is caught through the shared flag
      // instead.
      PassOn(out_);
      if (!IsOk()) return 0;
    }
    position += samples * frameBytes;
  }
  return 1;
}

int CMP3Encoder::Flush() {
  if (!IsOk() || !lame_ || !output_ || channels_ == 0) return 0;
  const int produced = lame_encode_flush(lame_, output_, static_cast<int>(kOutputCapacity));
  if (produced < 0) {
    Fail();
    return 0;
  }
  if (produced > 0) {
    out_.data = output_;
    out_.byteCount = static_cast<uint32_t>(produced);
    PassOn(out_);
  }
  // Answers the LAME frame count times frame size, capped to fit an int.
  return static_cast<int>(std::min<uint64_t>(EncodedSamples(), INT_MAX));
}

uint64_t CMP3Encoder::EncodedSamples() const {
  if (!lame_) return 0;
  const int frames = lame_get_frameNum(lame_);
  const int frameSize = lame_get_framesize(lame_);
  return frames > 0 && frameSize > 0 ? uint64_t(frames) * uint64_t(frameSize) : 0;
}

CMP3Writer::CMP3Writer(int* ok, const char* path) : CFilterBase(ok) {
  file_ = path ? zentrix::win32::OpenRegularStream(path, "wb") : nullptr;
  if (!file_) Fail();
}

CMP3Writer::~CMP3Writer() {
  if (file_) std::fclose(file_);
}

int CMP3Writer::Process(SoundBufferRecord& record) {
  if (!IsOk() || !file_) return 0;
  // Zero-byte records skip fwrite, so data may be null for them.
  if (record.byteCount && std::fwrite(record.data, 1, record.byteCount, file_) != record.byteCount) {
    Fail();
    return 0;
  }
  return 1;
}

int CMP3Writer::Flush() {
  if (!IsOk() || !file_) return 0;
  if (std::fflush(file_) != 0) {
    Fail();
    return 0;
  }
  return 1;
}

int GetMpegFrameLength(uint32_t header) {
  const uint32_t version = (header >> 19) & 3;    // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const uint32_t layerBits = (header >> 17) & 3;  // 3 Layer I, 2 Layer II, 1 Layer III
  const uint32_t rateIndex = (header >> 12) & 15;
  const uint32_t sampleIndex = (header >> 10) & 3;
  const int padding = (header >> 9) & 1;
  // Needs the 11 sync bits set and rejects the reserved version, layer and sample-rate values.
  if ((header >> 21) != 0x7FF || version == 1 || layerBits == 0 || sampleIndex == 3) return -1;
  // Maps the header's layer bits 3, 2 and 1 to layers I, II and III.
  const uint32_t layer = 4 - layerBits;  // 1, 2 or 3
  const int kbps = MpegBitRateKbps(version, layer, rateIndex);
  if (kbps == 0) return -1;  // free format or a bad index: no length can be told
  // The bit rate is passed in bits per second, for example 128 kbps as 128000.
  return MpegFrameLength(version, layer, kbps * 1000, MpegSampleRate(version, sampleIndex), padding);
}
