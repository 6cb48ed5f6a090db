/*
 * Reads MP3 data held in memory through a bit reader and serves two roads. The reader constructor
 * calls Open, which trims an ID3v1 tag, finds and confirms the first audio frame, and leaves the
 * position there for ReadBytes. The decoder constructor takes the frame spans found by the stream
 * parser, and DecodeBlock feeds them one by one to the hip decoder through Decode. It flushes the
 * last frame at each pass end, replays while loops remain, resamples to 44100 Hz when needed and
 * scales by the envelope into the output buffers. Every header parse seeks, reads bits and seeks
 * back, so SeekTo must drop held bits each time.
 */
#include "sound/codec/mp3_frame_decoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/codec/mpeg_audio_header.h"
#include "sound/graph/audio_stream_parser.h"
#include "sound/graph/memory_source_chain.h"
#include "swf/model/sound.h"

namespace {

// Mode 3 is single channel; every other mode decodes to two channels, so mono streams report 1 and
// all others 2.
uint32_t ChannelsOf(const Mp3FrameHeader& h) {
  return h.mode == 3 ? 1 : 2;
}

}  // namespace

CMP3FrameDecoder::CMP3FrameDecoder() = default;

CMP3FrameDecoder::CMP3FrameDecoder(const uint8_t* data, uint64_t length, bool* found)
    : data_(data), dataLength_(data ? length : 0) {
  const bool opened = Open();
  if (found) *found = opened;
}

CMP3FrameDecoder::CMP3FrameDecoder(const SWFMovieData::CSound& sound, const SWFMovieData::SoundInfo* info,
                                   uint32_t last, bool* ok) {
  // ok turns true only after the last check passes, so every early return below reports failure.
  if (ok) *ok = false;
  if (!sound.data || sound.length == 0) return;
  data_ = sound.data;
  dataLength_ = sound.length;
  // The frames decoded are those the stream parser's walk takes, as on every other road that
  // decodes the data: junk between frames loses none, and frames that change format are refused.
  MpegStreamInMemory stream;
  // Each span gives a frame's offset and length; an empty walk leaves nothing to decode.
  if (ReadMpegStreamInMemory(data_, int64_t(dataLength_), &stream) != S_OK || stream.frames.empty()) return;
  frames_ = std::move(stream.frames);
  // Unlike Open, no ID3v1 tag is trimmed here: the walk already decides where the frames are.
  audioEnd_ = dataLength_;
  firstFrame_ = uint64_t(frames_.front().offset);
  SeekTo(firstFrame_);
  if (!ReadHeaderFields(streamHeader_)) return;
  found_ = 1;
  sampleRate_ = streamHeader_.sampleRate;
  channels_ = ChannelsOf(streamHeader_);
  bitRate_ = streamHeader_.bitRate;
  SeekTo(firstFrame_);
  loopsLeft_ = 0;
  if (info) {
    envelope_ = info->envelope;
    // Without info the count stays 0; DecodeBlock replays only while loopsLeft_ exceeds 1, so 0
    // and 1 both play once.
    loopsLeft_ = info->loopCount;
  }
  outputPosition_ = 0;
  decoding_ = true;
  if (InitDecoderState(&state_) != 0) return;
  // A resampler exists only for other rates, for example 22050 to 44100 Hz; at 44100 Hz the
  // decoded samples pass through unchanged.
  if (sampleRate_ != 44100) {
    resampler_ = new CResampler;
    if (!resampler_->Setup(sampleRate_, 44100)) return;
  }
  if (streamHeader_.layer != 3) return;
  // With available and consumed both 0, the first DecodeBlock call makes a new block at once.
  next = nullptr;
  lastFrame = last;
  finished = 0;
  available = 0;
  consumed = 0;
  if (ok) *ok = true;
}

// The decoder state and the resampler are owned here and released once.
CMP3FrameDecoder::~CMP3FrameDecoder() {
  envelope_.clear();
  ExitDecoderState(&state_);
  delete resampler_;
}

