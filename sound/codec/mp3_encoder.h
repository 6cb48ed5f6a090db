#pragma once
// The MP3 stages of the encoding chain: CMP3Encoder encodes interleaved 16-bit PCM with LAME (at
// most one frame of 1152 samples per call) and passes the MP3 bytes on; CMP3Writer appends them to
// a file. Setup and Flush run on the caller's thread, Process on the decoding graph's delivery
// thread; the stages have no lock.
#include <cstdint>
#include <cstdio>

#include "sound/codec/filter_base.h"
#include "sound/codec/ring_buffer.h"

struct lame_global_struct;

// LAME modes the callers pass to Setup.
enum : int { kMp3ModeStereo = 0, kMp3ModeMono = 3 };

class CMP3Encoder : public CFilterBase {
 public:
  static constexpr uint32_t kOutputCapacity = 0x24000;  // 147456
  static constexpr uint32_t kMaxSamplesPerCall = 1152;

  explicit CMP3Encoder(int* ok);
  ~CMP3Encoder() override;

  // Input channels (1 or 2) and rate, output rate, bit rate in kbps, mode (kMp3ModeMono or
  // kMp3ModeStereo). The lame_init_params result (0 or more), or -1.
  int Setup(uint32_t channels, uint32_t inRate, uint32_t outRate, uint32_t kbps, int mode);
  // Samples of delay the encoder puts in front of the sound (the MP3 seek samples).
  int GetEncoderDelay() const;

  // Encodes whole samples of the record (a trailing partial sample is dropped); 1, or 0 while the
  // chain has failed or before Setup.
  int Process(SoundBufferRecord& record) override;
  // Ends the MP3 stream into the next stage; answers the samples per channel encoded, at most
  // INT_MAX (0 while the chain has failed). Does not flush the next stage.
  int Flush() override;
  // The samples per channel encoded so far, whole frames: the count Flush answers, unbounded.
  uint64_t EncodedSamples() const;

 private:
  lame_global_struct* lame_ = nullptr;
  uint8_t* output_ = nullptr;  // kOutputCapacity bytes
  SoundBufferRecord out_;
  uint32_t channels_ = 0;
  uint32_t inRate_ = 0;
  CRingBuffer ring_{32768, 32768};
};

class CMP3Writer : public CFilterBase {
 public:
  // Opens the path with "wb"; a failure clears the ok flag.
  CMP3Writer(int* ok, const char* path);
  ~CMP3Writer() override;

  int Process(SoundBufferRecord& record) override;
  int Flush() override;

 private:
  std::FILE* file_ = nullptr;
};

// Bytes of the MPEG audio frame whose 4-byte header (most significant byte first) is given; -1 for
// a header that is not valid.
int GetMpegFrameLength(uint32_t header);
