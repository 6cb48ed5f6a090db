/*
 * Manages the lifetime of LAME's hip decoder and a two-channel libsoxr converter. InitDecoderState
 * replaces any decoder the state already holds and silences its messages. For resampling, Setup
 * must succeed first. ResamplePcm then appends converted interleaved floats to pending_, and
 * ResampleFlush drains the filter and pads to a whole frame. Both end in TakeFrames, which turns
 * whole frames into 16-bit left and right samples, advances taken_ and compacts the buffer.
 */
#include "sound/codec/mp3_decoder_state.h"

#include <lame/lame.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace {

void Quiet(const char*, va_list) {}

}  // namespace

int InitDecoderState(MP3DecoderState* state) {
  if (!state) return -1;
  // Calling it again on a live state frees the old decoder first, so the state never leaks one.
  if (state->hip) hip_decode_exit(state->hip);
  state->hip = hip_decode_init();
  if (!state->hip) return -1;
  // Damaged frames are expected input here; the decoder's own complaints go nowhere.
  hip_set_errorf(state->hip, Quiet);
  hip_set_debugf(state->hip, Quiet);
  hip_set_msgf(state->hip, Quiet);
  return 0;
}

int ExitDecoderState(MP3DecoderState* state) {
  if (state && state->hip) {
    hip_decode_exit(state->hip);
    state->hip = nullptr;
  }
  return 0;
}

CResampler::~CResampler() {
  if (soxr_) soxr_delete(soxr_);
}

bool CResampler::Setup(uint32_t inRate, uint32_t outRate) {
  if (soxr_) soxr_delete(soxr_);
  soxr_ = nullptr;
  pending_.clear();
  taken_ = 0;
  // A rate of 0 leaves the resampler unset, so ResamplePcm and ResampleFlush answer -3 until a
  // later Setup succeeds.
  if (inRate == 0 || outRate == 0) return false;
  soxr_error_t error = nullptr;
  // Input arrives as two separate int16 channel arrays; output is interleaved float, which is the
  // layout pending_ holds.
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_S, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_ = soxr_create(inRate, outRate, 2, &error, &io, &quality, nullptr);
  // Either signal counts as failure; nothing from a half-made converter is kept.
  if (error || !soxr_) {
    if (soxr_) soxr_delete(soxr_);
    soxr_ = nullptr;
    return false;
  }
  inRate_ = inRate;
  outRate_ = outRate;
  return true;
}

double CResampler::GetDelay() const {
  return soxr_ ? soxr_delay(soxr_) : 0;
}

namespace {

// For example, 0.5 gives 16384, and 1.0 gives 32768, which is clamped to 32767.
int16_t ToSample(float v) {
  // Truncated toward zero, limited to 16 bits.
  const float scaled = std::trunc(v * 32768.0f);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

// Declared ahead because both resampling functions end with it.
int TakeFrames(CResampler* resampler, int16_t* outLeft, int16_t* outRight, uint32_t capacity);

int ResamplePcm(CResampler* resampler, int16_t* outLeft, int16_t* outRight, const int16_t* inLeft,
                const int16_t* inRight, uint32_t n, uint32_t capacity) {
  if (!resampler || !resampler->soxr_) return -3;
  if (n > 0) {
    if (!inLeft || !inRight) return -2;
    std::vector<float>& pending = resampler->pending_;
    const double ratio = double(resampler->outRate_) / resampler->inRate_;
    // Output room per channel for one soxr_process call. For n 1152 going from 22050 to 44100 the
    // ratio is 2, giving 2304 + 64 = 2368 samples.
    const size_t room = size_t(std::ceil(n * ratio) + 64);
    size_t consumed = 0;
    while (consumed < n) {
      const void* at[2] = {inLeft + consumed, inRight + consumed};
      const size_t filled = pending.size();
      // Two floats per output sample, since the output is interleaved.
      pending.resize(filled + room * 2);
      size_t inDone = 0;
      size_t outDone = 0;
      const soxr_error_t error =
          soxr_process(resampler->soxr_, at, n - consumed, &inDone, pending.data() + filled, room, &outDone);
      // Trims the buffer back to what soxr actually wrote, or to nothing new on error.
      pending.resize(filled + (error ? 0 : outDone * 2));
      if (error) return -2;
      consumed += inDone;
      if (inDone == 0 && outDone == 0) return -2;  // no progress: the converter is stuck
    }
  }
  // Runs even when n is 0, so a call with no input still hands out frames already pending.
  return TakeFrames(resampler, outLeft, outRight, capacity);
}

int ResampleFlush(CResampler* resampler, int16_t* outLeft, int16_t* outRight, uint32_t capacity) {
  if (!resampler || !resampler->soxr_) return -3;
  std::vector<float>& pending = resampler->pending_;
  constexpr size_t kRoom = 8192;
  for (;;) {
    const size_t filled = pending.size();
    pending.resize(filled + kRoom * 2);
    size_t outDone = 0;
    const soxr_error_t error =
        soxr_process(resampler->soxr_, nullptr, 0, nullptr, pending.data() + filled, kRoom, &outDone);
    pending.resize(filled + (error ? 0 : outDone * 2));
    if (error) return -2;
    if (outDone == 0) break;
  }
  const size_t frame = CResampler::kFrameSize;
  // For example, 1000 pending samples leave a partial of 1000, so 152 silent samples per channel
  // are added to complete a 1152-sample frame.
  if (const size_t partial = resampler->GetPending() % frame)
    pending.resize(pending.size() + (frame - partial) * 2, 0.0f);
  return TakeFrames(resampler, outLeft, outRight, capacity);
}

int TakeFrames(CResampler* resampler, int16_t* outLeft, int16_t* outRight, uint32_t capacity) {
  const uint32_t frame = CResampler::kFrameSize;
  // Only whole frames within capacity go out. For example, 3000 pending with capacity 2400 gives
  // 2400 / 1152 = 2 frames, which is 2304 samples.
  const uint32_t frames = std::min(resampler->GetPending(), capacity) / frame;
  const size_t samples = size_t(frames) * frame;
  if (samples && (!outLeft || !outRight)) return -2;
  std::vector<float>& pending = resampler->pending_;
  const float* from = pending.data() + resampler->taken_ * 2;
  for (size_t i = 0; i < samples; ++i) {
    outLeft[i] = ToSample(from[2 * i]);
    outRight[i] = ToSample(from[2 * i + 1]);
  }
  resampler->taken_ += samples;
  // Drop what was handed out once it outweighs what is left: each sample moves at most once.
  if (resampler->taken_ * 2 >= pending.size() / 2) {
    pending.erase(pending.begin(), pending.begin() + ptrdiff_t(resampler->taken_ * 2));
    resampler->taken_ = 0;
  }
  return static_cast<int>(samples);
}