// Bits come out most significant first: whole bytes are shifted in on the right until count bits
// are held. For example, bytes FF FB and an 11-bit read load 0xFFFB (16 bits) and yield 0xFFFB >>
// 5 = 0x7FF, keeping 5 bits. With peek the bits stay held, so the next read returns them again.
uint64_t CMP3FrameDecoder::ReadBits(int count, bool peek) {
  if (count < 1 || count > 64) return 0;
  // At most 7 leftover bits plus 64 requested fit in the 128-bit buffer.
  while (bitCount_ < count) {
    if (bytePosition_ >= dataLength_) return 0;
    bitBuffer_ = (bitBuffer_ << 8) | data_[bytePosition_++];
    bitCount_ += 8;
  }
  // The mask is built in 128 bits so that a 64-bit read does not shift a 64-bit one by its full
  // width.
  const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << count) - 1;
  const uint64_t value = static_cast<uint64_t>((bitBuffer_ >> (bitCount_ - count)) & mask);
  if (!peek) bitCount_ -= count;
  return value;
}

void CMP3FrameDecoder::SeekTo(uint64_t offset) {
  // Held bits are dropped, so the next read starts on the byte at offset; an offset past the data
  // clamps to its end.
  bytePosition_ = std::min(offset, dataLength_);
  bitBuffer_ = 0;
  bitCount_ = 0;
}

uint64_t CMP3FrameDecoder::ReadBytes(uint8_t* destination, uint64_t count) {
  // Realigns to the first byte not wholly read. The copy then stops at audioEnd_, so a trimmed
  // ID3v1 tag is never copied; the result is 0 at or past that end.
  SeekTo(GetBytePosition());
  const uint64_t position = bytePosition_;
  const uint64_t n = position < audioEnd_ ? std::min(count, audioEnd_ - position) : 0;
  if (n) std::memcpy(destination, data_ + position, n);
  bytePosition_ += n;
  return n;
}

// All thirteen fields are read before any check, so the position always moves on 32 bits. The
// checks refuse a bad sync, reserved version 1, reserved layer bits 0, sample-rate index 3,
// bit-rate index 15 and emphasis 2.
bool CMP3FrameDecoder::ReadHeaderFields(Mp3FrameHeader& h) {
  h.sync = static_cast<uint16_t>(ReadBits(11, false));
  h.version = static_cast<uint16_t>(ReadBits(2, false));
  const uint16_t layerBits = static_cast<uint16_t>(ReadBits(2, false));
  h.protection = static_cast<uint16_t>(ReadBits(1, false));
  h.bitRateIndex = static_cast<uint16_t>(ReadBits(4, false));
  h.sampleRateIndex = static_cast<uint16_t>(ReadBits(2, false));
  h.padding = static_cast<uint16_t>(ReadBits(1, false));
  h.privateBit = static_cast<uint16_t>(ReadBits(1, false));
  h.mode = static_cast<uint16_t>(ReadBits(2, false));
  h.modeExtension = static_cast<uint16_t>(ReadBits(2, false));
  h.copyright = static_cast<uint16_t>(ReadBits(1, false));
  h.original = static_cast<uint16_t>(ReadBits(1, false));
  h.emphasis = static_cast<uint16_t>(ReadBits(2, false));
  if (h.sync != 0x7FF || h.version == 1 || layerBits == 0 || h.sampleRateIndex == 3 || h.bitRateIndex == 15 ||
      h.emphasis == 2)
    return false;
  h.layer = static_cast<uint16_t>(4 - layerBits);
  const uint32_t kbps = static_cast<uint32_t>(MpegBitRateKbps(h.version, h.layer, h.bitRateIndex));
  // Bit-rate index 0 (free format) has no table rate, so it is refused: its frame length cannot be
  // computed.
  if (kbps == 0) return false;
  h.bitRate = kbps * 1000;
  h.bytesPerSecond = h.bitRate / 8;
  h.sampleRate = static_cast<uint32_t>(MpegSampleRate(h.version, h.sampleRateIndex));
  // For example, MPEG-1 Layer III at 128000 bps and 44100 Hz with no padding gives 144 * 128000 /
  // 44100 = 417 bytes.
  h.frameLength = static_cast<uint32_t>(MpegFrameLength(h.version, h.layer, static_cast<int>(h.bitRate),
                                                        static_cast<int>(h.sampleRate), h.padding));
  h.samplesPerFrame = static_cast<uint32_t>(MpegSamplesPerFrame(h.version, h.layer));
  return true;
}

