/*
 * Mixes the stream sounds a timeline starts into one 44100 Hz stereo signal and encodes it with
 * LAME, producing one SoundStreamBlock body per frame. The constructor derives the pass size and
 * encoder settings from the movie's sound format. AddSound links each new decoder right after a
 * sentinel head, and DropFinished unlinks decoders whose last frame has passed. For each frame,
 * PrepareBlock runs mixing passes until the samples due for that frame are covered, and returns
 * the body length. WriteBlock then writes the sample count, the seek and the MP3 bytes, and
 * advances the counters.
 */
#include "sound/mixer/stream_sound_mixer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

#include "sound/codec/mp3_frame_decoder.h"
#include "swf/model/movie.h"
#include "swf/model/sound.h"

CStreamSoundMixer::CStreamSoundMixer(const SWFMovieData::CMovieProperty& properties, uint32_t timelineFrames,
                                     bool* ok)
    : timelineFrames_(timelineFrames) {
  if (ok) *ok = false;
  const double rate = properties.frameRate;
  // Rates outside [1, 65536) become 0, which leaves ok false and stops PrepareBlock from running
  // passes; 29.97 truncates to 29.
  frameRate_ = rate >= 1 && rate < 65536 ? static_cast<int32_t>(rate) : 0;
  const SWFMovieData::SoundFormat& format = properties.soundFormat;
  sampleRate_ = static_cast<int32_t>(format.sampleRate);
  // Capped at 320 kbps and kept in bits per second: 128 becomes 128000.
  bitRate_ = static_cast<int32_t>(std::min<uint32_t>(format.bitRate, 320) * 1000);
  channels_ = static_cast<int32_t>(format.channels);
  // Layer III frames hold 576 samples below 32000 Hz and 1152 at 32000 Hz and above.
  samplesPerMp3Frame_ = sampleRate_ < 32000 ? 576 : 1152;
  // The head is a sentinel that is never mixed; the sounds follow it through next.
  chainHead_ = new CMP3FrameDecoder;
  // Each pass feeds LAME the 44100 Hz samples of one MP3 frame at the output rate.
  if (SWFMovieData::CodeOfRate(format.sampleRate) == 0 || frameRate_ == 0) return;
  // For example, 22050 Hz gives 576 * 44100 / 22050 = 1152 input samples per pass, and 11025 Hz
  // gives 2304.
  passSize_ = samplesPerMp3Frame_ * 44100 / sampleRate_;
  if (ResetEncoder() && ok) *ok = true;
}

CStreamSoundMixer::~CStreamSoundMixer() {
  for (CMP3FrameDecoder* d = chainHead_->next; d;) {
    CMP3FrameDecoder* next = d->next;
    delete d;
    d = next;
  }
  delete chainHead_;
  if (encoder_) lame_close(encoder_);
}

// Closing any earlier encoder first means each call starts a new MP3 stream with fresh state. The
// input is always the stereo 44100 Hz mix.
bool CStreamSoundMixer::ResetEncoder() {
  if (encoder_) lame_close(encoder_);
  encoder_ = lame_init();
  if (!encoder_) return false;
  lame_set_in_samplerate(encoder_, 44100);
  lame_set_out_samplerate(encoder_, sampleRate_);
  lame_set_num_channels(encoder_, 2);
  lame_set_quality(encoder_, 2);
  lame_set_mode(encoder_, channels_ == 1 ? MONO : STEREO);
  lame_set_brate(encoder_, bitRate_ / 1000);
  lame_set_VBR_min_bitrate_kbps(encoder_, lame_get_brate(encoder_));
  lame_set_compression_ratio(encoder_, 0);
  lame_set_scale(encoder_, 1.0f);
  lame_set_VBR(encoder_, vbr_off);
  lame_set_bWriteVbrTag(encoder_, 0);
  // A failed setup leaves encoder_ null, so PrepareBlock produces empty blocks.
  if (lame_init_params(encoder_) < 0) {
    lame_close(encoder_);
    encoder_ = nullptr;
    return false;
  }
  return true;
}

bool CStreamSoundMixer::AddSound(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo* info,
                                 uint32_t lastFrame) {
  lastFrame = std::min(lastFrame, timelineFrames_);
  bool ok = false;
  auto* decoder = new CMP3FrameDecoder(sound, info, lastFrame, &ok);
  if (!ok) {
    delete decoder;
    return false;
  }
  // The encoder restarts only when no sound is active, so a sound that joins others continues the
  // same MP3 stream.
  if (!chainHead_->next) ResetEncoder();
  decoder->next = chainHead_->next;
  chainHead_->next = decoder;
  return true;
}

bool CStreamSoundMixer::DropFinished(uint32_t frame) {
  CMP3FrameDecoder* previous = chainHead_;
  while (CMP3FrameDecoder* d = previous->next) {
    // A decoder with lastFrame 10 is dropped at frame 10. previous stays put after an unlink, so
    // the next decoder is also checked.
    if (d->lastFrame <= frame) {
      previous->next = d->next;
      delete d;
    } else {
      previous = d;
    }
  }
  return chainHead_->next != nullptr;
}

