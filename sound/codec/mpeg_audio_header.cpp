/*
 * Turns MPEG audio header fields into rates, lengths and sample counts by table lookups and fixed
 * formulas. It also tests raw header words with bit masks. Version bits other than 3 share the
 * MPEG-2 rows of bit rates.
 */
#include "sound/codec/mpeg_audio_header.h"

namespace {

constexpr uint32_t kMpeg1 = 3;

// kbps by [MPEG-1 = 0, MPEG-2/2.5 = 1][layer - 1][index].
constexpr uint16_t kBitRates[2][3][16] = {
    // MPEG-1: Layer I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // MPEG-2 and 2.5: Layer I, II, III
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

// Hz by [version bits][index].
constexpr int kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

bool HasSyncLayerAndRate(uint32_t word) {
  // Sync is bits 31 to 21, layer bits 18 and 17, and the sample-rate index bits 11 and 10.
  return (word >> 21) == 0x7FF && ((word >> 17) & 3) != 0 && ((word >> 10) & 3) != 3;
}

}  // namespace

bool IsPlausibleHeader(uint32_t word) {
  // The bit-rate index is bits 15 to 12.
  const uint32_t bitRateIndex = (word >> 12) & 15;
  return HasSyncLayerAndRate(word) && bitRateIndex != 0 && bitRateIndex != 15;
}

bool IsFreeFormatMpegHeaderWord(uint32_t word) {
  return HasSyncLayerAndRate(word) && ((word >> 12) & 15) == 0;
}

int MpegBitRateKbps(uint32_t versionBits, uint32_t layer, uint32_t bitRateIndex) {
  if (layer < 1 || layer > 3 || bitRateIndex > 15) return 0;
  return kBitRates[versionBits == kMpeg1 ? 0 : 1][layer - 1][bitRateIndex];
}

int MpegSampleRate(uint32_t versionBits, uint32_t sampleRateIndex) {
  if (versionBits > 3 || sampleRateIndex > 2) return 0;
  // Version bits 1 select the all-zero row, so the rate is 0.
  return kSampleRates[versionBits][sampleRateIndex];
}

int MpegFrameLength(uint32_t versionBits, uint32_t layer, int bitRate, int sampleRate, int padding) {
  if (sampleRate <= 0) return 0;
  if (layer == 1) return (12 * bitRate / sampleRate + padding) * 4;
  // Half-size Layer III frames: 64000 bps at 22050 Hz gives 72 * 64000 / 22050 = 208 bytes plus
  // padding.
  if (layer == 3 && versionBits != kMpeg1) return 72 * bitRate / sampleRate + padding;
  return 144 * bitRate / sampleRate + padding;
}

int MpegSamplesPerFrame(uint32_t versionBits, uint32_t layer) {
  if (layer == 1) return 384;
  if (layer == 3 && versionBits != kMpeg1) return 576;
  return 1152;
}