// Slides one byte at a time from the current position, peeking for 11 sync bits. Only the first
// sync found is parsed: if its fields fail, the scan does not go on. It fails when fewer than four
// bytes remain.
bool CMP3FrameDecoder::ParseFrameHeader(Mp3FrameHeader& header, uint64_t searchLimit) {
  header = Mp3FrameHeader{};
  const uint64_t start = GetBytePosition();
  for (uint64_t offset = 0; offset + 4 <= searchLimit; ++offset) {
    if (start + offset + 4 > dataLength_) return false;
    SeekTo(start + offset);
    if (ReadBits(11, true) == 0x7FF) return ReadHeaderFields(header);
  }
  return false;
}

bool CMP3FrameDecoder::ParseHeaderWord(Mp3FrameHeader& header, uint32_t word) {
  // word was already consumed by ReadWord, so the position is four bytes past its start; stepping
  // back lets ReadHeaderFields fill the derived values.
  if (!IsPlausibleHeader(word)) return false;
  const uint64_t position = GetBytePosition();
  if (position < 4) return false;
  SeekTo(position - 4);
  header = Mp3FrameHeader{};
  return ReadHeaderFields(header);
}

bool CMP3FrameDecoder::ReadWord(uint32_t& word) {
  const uint64_t position = GetBytePosition();
  // At least five bytes must remain before audioEnd_, one more than the word.
  if (position >= audioEnd_ || audioEnd_ - position < 5) return false;
  word = static_cast<uint32_t>(ReadBits(32, false));
  return true;
}

// Called with word holding the tag's three letters and its major version, and the position just
// after it. A 0xFF version or revision is refused. The four size bytes carry 7 bits each: 00 00 02
// 01 gives (2 << 7) | 1 = 257. The size counts past the 10 bytes read here, and flag 0x10 adds a
// 10-byte footer.
int CMP3FrameDecoder::GetId3v2Size(uint32_t word) {
  const uint64_t position = GetBytePosition();
  if (position >= audioEnd_ || audioEnd_ - position < 6 || (word & 0xFF) == 0xFF) return -1;
  if (ReadBits(8, true) == 0xFF) return -1;
  ReadBits(8, false);  // revision
  const uint32_t flags = static_cast<uint32_t>(ReadBits(8, false));
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t byte = static_cast<uint32_t>(ReadBits(8, false));
    if (byte & 0x80) {
      // A size byte with its top bit set is refused, and the position returns to just after the
      // word.
      SeekTo(position);
      return -1;
    }
    size = (size << 7) | byte;
  }
  return static_cast<int>(size + ((flags & 0x10) ? 10 : 0));
}

