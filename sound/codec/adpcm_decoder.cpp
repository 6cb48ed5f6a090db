/*
 * Decodes ADPCM packets. The constructor picks, from the code size, the index-adjustment table,
 * the sign mask and the top magnitude bit. DecodePacket reads each channel's header, then one code
 * per channel per sample, and keeps the prediction, step and step index in the decoder's Channel
 * records. Every packet header overwrites all four Channel fields, so no state carries from one
 * packet into the next; the reader must sit at a packet start.
 */
#include "sound/codec/adpcm_decoder.h"

#include <algorithm>

namespace {

const int32_t kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole code, sign bit included.
const int8_t kIndex2[4] = {-1, 2, -1, 2};
const int8_t kIndex3[8] = {-1, -1, 2, 4, -1, -1, 2, 4};
const int8_t kIndex4[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int8_t kIndex5[32] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16,
                            -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};

}  // namespace

CAdpcmDecoder::CAdpcmDecoder(int codeSize, int channels) {
  codeSize = std::clamp(codeSize, 2, 5);
  codeSize_ = static_cast<uint8_t>(codeSize);
  channels_ = channels == 1 ? 1 : 2;
  static const int8_t* const kTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};
  // codeSize is already clamped to 2..5, so the index 0..3 is in range; for example, 3 picks
  // kIndex3, with signMask_ 4 and firstMagnitudeBit_ 2.
  indexTable_ = kTables[codeSize - 2];
  signMask_ = 1u << (codeSize - 1);
  firstMagnitudeBit_ = 1u << (codeSize - 2);
}

void DecodePacket(CBitStream& reader, int16_t* output, uint32_t n, CAdpcmDecoder& decoder) {
  const int channels = decoder.channels_;
  for (int c = 0; c < channels; ++c) {
    CAdpcmDecoder::Channel& ch = decoder.channel_[c];
    ch.initialSample = static_cast<int16_t>(BitStreamReadBits(reader, 16));
    ch.stepIndex = static_cast<int32_t>(BitStreamReadBits(reader, 6));
    ch.predicted = ch.initialSample;
    // The header's step index comes straight from the stream, so the lookup is bounded here; later
    // codes keep it within 0..88 themselves.
    ch.step = kStepTable[std::min(ch.stepIndex, 88)];
    *output++ = ch.initialSample;
  }
  for (uint32_t i = 1; i < n; ++i) {
    for (int c = 0; c < channels; ++c) {
      CAdpcmDecoder::Channel& ch = decoder.channel_[c];
      const uint32_t code = BitStreamReadBits(reader, decoder.codeSize_);
      // The clamp keeps stepIndex within 0..88, so the lookup at the end stays inside kStepTable.
      // The new index only sets the step for the next code, because this code still uses ch.step
      // from before.
      ch.stepIndex = std::clamp(ch.stepIndex + decoder.indexTable_[code], 0, 88);
      int32_t step = ch.step;
      int32_t difference = 0;
      // Each set magnitude bit adds the current step, which halves per bit. With codeSize 4, step
      // 7 and code 5 (0101): bit 4 adds 7 and step becomes 3, bit 2 is clear and step becomes 1,
      // bit 1 adds 1 and step becomes 0, so difference is 8 and positive.
      for (uint32_t m = decoder.firstMagnitudeBit_; m; m >>= 1) {
        if (code & m) difference += step;
        step >>= 1;
      }
      // The last remaining fraction of the step is added once more, so a code with no magnitude
      // bits still moves the prediction when the step is large.
      difference += step;
      ch.predicted += (code & decoder.signMask_) ? -difference : difference;
      ch.predicted = std::clamp(ch.predicted, -32768, 32767);
      ch.step = kStepTable[ch.stepIndex];
      *output++ = static_cast<int16_t>(ch.predicted);
    }
  }
}
