#pragma once
// What the MP3 frame decoder needs beside LAME's public encoder interface: a decoder state held
// inside the caller's object (a wrapper of LAME's hip decoder), and a sample-rate converter on its
// own (over libsoxr) that hands out whole frames of 1152 samples.
#include <cstddef>
#include <cstdint>
#include <vector>

struct hip_global_struct;
struct soxr;

// The per-stream state of LAME's MP3 decoder, embedded in its user.
struct MP3DecoderState {
  hip_global_struct* hip = nullptr;
};

// Prepares the state for a new stream; 0, or -1 when the decoder cannot be created. Release it with
// ExitDecoderState.
int InitDecoderState(MP3DecoderState* state);
// Frees what the state holds (not the state itself); 0.
int ExitDecoderState(MP3DecoderState* state);

// Converts two channels of 16-bit PCM from an input rate to an output rate. Output is handed out in
// whole frames; samples that do not yet fill a frame (or that the caller had no room for) are kept
// for the next call, and the filter's history carries over from call to call. Handing samples out
// costs what is handed out, never what stays behind.
class CResampler {
 public:
  static constexpr uint32_t kFrameSize = 1152;

  CResampler() = default;
  CResampler(const CResampler&) = delete;
  CResampler& operator=(const CResampler&) = delete;
  ~CResampler();

  // true when the converter could be made for the rates.
  bool Setup(uint32_t inRate, uint32_t outRate);
  bool IsSetUp() const { return soxr_ != nullptr; }
  uint32_t GetInRate() const { return inRate_; }
  uint32_t GetOutRate() const { return outRate_; }
  // Samples per channel converted but not handed out yet.
  uint32_t GetPending() const { return static_cast<uint32_t>(pending_.size() / 2 - taken_); }
  // Output samples per channel still inside the filter (its delay).
  double GetDelay() const;

 private:
  friend int ResamplePcm(CResampler*, int16_t*, int16_t*, const int16_t*, const int16_t*, uint32_t, uint32_t);
  friend int ResampleFlush(CResampler*, int16_t*, int16_t*, uint32_t);
  friend int TakeFrames(CResampler*, int16_t*, int16_t*, uint32_t);
  soxr* soxr_ = nullptr;
  uint32_t inRate_ = 0;
  uint32_t outRate_ = 0;
  // Converted samples, interleaved left, right; the first taken_ per channel were handed out
  // already and are dropped once they are the larger part of the buffer.
  std::vector<float> pending_;
  size_t taken_ = 0;
};

// Converts n samples per channel (inRight may equal inLeft; n 0 converts nothing) and writes whole
// frames of kFrameSize samples to the outputs, at most capacity samples per channel; answers the samples per
// channel written (a multiple of kFrameSize), -2 when the conversion fails, -3 when the resampler
// is missing or not set up.
int ResamplePcm(CResampler* resampler, int16_t* outLeft, int16_t* outRight, const int16_t* inLeft,
                const int16_t* inRight, uint32_t n, uint32_t capacity);
// Ends the input: drains the filter, pads the last partial frame with silence and writes whole
// frames as ResamplePcm does (call again while it answers capacity). Results as ResamplePcm.
int ResampleFlush(CResampler* resampler, int16_t* outLeft, int16_t* outRight, uint32_t capacity);
