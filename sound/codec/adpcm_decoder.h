#pragma once
// The decoder of SWF ADPCM sound data: a 2-bit code-size field (code bits - 2), then packets of
// 4096 samples per channel (the last one shorter). Each packet starts, per channel, with a 16-bit
// initial sample and a 6-bit step index; then codes of 2 to 5 bits follow, channels interleaved.
#include <cstdint>

#include "swf/stream/bit_stream.h"

class CAdpcmDecoder {
 public:
  static constexpr uint32_t kPacketSamples = 4096;

  // codeSize 2..5 bits (clamped), channels 1 or 2 (any other value counts as 2).
  CAdpcmDecoder(int codeSize, int channels);

  int GetChannels() const { return channels_; }
  int GetCodeSize() const { return codeSize_; }

  struct Channel {
    int16_t initialSample = 0;
    int32_t step = 0;
    int32_t predicted = 0;
    int32_t stepIndex = 0;
  };
  const Channel& GetChannel(int i) const { return channel_[i]; }

 private:
  friend void DecodePacket(CBitStream& reader, int16_t* output, uint32_t n, CAdpcmDecoder& decoder);

  uint8_t channels_;
  uint8_t codeSize_;
  const int8_t* indexTable_;
  uint32_t signMask_;
  uint32_t firstMagnitudeBit_;
  Channel channel_[2];
};

// Decodes one packet of n (>= 1) samples per channel into interleaved 16-bit output
// (n * channels values).
void DecodePacket(CBitStream& reader, int16_t* output, uint32_t n, CAdpcmDecoder& decoder);
