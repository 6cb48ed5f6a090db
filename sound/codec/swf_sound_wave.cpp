/*
 * Turns an SWF sound's ADPCM or raw PCM data into a WAV file image in memory. WaveImageSize gives
 * the byte count, or 0 for other formats and for ADPCM data too short for its sample count.
 * WriteWaveImage fills a buffer of that size, and BuildWaveImage sizes a vector for it. ADPCM
 * decodes packet by packet through a sink callback, while raw bytes are copied as they are.
 */
#include "sound/codec/swf_sound_wave.h"

#include <algorithm>
#include <cstring>

#include "sound/codec/adpcm_decoder.h"
#include "sound/codec/wave_file_writer.h"
#include "swf/model/sound.h"

uint32_t AdpcmSamplesHeld(const uint8_t* data, uint32_t length, int channels) {
  if (!data || length == 0) return 0;
  channels = channels == 1 ? 1 : 2;
  // The first two bits give a code size of 2 to 5 bits.
  const uint64_t codeSize = (data[0] >> 6) + 2;
  // Each packet starts with a sample and a step index a channel, then a code a sample after the
  // first, as DecodeAdpcmData reads them.
  const uint64_t head = uint64_t(channels) * 22;
  const uint64_t perSample = uint64_t(channels) * codeSize;
  const uint64_t packet = head + (CAdpcmDecoder::kPacketSamples - 1) * perSample;
  // The two code-size bits are not part of any packet.
  const uint64_t bits = uint64_t(length) * 8 - 2;
  const uint64_t whole = bits / packet;
  const uint64_t rest = bits % packet;
  // A short last packet counts its first sample plus whole codes. For example, mono with 4-bit
  // codes and 30 bits left gives 1 + (30 - 22) / 4 = 3 samples.
  const uint64_t samples =
      whole * CAdpcmDecoder::kPacketSamples + (rest >= head ? 1 + (rest - head) / perSample : 0);
  return static_cast<uint32_t>(std::min<uint64_t>(samples, UINT32_MAX));
}

bool DecodeAdpcmData(const uint8_t* data, uint32_t length, uint32_t sampleCount, int channels,
                     const std::function<bool(const int16_t*, uint32_t)>& sink) {
  // With no data, only a request for zero samples succeeds.
  if (!data || length == 0) return sampleCount == 0;
  channels = channels == 1 ? 1 : 2;
  CBitStream reader;
  BitStreamOpen(reader, const_cast<uint8_t*>(data), length);
  const int codeSize = static_cast<int>(BitStreamReadBits(reader, 2)) + 2;
  CAdpcmDecoder decoder(codeSize, channels);
  // A packet's samples at most, and no more than the data is said to hold.
  std::vector<int16_t> block(size_t(std::min(sampleCount, CAdpcmDecoder::kPacketSamples)) * channels);
  const uint64_t totalBits = uint64_t(length) * 8;
  uint32_t remaining = sampleCount;
  while (remaining > 0) {
    const uint32_t n = std::min(remaining, CAdpcmDecoder::kPacketSamples);
    // A packet the data does not hold whole is damage, not silence.
    const uint64_t bits = uint64_t(channels) * (22 + uint64_t(n - 1) * codeSize);
    // The check uses n, so a short last packet needs only the bits of its own samples.
    if (BitStreamBitPosition(reader) + bits > totalBits) return false;
    DecodePacket(reader, block.data(), n, decoder);
    // A sink returning false stops the decode, and the call reports failure.
    if (!sink(block.data(), n)) return false;
    remaining -= n;
  }
  return true;
}

WaveFormatRecord WaveFormatOfSwfSound(uint8_t format, uint8_t rateCode, uint8_t size, uint8_t type) {
  const uint16_t channels = type ? 2 : 1;
  // Stereo when type is nonzero; ADPCM always decodes to 16 bits, while raw data follows the size
  // flag.
  const uint16_t bits = (format == SWFMovieData::kSoundAdpcm || size) ? 16 : 8;
  return MakePcmFormat(channels, SWFMovieData::RateOfCode(rateCode), bits);
}

uint32_t WaveImageSize(uint8_t format, uint8_t type, const uint8_t* data, uint32_t length,
                       uint32_t sampleCount) {
  uint64_t samples = 0;
  const int channels = type ? 2 : 1;
  if (format == SWFMovieData::kSoundAdpcm) {
    // Samples the data does not hold whole make no image: their decode would fail.
    if (sampleCount > AdpcmSamplesHeld(data, length, channels)) return 0;
    samples = uint64_t(sampleCount) * uint64_t(channels) * 2u;
  } else if (format == SWFMovieData::kSoundRaw || format == SWFMovieData::kSoundRawLittleEndian)
    samples = length;
  else
    return 0;
  // The image size must fit in 32 bits with the header.
  if (samples > UINT32_MAX - CWaveFileWriter::kHeaderSize) return 0;
  return static_cast<uint32_t>(CWaveFileWriter::kHeaderSize + samples);
}

bool WriteWaveImage(uint8_t format, uint8_t rateCode, uint8_t size, uint8_t type, const uint8_t* data,
                    uint32_t length, uint32_t sampleCount, uint8_t* image) {
  const uint32_t imageSize = WaveImageSize(format, type, data, length, sampleCount);
  if (imageSize == 0) return false;
  const WaveFormatRecord wave = WaveFormatOfSwfSound(format, rateCode, size, type);
  uint8_t* p = image;
  // The caller's buffer must hold imageSize bytes; samples follow the header.
  uint8_t* samples = p + CWaveFileWriter::kHeaderSize;
  if (format == SWFMovieData::kSoundAdpcm) {
    // Each packet's samples go straight into the image, 16-bit little-endian.
    const bool ok =
        DecodeAdpcmData(data, length, sampleCount, wave.channels, [&](const int16_t* s, uint32_t n) {
          for (size_t i = 0; i < size_t(n) * wave.channels; ++i) {
            const uint16_t v = static_cast<uint16_t>(s[i]);
            *samples++ = static_cast<uint8_t>(v);
            *samples++ = static_cast<uint8_t>(v >> 8);
          }
          return true;
        });
    if (!ok) return false;
  } else if (length) {
    std::memcpy(samples, data, length);
  }
  auto put16 = [&](size_t at, uint16_t v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(p, "RIFF", 4);
  // The RIFF size leaves out its own 8 bytes of tag and length.
  put32(4, imageSize - 8);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  // The format chunk is 18 bytes: the 16 common ones plus the extra-size field.
  put32(16, 18);
  put16(20, wave.formatTag);
  put16(22, wave.channels);
  put32(24, wave.samplesPerSecond);
  put32(28, wave.averageBytesPerSecond);
  put16(32, wave.blockAlign);
  put16(34, wave.bitsPerSample);
  put16(36, wave.extraSize);
  std::memcpy(p + 38, "data", 4);
  // The data chunk holds everything after the header.
  put32(42, imageSize - CWaveFileWriter::kHeaderSize);
  return true;
}

bool BuildWaveImage(uint8_t format, uint8_t rateCode, uint8_t size, uint8_t type, const uint8_t* data,
                    uint32_t length, uint32_t sampleCount, std::vector<uint8_t>& image) {
  // On any failure the vector is left empty.
  image.clear();
  const uint32_t imageSize = WaveImageSize(format, type, data, length, sampleCount);
  if (imageSize == 0) return false;
  image.resize(imageSize);
  if (WriteWaveImage(format, rateCode, size, type, data, length, sampleCount, image.data())) return true;
  image.clear();
  return false;
}