// Called four bytes past a Layer III candidate. It reparses at the frame start, and the match must
// begin exactly there. On a marker match it leaves the position at the next frame; otherwise it
// clears vbrHeader_ and returns to four bytes past the start. streamHeader_ is overwritten either
// way.
bool CMP3FrameDecoder::SkipVbrHeaderFrame() {
  const uint64_t frameStart = GetBytePosition() - 4;
  SeekTo(frameStart);
  if (ParseFrameHeader(streamHeader_, 512) && GetBytePosition() == frameStart + 4) {
    const Mp3FrameHeader& h = streamHeader_;
    const bool mono = h.mode == 3;
    // The marker follows the side information: 17 or 32 bytes for MPEG-1 and 9 or 17 for MPEG-2
    // and 2.5, mono first. The second marker sits at a fixed 36 bytes.
    const uint32_t sideInfo = h.version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    SeekTo(frameStart + 4 + sideInfo);
    const uint64_t xing = ReadBits(32, false);
    SeekTo(frameStart + 36);
    const uint64_t vbri = ReadBits(32, false);
    if (xing == 0x58696E67 || xing == 0x496E666F || vbri == 0x56425249) {
      SeekTo(frameStart + h.frameLength);
      return true;
    }
  }
  vbrHeader_ = 0;
  SeekTo(frameStart + 4);
  return false;
}

// Reads a word at a time. Free-format words and ID3v2 tags are passed over, and other bytes are
// slid past one at a time. A Layer III candidate is checked once for a VBR header frame. A
// candidate counts only when the next frame repeats its fixed bits or it ends exactly at the audio
// end.
bool CMP3FrameDecoder::FindFirstFrame() {
  Mp3FrameHeader candidate;
  for (;;) {
    uint32_t word = 0;
    if (!ReadWord(word)) return false;
    // No first frame may start past 64 KiB into the data.
    if (GetBytePosition() > kSearchLimit) return false;
    uint64_t start = GetBytePosition() - 4;
    if (!IsPlausibleHeader(word)) {
      if (IsFreeFormatMpegHeaderWord(word)) continue;  // passed over as a whole
      if ((word >> 8) == 0x494433) {                   // "ID3"
        const int size = GetId3v2Size(word);
        // A size of 0 or -1 resumes right after what GetId3v2Size read.
        if (size >= 1) SeekTo(GetBytePosition() + uint64_t(size));
        continue;
      }
      bool accepted = false;
      for (uint32_t tries = 0; tries < kSearchLimit && !accepted; ++tries) {
        // ReadWord moved four bytes, so stepping back three moves the window one byte: a word read
        // at 10..13 is followed by 11..14.
        SeekTo(GetBytePosition() - 3);
        if (!ReadWord(word)) return false;
        if (GetBytePosition() > kSearchLimit) return false;
        if (IsPlausibleHeader(word) && ParseHeaderWord(candidate, word)) accepted = true;
      }
      if (!accepted) return false;
      start = GetBytePosition() - 4;
    } else if (!ParseHeaderWord(candidate, word)) {
      // A plausible word can still fail its fields, for instance reserved version bits 1, which
      // IsPlausibleHeader does not check; the search moves on one byte.
      SeekTo(start + 1);
      continue;
    }
    // vbrHeader_ stays set once a VBR header frame is skipped, so later candidates are not checked
    // for one.
    if (!vbrHeader_ && candidate.layer == 3) {
      SeekTo(start + 4);
      if (SkipVbrHeaderFrame()) {
        vbrHeader_ = 1;
        firstFrame_ = GetBytePosition();
        continue;
      }
    }
    // Confirmed by the frame that follows; a frame that ends exactly at the audio end stands alone.
    const uint64_t nextFrame = start + candidate.frameLength;
    // A frame running past the audio end ends the search instead of sliding on.
    if (nextFrame > audioEnd_) return false;
    bool confirmed = nextFrame == audioEnd_;
    if (!confirmed && nextFrame + 4 <= audioEnd_) {
      SeekTo(nextFrame);
      const uint32_t nextWord = static_cast<uint32_t>(ReadBits(32, false));
      // The fixed bits cover sync, version, layer and sample-rate index: a 44100 Hz frame followed
      // by a 48000 Hz header is not confirmed.
      confirmed =
          IsPlausibleHeader(nextWord) && (nextWord & kMpegFixedHeaderBits) == (word & kMpegFixedHeaderBits);
    }
    if (!confirmed) {
      SeekTo(start + 1);
      continue;
    }
    streamHeader_ = candidate;
    found_ = 1;
    firstFrame_ = start;
    SeekTo(start);
    if (!vbrHeader_) {
      ParseFrameHeader(streamHeader_, 512);
      SeekTo(firstFrame_);
    }
    return true;
  }
}

