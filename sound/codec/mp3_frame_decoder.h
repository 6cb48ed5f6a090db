#pragma once
// CMP3FrameDecoder: MP3 data held in memory, walked frame by frame. As a reader it finds the first
// audio frame (past ID3v2 tags and a Xing, Info or VBRI header frame) and the end of the audio (before
// an ID3v1 tag); the sound conversion copies the bytes between. As a decoder it turns the frames of
// one started sound (those the stream parser's walk takes, as every road that decodes it) into blocks of
// 44100 Hz stereo 16-bit samples with the sound's envelope and loops applied, for the stream-sound mixer.
// Positions are 64-bit; the data is not owned.
#include <cstdint>
#include <vector>

#include "sound/codec/mp3_decoder_state.h"
#include "swf/model/records.h"

namespace SWFMovieData {
class CSound;
}
struct MpegFrameSpan;

struct Mp3FrameHeader {
  uint16_t sync = 0;
  uint16_t version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  uint16_t layer = 0;    // 1, 2 or 3
  uint16_t protection = 0;
  uint16_t bitRateIndex = 0;
  uint16_t sampleRateIndex = 0;
  uint16_t padding = 0;
  uint16_t privateBit = 0;
  uint16_t mode = 0;  // 3 = mono
  uint16_t modeExtension = 0;
  uint16_t copyright = 0;
  uint16_t original = 0;
  uint16_t emphasis = 0;
  uint32_t sampleRate = 0;
  uint32_t frameLength = 0;
  uint32_t bytesPerSecond = 0;
  uint32_t bitRate = 0;  // bits per second
  uint32_t samplesPerFrame = 0;
};

class CMP3FrameDecoder {
 public:
  static constexpr uint32_t kFrameSamples = 1152;
  static constexpr uint32_t kBlockSamples = 4 * kFrameSamples;
  static constexpr uint64_t kSearchLimit = 65536;

  // The mixer's chain head: no data, no resampler, no link.
  CMP3FrameDecoder();
  // A reader over MP3 bytes; found tells whether a first frame was found.
  CMP3FrameDecoder(const uint8_t* data, uint64_t length, bool* found);
  // A decoder of the sound's frames up to the timeline frame lastFrame, with the envelope and loop
  // count of info (or none); ok tells whether it can decode (Layer III frames of one format only).
  CMP3FrameDecoder(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo* info, uint32_t lastFrame,
                   bool* ok);
  CMP3FrameDecoder(const CMP3FrameDecoder&) = delete;
  CMP3FrameDecoder& operator=(const CMP3FrameDecoder&) = delete;
  ~CMP3FrameDecoder();

  // ---- bit reader ----
  uint64_t ReadBits(int count, bool peek);  // count 1..64; 0 when the data ends first
  uint64_t GetBytePosition() const { return bytePosition_ - uint64_t(bitCount_ / 8); }
  void SeekTo(uint64_t offset);
  uint64_t ReadBytes(uint8_t* destination, uint64_t count);

  // ---- headers ----
  bool ParseFrameHeader(Mp3FrameHeader& header, uint64_t searchLimit);
  bool ParseHeaderWord(Mp3FrameHeader& header, uint32_t word);
  bool ReadWord(uint32_t& word);
  int GetId3v2Size(uint32_t word);
  bool SkipVbrHeaderFrame();
  bool FindFirstFrame();
  bool Open();

  // 1 while the current block has samples left, the new block's sample count when one was made, 0
  // when the sound has ended, -1 when resampling failed.
  int DecodeBlock();

  bool IsFound() const { return found_ != 0; }
  uint64_t GetFirstFrame() const { return firstFrame_; }
  uint64_t GetAudioEnd() const { return audioEnd_; }
  bool HasVbrHeader() const { return vbrHeader_ != 0; }
  const Mp3FrameHeader& GetStreamHeader() const { return streamHeader_; }
  uint32_t GetSampleRate() const { return sampleRate_; }
  uint32_t GetChannels() const { return channels_; }
  uint32_t GetBitRate() const { return bitRate_; }
  // Samples per channel the resampler converted and has not handed out; 0 without a resampler.
  uint32_t GetResamplerPending() const { return resampler_ ? resampler_->GetPending() : 0; }

  // The current block, for the mixer.
  const int16_t* OutputLeft() const { return outputLeft_; }
  const int16_t* OutputRight() const { return outputRight_; }
  uint32_t lastFrame = 0;
  int32_t available = 0;
  int32_t consumed = 0;
  uint8_t finished = 0;
  CMP3FrameDecoder* next = nullptr;

 private:
  bool ReadHeaderFields(Mp3FrameHeader& header);
  void ApplyEnvelope();
  int DrainResampler();
  // Whole frames the resampler kept from earlier blocks become the block.
  int TakeResampled();
  // n resampled samples (0 or more) become the block: the envelope applies, the position moves.
  int HandOutResampled(int n);
  // Feeds bytes to the decoder state; true when a frame of samplesPerFrame samples came out.
  bool Decode(const uint8_t* bytes, uint64_t n, uint32_t samplesPerFrame);
  uint32_t DecodeLimit() const;

  uint8_t found_ = 0;
  unsigned __int128 bitBuffer_ = 0;  // wide enough that a 64-bit read never loses held bits
  int32_t bitCount_ = 0;
  const uint8_t* data_ = nullptr;
  uint64_t bytePosition_ = 0;
  uint64_t dataLength_ = 0;
  uint64_t firstFrame_ = 0;
  std::vector<MpegFrameSpan> frames_;  // the decoder's: the frames it decodes, in order
  size_t nextFrame_ = 0;
  uint64_t audioEnd_ = 0;
  Mp3FrameHeader streamHeader_;
  uint32_t sampleRate_ = 0;
  uint32_t channels_ = 0;
  uint32_t bitRate_ = 0;
  uint32_t vbrHeader_ = 0;
  MP3DecoderState state_;
  int16_t decodedLeft_[kFrameSamples] = {};
  int16_t decodedRight_[kFrameSamples] = {};
  uint32_t decodedCount_ = 0;
  CResampler* resampler_ = nullptr;  // owned; only for streams not at 44100 Hz
  bool decoding_ = false;            // made by the decoder constructor
  bool drained_ = false;             // the resampler has handed out its last samples
  int16_t resampledLeft_[kBlockSamples] = {};
  int16_t resampledRight_[kBlockSamples] = {};
  uint32_t resampledCount_ = 0;
  std::vector<SWFMovieData::SoundEnvelopePoint> envelope_;
  uint16_t loopsLeft_ = 0;
  bool passDecoded_ = false;  // a frame decoded since the last return to the first frame
  bool passFlushed_ = false;  // the decoder has let out the pass's last frame
  uint32_t outputPosition_ = 0;
  int16_t outputLeft_[kBlockSamples] = {};
  int16_t outputRight_[kBlockSamples] = {};
};
