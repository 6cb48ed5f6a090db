#pragma once
// Sounds made in code for the decoding-graph tests: WAV file images of sines at 8 or 16 bits,
// MP3 streams encoded by LAME here (with or without ID3 tags and a VBR information frame),
// hand-made MPEG frame headers, and a PCM sink for the graphs.
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sound/codec/filter_base.h"
#include "sound/tests/mp3_tag_fixtures.h"

namespace graphtest {

inline void PutLe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutText(std::vector<uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// Interleaved 16-bit sine samples.
inline std::vector<int16_t> SineSamples(double hz, uint32_t rate, uint32_t frames, int channels,
                                        double amplitude) {
  std::vector<int16_t> pcm(size_t(frames) * channels);
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[size_t(i) * channels + c] =
          static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
  return pcm;
}

// A WAV file image: "RIFF", "WAVE", an optional "LIST" chunk, "fmt " and "data".
inline std::vector<uint8_t> MakeWav(const std::vector<uint8_t>& data, uint16_t channels, uint32_t rate,
                                    uint16_t bits, uint16_t formatTag = 1, bool listChunk = false,
                                    uint32_t declaredDataSize = 0) {
  std::vector<uint8_t> out;
  PutText(out, "RIFF");
  PutLe32(out, 0);
  PutText(out, "WAVE");
  if (listChunk) {
    PutText(out, "LIST");
    PutLe32(out, 6);
    PutText(out, "INFOab");
  }
  PutText(out, "fmt ");
  PutLe32(out, 16);
  PutLe16(out, formatTag);
  PutLe16(out, channels);
  PutLe32(out, rate);
  uint32_t blockAlign = formatTag == 1 ? channels * bits / 8 : 1;
  PutLe32(out, formatTag == 1 ? rate * blockAlign : 16000);
  PutLe16(out, blockAlign);
  PutLe16(out, bits);
  PutText(out, "data");
  PutLe32(out, declaredDataSize ? declaredDataSize : uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  uint32_t riffSize = uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &riffSize, 4);
  return out;
}

inline std::vector<uint8_t> SineWav(double hz, uint32_t rate, uint32_t frames, uint16_t channels,
                                    uint16_t bits, double amplitude = 12000) {
  std::vector<int16_t> pcm = SineSamples(hz, rate, frames, channels, amplitude);
  std::vector<uint8_t> data;
  if (bits == 16) {
    data.resize(pcm.size() * 2);
    std::memcpy(data.data(), pcm.data(), data.size());
  } else {
    for (int16_t s : pcm) data.push_back(static_cast<uint8_t>(128 + s / 256));
  }
  return MakeWav(data, channels, rate, bits);
}

struct Mp3Options {
  uint32_t rate = 44100;
  int channels = 2;
  int kbps = 128;
  bool id3 = false;        // an ID3v2 tag in front and an ID3v1 tag at the end
  bool vbrHeader = false;  // a "Xing"/"Info" frame with the frame count
  bool crc = false;        // frames protected by a CRC after the header
};

struct Mp3Stream {
  std::vector<uint8_t> bytes;
  int frames = 0;  // audio frames LAME made (the information frame not counted)
  size_t id3v2Bytes = 0;
};

// A sine encoded by LAME at a constant bit rate.
inline Mp3Stream MakeMp3(double hz, uint32_t frames, const Mp3Options& options, double amplitude = 12000) {
  Mp3Stream stream;
  lame_global_flags* lame = lame_init();
  lame_set_num_channels(lame, options.channels);
  lame_set_in_samplerate(lame, int(options.rate));
  lame_set_out_samplerate(lame, int(options.rate));
  lame_set_brate(lame, options.kbps);
  lame_set_mode(lame, options.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_bWriteVbrTag(lame, options.vbrHeader ? 1 : 0);
  lame_set_quality(lame, 7);
  lame_set_error_protection(lame, options.crc ? 1 : 0);
  if (options.id3) {
    id3tag_init(lame);
    id3tag_add_v2(lame);
    id3tag_set_title(lame, "sine");
  }
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return stream;
  }
  std::vector<int16_t> pcm = SineSamples(hz, options.rate, frames, options.channels, amplitude);
  std::vector<int16_t> left(frames), right(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    left[i] = pcm[size_t(i) * options.channels];
    right[i] = pcm[size_t(i) * options.channels + (options.channels - 1)];
  }
  std::vector<uint8_t> buffer(size_t(1.25 * frames) + 7200 + 65536);
  int n = lame_encode_buffer(lame, left.data(), right.data(), int(frames), buffer.data(), int(buffer.size()));
  if (n >= 0) stream.bytes.assign(buffer.begin(), buffer.begin() + n);
  n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
  if (n > 0) stream.bytes.insert(stream.bytes.end(), buffer.begin(), buffer.begin() + n);
  stream.frames = lame_get_frameNum(lame);
  if (options.id3) stream.id3v2Bytes = lame_get_id3v2_tag(lame, nullptr, 0);
  if (options.vbrHeader) {
    std::vector<uint8_t> tag(4096);
    size_t size = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (size > 0 && stream.id3v2Bytes + size <= stream.bytes.size())
      std::memcpy(stream.bytes.data() + stream.id3v2Bytes, tag.data(), size);
  }
  lame_close(lame);
  return stream;
}

// An MPEG audio frame of zeros behind a header: version id (3 MPEG-1, 2 MPEG-2), layer number,
// bit-rate index, sample-rate index, mono or not.
inline std::vector<uint8_t> MakeFrame(int versionId, int layer, int bitRateIndex, int sampleRateIndex,
                                      bool mono, int frameLength) {
  uint32_t word = 0xFFE00000u | uint32_t(versionId) << 19 | uint32_t(4 - layer) << 17 | 1u << 16 |
                  uint32_t(bitRateIndex) << 12 | uint32_t(sampleRateIndex) << 10 | (mono ? 3u : 1u) << 6;
  std::vector<uint8_t> frame(size_t(frameLength), 0);
  for (int i = 0; i < 4; ++i) frame[i] = uint8_t(word >> (24 - 8 * i));
  return frame;
}

// An ID3v2 tag header announcing size bytes (and a footer when asked), followed by size bytes.
inline std::vector<uint8_t> MakeId3v2(uint32_t size, bool footer) {
  std::vector<uint8_t> tag = {'I', 'D', '3', 3, 0, uint8_t(footer ? 0x10 : 0)};
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(uint8_t((size >> shift) & 0x7F));
  tag.resize(tag.size() + size + (footer ? 10 : 0), 0);
  return tag;
}

// Collects the PCM the decoding graph delivers.
class CPcmSink : public CFilterBase {
 public:
  explicit CPcmSink(int* ok) : CFilterBase(ok) {}
  int Process(SoundBufferRecord& record) override {
    if (!IsOk()) return 0;
    bytes.insert(bytes.end(), record.data, record.data + record.byteCount);
    ++calls;
    return 1;
  }
  std::vector<int16_t> Samples() const {
    std::vector<int16_t> out(bytes.size() / 2);
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }
  std::vector<uint8_t> bytes;
  int calls = 0;
};

// One channel of interleaved samples.
inline std::vector<int16_t> Channel(const std::vector<int16_t>& samples, int channels, int channel) {
  std::vector<int16_t> out;
  for (size_t i = channel; i < samples.size(); i += channels) out.push_back(samples[i]);
  return out;
}

// Frequency by upward zero crossings.
inline double ZeroCrossingHz(const std::vector<int16_t>& samples, uint32_t rate) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : double(crossings - 1) * rate / double(last - first);
}

}  // namespace graphtest
