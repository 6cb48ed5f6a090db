#pragma once
// What an MPEG audio frame header says, shared by the encoder's frame walk, the frame decoder and
// the splitter's stream parser. A header word is the frame's first four bytes, most significant
// first. Version bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved; layer: 1 to 3.
#include <cstdint>

// The header bits that stay the same from frame to frame: sync, version, layer, sample-rate index.
inline constexpr uint32_t kMpegFixedHeaderBits = 0xFFFE0C00;

// A word that can start a frame: 11 sync bits, a layer, a bit-rate index other than 0 (free
// format) and 15, a sample-rate index other than 3. The version bits are not checked.
bool IsPlausibleHeader(uint32_t word);
// The same with bit-rate index 0: a free-format frame, whose length no header tells.
bool IsFreeFormatMpegHeaderWord(uint32_t word);

// kbps by version bits (not 1), layer and bit-rate index; 0 for free format and index 15.
int MpegBitRateKbps(uint32_t versionBits, uint32_t layer, uint32_t bitRateIndex);
// Hz by version bits (not 1) and sample-rate index (not 3).
int MpegSampleRate(uint32_t versionBits, uint32_t sampleRateIndex);
// Bytes of a frame, header included, at bitRate bits per second (above 0) and sampleRate Hz.
int MpegFrameLength(uint32_t versionBits, uint32_t layer, int bitRate, int sampleRate, int padding);
// Sample frames that one frame holds.
int MpegSamplesPerFrame(uint32_t versionBits, uint32_t layer);