int CStreamSoundMixer::ActiveDecoders() const {
  int n = 0;
  for (const CMP3FrameDecoder* d = chainHead_->next; d; d = d->next) ++n;
  return n;
}

uint16_t CStreamSoundMixer::GetAverageSamplesPerFrame() const {
  if (frameRate_ <= 0) return 0;
  // For example, 22050 / 12 + 0.5 = 1838.0, truncated to 1838.
  return static_cast<uint16_t>(std::min(double(sampleRate_) / frameRate_ + 0.5, 65535.0));
}

int CStreamSoundMixer::PrepareBlock() {
  block_.clear();
  blockSamples_ = 0;
  if (frameRate_ > 0 && encoder_) {
    // target counts the output-rate samples due through the end of this frame. At 22050 Hz and 12
    // fps, block 0 targets 1837, so passes of 576 run until the count reaches 2304 (four passes).
    // Block 1 targets 3675 from 2304, so three passes run. The 0xFFFF bound keeps blockSamples_
    // within its 16-bit field.
    const double target = double(sampleRate_) / frameRate_ * (blocksWritten_ + 1);
    int64_t count = samplesEmitted_;
    while (static_cast<int64_t>(target) > count && blockSamples_ + samplesPerMp3Frame_ <= 0xFFFF) {
      MixPass();
      count += samplesPerMp3Frame_;
      blockSamples_ = static_cast<uint16_t>(blockSamples_ + samplesPerMp3Frame_);
    }
  }
  // The extra 4 bytes hold the sample count and the seek fields.
  return static_cast<int>(block_.size()) + 4;
}

void CStreamSoundMixer::MixPass() {
  std::memset(left_, 0, sizeof left_);
  std::memset(right_, 0, sizeof right_);
  for (int32_t chunk = 0; chunk < passSize_; chunk += kChunk) {
    for (CMP3FrameDecoder* d = chainHead_->next; d; d = d->next) {
      if (!d->finished) {
        // 0 ends the sound; a resampling failure (-1) ends it too rather than being retried forever.
        if (d->DecodeBlock() <= 0) d->finished = 1;
      }
      if (d->finished || d->available < 1 || d->consumed >= d->available) continue;
      const int32_t n = std::min<int32_t>(kChunk, d->available - d->consumed);
      const int16_t* l = d->OutputLeft() + d->consumed;
      const int16_t* r = d->OutputRight() + d->consumed;
      for (int32_t i = 0; i < n; ++i) {
        // Sums in int, then clamps: 30000 + 10000 gives 32767.
        left_[chunk + i] = static_cast<int16_t>(std::clamp(left_[chunk + i] + l[i], -32768, 32767));
        right_[chunk + i] = static_cast<int16_t>(std::clamp(right_[chunk + i] + r[i], -32768, 32767));
      }
      d->consumed += kChunk;
    }
  }
  // Each chunk is encoded separately, and LAME may return no bytes for a chunk while it holds
  // samples back.
  std::vector<uint8_t> output(kOutputCapacity);
  for (int32_t at = 0; at < passSize_; at += kChunk) {
    const int32_t n = std::min<int32_t>(kChunk, passSize_ - at);
    const int produced = lame_encode_buffer(encoder_, left_ + at, right_ + at, n, output.data(),
                                            static_cast<int>(kOutputCapacity));
    if (produced > 0) block_.insert(block_.end(), output.begin(), output.begin() + produced);
  }
}

void CStreamSoundMixer::WriteBlock(uint8_t* destination) {
  // A frame that needed no pass still takes its place in the stream: an empty block, so that the
  // frames after it are measured from the right count.
  const int64_t idealStart = frameRate_ > 0 ? int64_t(sampleRate_) * blocksWritten_ / frameRate_ : 0;
  ++blocksWritten_;
  const uint16_t seek = blockSamples_ && idealStart <= samplesEmitted_
                            ? static_cast<uint16_t>(samplesEmitted_ - idealStart)
                            : 0;
  // Little-endian fields; destination must hold the length PrepareBlock returned.
  destination[0] = static_cast<uint8_t>(blockSamples_);
  destination[1] = static_cast<uint8_t>(blockSamples_ >> 8);
  destination[2] = static_cast<uint8_t>(seek);
  destination[3] = static_cast<uint8_t>(seek >> 8);
  if (!block_.empty()) std::memcpy(destination + 4, block_.data(), block_.size());
  block_.clear();
  // Counters advance only here, so a second PrepareBlock without a WriteBlock in between discards
  // the prepared bytes.
  samplesEmitted_ += blockSamples_;
  blockSamples_ = 0;
}

int CStreamSoundMixer::FlushEncoder() {
  if (!encoder_) return 0;
  std::vector<uint8_t> output(kOutputCapacity);
  const int produced = lame_encode_flush(encoder_, output.data(), static_cast<int>(kOutputCapacity));
  return produced > 0 ? produced : 0;
}