bool CMP3FrameDecoder::Open() {
  // The tag needs 129 bytes or more, leaving at least one byte of audio before its 128.
  if (!data_ || dataLength_ == 0) return false;
  audioEnd_ = dataLength_;
  if (dataLength_ >= 129 && std::memcmp(data_ + dataLength_ - 128, "TAG", 3) == 0) audioEnd_ -= 128;
  SeekTo(0);
  vbrHeader_ = 0;
  if (!FindFirstFrame()) return false;
  sampleRate_ = streamHeader_.sampleRate;
  channels_ = ChannelsOf(streamHeader_);
  bitRate_ = streamHeader_.bitRate;
  // The reader's position is left at the first frame, where ReadBytes copies from.
  SeekTo(firstFrame_);
  return true;
}

// For example, at 44100 Hz with 1152-sample frames the limit is 1152, one frame. At 22050 Hz with
// 576-sample frames, 4608 * 22050 / 44100 = 2304, capped to 1152, which is two frames. At 8000 Hz,
// 835 rounds down to one 576-sample frame; the outer max keeps at least one frame.
uint32_t CMP3FrameDecoder::DecodeLimit() const {
  // As many whole frames as make at most one block at 44100 Hz, and at most 1152 samples.
  const uint32_t perFrame = std::max<uint32_t>(streamHeader_.samplesPerFrame, 1);
  const uint64_t limit = std::min<uint64_t>(kFrameSamples, uint64_t(kBlockSamples) * sampleRate_ / 44100);
  return std::max<uint32_t>(perFrame, static_cast<uint32_t>(limit / perFrame * perFrame));
}

// The scratch arrays are per thread and hold a block. A returned count below 1 (nothing out yet,
// or an error) is refused. So is a count that differs from the stream's frame size or would
// overflow the 1152-sample decoded arrays; those samples are dropped.
bool CMP3FrameDecoder::Decode(const uint8_t* bytes, uint64_t n, uint32_t samplesPerFrame) {
  static thread_local short pcmLeft[kBlockSamples];
  static thread_local short pcmRight[kBlockSamples];
  mp3data_struct headerData;
  std::memset(&headerData, 0, sizeof headerData);
  const int decoded =
      hip_decode1_headers(state_.hip, const_cast<uint8_t*>(bytes), size_t(n), pcmLeft, pcmRight, &headerData);
  // Only whole frames of the stream's size are taken.
  if (decoded < 1 || uint32_t(decoded) != samplesPerFrame ||
      decodedCount_ + uint32_t(decoded) > kFrameSamples)
    return false;
  std::memcpy(decodedLeft_ + decodedCount_, pcmLeft, size_t(decoded) * sizeof(int16_t));
  // For mono both channels carry the left samples.
  std::memcpy(decodedRight_ + decodedCount_, channels_ == 1 ? pcmLeft : pcmRight,
              size_t(decoded) * sizeof(int16_t));
  decodedCount_ += uint32_t(decoded);
  return true;
}

