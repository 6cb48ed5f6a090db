#pragma once
// Codecs of the SWF records many tags share: RECT, MATRIX, CXFORM, CXFORMWITHALPHA, GRADIENT,
// FOCALGRADIENT, SOUNDINFO, FIXED8, FB fixed-point fields and EncodedU32. Readers and writers sit in pairs.
// Writers answer 1, or 0 when a value does not fit its field (NaN fits none) or the stream
// overran; readers answer 1, or 0 when the stream ran past its data (the record then holds what was
// read so far).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "swf/model/records.h"
#include "swf/stream/bit_stream.h"

// FB fields with 16 fraction bits (matrix terms).
int FixedBits16Width(double v);
void WriteFixedBits16(CBitStream& s, double v, int n);
double ReadFixedBits16(CBitStream& s, int n);

// FB fields with 8 fraction bits (colour-transform terms).
int FixedBits8Width(double v);
void WriteFixedBits8(CBitStream& s, double v, int n);
double ReadFixedBits8(CBitStream& s, int n);

// FIXED8: 8.8 on a byte boundary, fraction byte first. The writer saturates at the field's ends
// and writes NaN as 0; Fixed8Holds says whether the field holds v as it is.
inline constexpr double kLeastFixed8 = -128.0;
inline constexpr double kMostFixed8 = 127.99609375;
bool Fixed8Holds(double v);
void WriteFixed8(CBitStream& s, double v);
double ReadFixed8(CBitStream& s);

// UFIXED8: unsigned 8.8 on a byte boundary, fraction byte first (the header's frame rate). The
// writer rounds to the nearest 1/256 and answers 0, writing nothing, for a value it cannot hold:
// NaN, negative, 256 or more once rounded, or one that rounds to 0 without being 0.
bool UFixed8Holds(double v);
int WriteUFixed8(CBitStream& s, double v);
double ReadUFixed8(CBitStream& s);

// The width of a signed field whose width an NBits field of 5 bits gives (RECT, a MATRIX's
// translation, a shape's move): the width rule's, except that values all within -2^30 .. 2^30 - 1
// take at most the 31 bits that hold them (the rule gives -2^30 one bit more than it needs). Past
// 31 the values fit no such field.
int NBitsFieldWidth(std::initializer_list<int32_t> values);

int WriteRect(CBitStream& s, const SWFMovieData::Rect& rect);
int ReadRect(CBitStream& s, SWFMovieData::Rect& rect);

int WriteMatrix(CBitStream& s, const SWFMovieData::Matrix& m);
int ReadMatrix(CBitStream& s, SWFMovieData::Matrix& m);

int WriteColorTransform(CBitStream& s, const SWFMovieData::ColorTransform& cx);  // CXFORM
int ReadColorTransform(CBitStream& s, SWFMovieData::ColorTransform& cx);
int WriteColorTransformAlpha(CBitStream& s, const SWFMovieData::ColorTransform& cx);  // CXFORMWITHALPHA
int ReadColorTransformAlpha(CBitStream& s, SWFMovieData::ColorTransform& cx);

// GRADIENT of a shape of version 1..4 (at most 8 records below 4, 15 for 4; alpha from version 3).
int WriteGradient(CBitStream& s, const SWFMovieData::Gradient& g, int version);
int ReadGradient(CBitStream& s, SWFMovieData::Gradient& g, int version);
// The focal gradient's writer answers 0, writing nothing, for a focal point its FIXED8 does not hold.
int WriteFocalGradient(CBitStream& s, const SWFMovieData::Gradient& g, int version);
int ReadFocalGradient(CBitStream& s, SWFMovieData::Gradient& g, int version);

// SOUNDINFO (of StartSound and DefineButtonSound): a flags byte, then the fields it flags.
inline constexpr uint8_t kSoundInfoSyncStop = 0x20;
inline constexpr uint8_t kSoundInfoSyncNoMultiple = 0x10;
inline constexpr uint8_t kSoundInfoHasEnvelope = 0x08;
inline constexpr uint8_t kSoundInfoHasLoops = 0x04;
inline constexpr uint8_t kSoundInfoHasOutPoint = 0x02;
inline constexpr uint8_t kSoundInfoHasInPoint = 0x01;
// An envelope's point count is one byte: points beyond it are not written.
inline constexpr size_t kMaxEnvelopePoints = 255;
inline size_t SoundEnvelopePointsWritten(const SWFMovieData::SoundInfo& info) {
  return info.envelope.size() < kMaxEnvelopePoints ? info.envelope.size() : kMaxEnvelopePoints;
}
// The writer writes flags as given (each tag sets them by rules of its own) and the fields they
// name. The reader sets sync (event or stop) and noMultiple from the flags, a field not flagged to
// 0, and appends only the envelope points read whole.
int WriteSoundInfo(CBitStream& s, const SWFMovieData::SoundInfo& info, uint8_t flags);
int ReadSoundInfo(CBitStream& s, SWFMovieData::SoundInfo& info);

// EncodedU32: values up to 2^31 - 1, written at the stream's (aligned) position.
void WriteEncodedU32(CBitStream& s, uint32_t v);
uint32_t EncodedU32Size(uint32_t v);
uint32_t ReadEncodedU32(CBitStream& s);
