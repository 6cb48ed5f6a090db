#pragma once
// CStreamSoundMixer: the stream sound of one timeline. Every sound the timeline starts in stream
// mode is decoded (CMP3FrameDecoder), mixed into one 16-bit stereo signal at 44100 Hz and encoded to
// MP3 at the movie's sound format; each frame then gets the body of one SoundStreamBlock tag, and
// the timeline's SoundStreamHead takes the mixer's format. One mixer per timeline written, on the
// writing thread.
#include <cstdint>
#include <vector>

#include "swf/model/records.h"
#include "swf/tags/sound_tags.h"

struct lame_global_struct;
class CMP3FrameDecoder;

namespace SWFMovieData {
class CMovieProperty;
class CSound;
}  // namespace SWFMovieData

class CStreamSoundMixer : public CStreamSoundSource {
 public:
  static constexpr uint32_t kMixSamples = 3984;
  static constexpr uint32_t kChunk = 1152;
  static constexpr uint32_t kOutputCapacity = 147456;

  // ok is set when the mixer can work: a frame rate of at least 1, a sound format of 11025, 22050
  // or 44100 Hz and an encoder that could be set up.
  CStreamSoundMixer(const SWFMovieData::CMovieProperty& properties, uint32_t timelineFrames, bool* ok);
  CStreamSoundMixer(const CStreamSoundMixer&) = delete;
  CStreamSoundMixer& operator=(const CStreamSoundMixer&) = delete;
  ~CStreamSoundMixer() override;

  // Starts decoding a sound that plays up to the timeline frame lastFrame; false when it cannot
  // be decoded as Layer III MP3 data (it is then not mixed).
  bool AddSound(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo* info, uint32_t lastFrame);
  // Drops the decoders whose last frame is at or before frame; true when any remains.
  bool DropFinished(uint32_t frame);
  // Mixes and encodes the samples due for the next frame; the SoundStreamBlock body length.
  int PrepareBlock() override;
  // Writes the block body (PrepareBlock's length) and advances the counters.
  void WriteBlock(uint8_t* destination) override;
  bool ResetEncoder();
  // Ends the MP3 stream; the bytes are dropped. Answers their count.
  int FlushEncoder();

  uint32_t GetSampleRate() const override { return static_cast<uint32_t>(sampleRate_); }
  uint32_t GetChannels() const override { return static_cast<uint32_t>(channels_); }
  uint32_t GetFrameRate() const { return static_cast<uint32_t>(frameRate_); }
  uint32_t GetSamplesPerMp3Frame() const { return static_cast<uint32_t>(samplesPerMp3Frame_); }
  int32_t GetBlocksWritten() const { return blocksWritten_; }
  int32_t GetSamplesEmitted() const { return samplesEmitted_; }
  uint16_t GetBlockSamples() const { return blockSamples_; }
  // The SoundStreamHead's average samples per frame: sample rate / frame rate, rounded.
  uint16_t GetAverageSamplesPerFrame() const override;
  int ActiveDecoders() const;
  // The mix of the last pass.
  const int16_t* GetMixLeft() const { return left_; }
  const int16_t* GetMixRight() const { return right_; }
  int32_t GetPassSize() const { return passSize_; }

 private:
  void MixPass();

  int32_t blocksWritten_ = 0;
  int32_t samplesPerMp3Frame_ = 1152;
  uint16_t blockSamples_ = 0;
  int32_t samplesEmitted_ = 0;
  CMP3FrameDecoder* chainHead_ = nullptr;
  int16_t left_[kMixSamples] = {};
  int16_t right_[kMixSamples] = {};
  int32_t passSize_ = 1152;  // samples at 44100 Hz per pass: one MP3 frame at the output rate
  lame_global_struct* encoder_ = nullptr;
  std::vector<uint8_t> block_;
  int32_t frameRate_ = 0;
  int32_t sampleRate_ = 0;
  int32_t bitRate_ = 0;  // bits per second
  int32_t channels_ = 0;
  uint32_t timelineFrames_ = 0;
};