int CMP3FrameDecoder::DecodeBlock() {
  if (!decoding_) return 0;
  // available above consumed means the mixer has not finished the current block.
  if (available > consumed) return 1;
  // Zeroing leaves silence wherever a block is shorter than its arrays.
  std::memset(decodedLeft_, 0, sizeof decodedLeft_);
  std::memset(decodedRight_, 0, sizeof decodedRight_);
  std::memset(resampledLeft_, 0, sizeof resampledLeft_);
  std::memset(resampledRight_, 0, sizeof resampledRight_);
  std::memset(outputLeft_, 0, sizeof outputLeft_);
  std::memset(outputRight_, 0, sizeof outputRight_);
  available = consumed = 0;
  decodedCount_ = 0;
  // A stream below 11025 Hz converts to more than a block holds: whole frames the resampler kept
  // go out before more is decoded, so what it keeps stays below a block and a frame.
  if (resampler_ && resampler_->GetPending() >= kFrameSamples) return TakeResampled();
  const uint32_t limit = DecodeLimit();
  std::vector<uint8_t> frame;
  while (decodedCount_ < limit) {
    // Each span's header is reread for its sample count; a span whose header fails is skipped.
    if (nextFrame_ < frames_.size()) {
      const MpegFrameSpan& span = frames_[nextFrame_++];
      Mp3FrameHeader h;
      SeekTo(uint64_t(span.offset));
      if (!ReadHeaderFields(h)) continue;
      SeekTo(uint64_t(span.offset));
      frame.resize(size_t(span.length));
      const uint64_t got = ReadBytes(frame.data(), uint64_t(span.length));
      if (Decode(frame.data(), got, h.samplesPerFrame)) passDecoded_ = true;
      continue;
    }
    // The end of the data. The decoder holds the last frame until it sees the start of another:
    // the stream's first header lets it out. A last frame cut off by the end of the data goes in
    // first: what it holds of its samples comes out with the flush. A header whose claim the data
    // holds whole was not taken by the walk: it is junk, not a cut frame.
    if (!passFlushed_) {
      passFlushed_ = true;
      // end is the byte just after the last frame the walk took.
      const uint64_t end = uint64_t(frames_.back().offset + frames_.back().length);
      Mp3FrameHeader cut;
      SeekTo(end);
      // A header of the same channels, rate and layer whose claimed length runs past the audio end
      // is a cut frame, and all bytes left go in. For example, the walk ends at 10000 in 10200
      // bytes, and a header there claims 417 bytes: 10417 > 10200, so the 200 bytes are fed.
      if (end + 4 <= dataLength_ && ReadHeaderFields(cut) && ChannelsOf(cut) == channels_ &&
          cut.sampleRate == sampleRate_ && cut.layer == streamHeader_.layer &&
          end + cut.frameLength > audioEnd_ && Decode(data_ + end, dataLength_ - end, cut.samplesPerFrame))
        passDecoded_ = true;
      if (Decode(data_ + firstFrame_, 4, streamHeader_.samplesPerFrame)) passDecoded_ = true;
      continue;
    }
    // Play again while loops remain (unless a whole pass decoded nothing), with a fresh decoder
    // state; else hand out what this block holds.
    if (loopsLeft_ > 1 && passDecoded_) {
      nextFrame_ = 0;
      --loopsLeft_;
      passDecoded_ = false;
      passFlushed_ = false;
      // A failing state ends the sound.
      if (InitDecoderState(&state_) != 0) return 0;
      continue;
    }
    // Nothing decoded at the end: what the resampler still holds, or 0.
    if (decodedCount_ == 0) return DrainResampler();
    // Samples decoded this call still go out; the next call reaches the drain.
    break;
  }
  if (!resampler_) {
    std::memcpy(resampledLeft_, decodedLeft_, decodedCount_ * sizeof(int16_t));
    std::memcpy(resampledRight_, decodedRight_, decodedCount_ * sizeof(int16_t));
    resampledCount_ = decodedCount_;
  } else {
    // Output is capped at four times the input and at a block. For example, 576 samples at 22050
    // Hz give about 1152.
    const int n = ResamplePcm(resampler_, resampledLeft_, resampledRight_, decodedLeft_, decodedRight_,
                              decodedCount_, std::min(kBlockSamples, 4 * decodedCount_));
    if (n < 0) return -1;
    // The filter's delay can swallow a whole block of a low rate (576 samples at 8000 Hz): the
    // sound goes on with the next frames, it has not ended.
    if (n == 0 && decodedCount_ > 0) return DecodeBlock();
    resampledCount_ = static_cast<uint32_t>(n);
  }
  available = static_cast<int32_t>(std::min(resampledCount_, 4 * decodedCount_));
  ApplyEnvelope();
  // outputPosition_ counts 44100 Hz samples handed out and is the envelope's time axis.
  outputPosition_ += static_cast<uint32_t>(available);
  consumed = 0;
  return available;
}

int CMP3FrameDecoder::DrainResampler() {
  // What the resampler still holds ends the sound, padded to whole frames.
  if (!resampler_ || drained_) return 0;
  const int n = ResampleFlush(resampler_, resampledLeft_, resampledRight_, kBlockSamples);
  if (n < 0) return -1;
  // Once nothing is pending, later calls return 0 and the sound ends.
  if (resampler_->GetPending() == 0) drained_ = true;
  return HandOutResampled(n);
}

int CMP3FrameDecoder::TakeResampled() {
  // No new input: only samples already converted come out, up to a block.
  const int n = ResamplePcm(resampler_, resampledLeft_, resampledRight_, nullptr, nullptr, 0, kBlockSamples);
  if (n < 0) return -1;
  return HandOutResampled(n);
}

int CMP3FrameDecoder::HandOutResampled(int n) {
  // No samples leaves the block empty and ends the sound.
  if (n == 0) return 0;
  resampledCount_ = static_cast<uint32_t>(n);
  available = n;
  ApplyEnvelope();
  outputPosition_ += static_cast<uint32_t>(available);
  consumed = 0;
  return available;
}

// Levels are scaled so that 32768 passes a sample unchanged. A position before the first point
// takes its level, one after the last takes the last point's level, and between points the level
// is linear. For example, points at 0 with level 0 and at 44100 with level 32768 give 16384 at
// 22050, so a sample of 1000 becomes 500.
void CMP3FrameDecoder::ApplyEnvelope() {
  const size_t count = static_cast<size_t>(available);
  if (envelope_.empty()) {
    std::memcpy(outputLeft_, resampledLeft_, count * sizeof(int16_t));
    std::memcpy(outputRight_, resampledRight_, count * sizeof(int16_t));
    return;
  }
  const auto& points = envelope_;
  const size_t last = points.size() - 1;
  size_t lo = 0;
  size_t hi = 0;
  bool inPair = false;
  // Negative levels count as 0; the product truncates toward zero and clamps to 16 bits.
  auto scale = [](int16_t sample, double level) {
    if (level < 0) level = 0;
    const double v = std::trunc(double(sample) * level / 32768.0);
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
  };
  for (size_t i = 0; i < count; ++i) {
    const uint64_t p = uint64_t(outputPosition_) + i;
    double left;
    double right;
    if (p <= points[0].position) {
      left = points[0].leftLevel;
      right = points[0].rightLevel;
    } else if (p >= points[last].position) {
      left = points[last].leftLevel;
      right = points[last].rightLevel;
    } else {
      // The pair is kept across samples; the search runs only when p leaves it. With ascending
      // positions it ends with points[lo] <= p < points[hi] and hi = lo + 1.
      if (!inPair || p < points[lo].position || p >= points[hi].position) {
        lo = 0;
        hi = last;
        while (lo + 1 < hi) {
          const size_t mid = (lo + hi) / 2;
          if (p < points[mid].position)
            hi = mid;
          else
            lo = mid;
        }
        inPair = true;
      }
      const double span = double(points[hi].position) - double(points[lo].position);
      // Two points at one position give no span, and the later one's level applies.
      if (span <= 0) {
        left = points[hi].leftLevel;
        right = points[hi].rightLevel;
      } else {
        const double t = (double(p) - double(points[lo].position)) / span;
        left = points[lo].leftLevel + t * (double(points[hi].leftLevel) - points[lo].leftLevel);
        right = points[lo].rightLevel + t * (double(points[hi].rightLevel) - points[lo].rightLevel);
      }
    }
    outputLeft_[i] = scale(resampledLeft_[i], left);
    outputRight_[i] = scale(resampledRight_[i], right);
  }
}
