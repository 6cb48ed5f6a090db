/*
 * Encodes and decodes the shared SWF records over a CBitStream, one writer and one reader per
 * record. Writers that have width fields first work out each width from the values with the width
 * rules. They answer 0 when a width passes its NBits field or a term is NaN, and the int-answering
 * codecs end with Ok, which also turns false once the thread's reads have been ended. Readers
 * leave fields the record does not flag as they were and append to lists rather than replacing
 * them, so callers seed defaults and empty lists first. Matrix reads report any loss of precision
 * through SWFMovieData::NoteValueRounded.
 */
#include "swf/stream/record_codecs.h"

#include <algorithm>
#include <cmath>

#include "swf/model/read_allowance.h"
#include "swf/stream/units.h"

namespace {

// Splits v into floor(v) and the F-bit fraction, as the FB rules want.
struct FixedParts {
  int64_t integer;
  uint32_t fraction;
};

// Example with 16 fraction bits: -1.25 floors to -2 and leaves 0.75, so the parts are -2 and
// 49152. The fraction is always taken above floor(v), so it is never negative.
FixedParts SplitFixed(double v, int fractionBits) {
  if (std::isnan(v)) v = 0;
  double i = std::floor(v);
  // Integer parts beyond 2^30 cannot be written in any field; saturate so nothing overflows.
  i = std::clamp(i, -1073741824.0, 1073741823.0);
  // When the integer part was clamped, v - i is far outside 0..1; the clamp below then gives the
  // largest fraction above 2^30 and 0 below -2^30.
  double frac = (v - i) * static_cast<double>(1u << fractionBits);
  uint32_t f =
      static_cast<uint32_t>(std::clamp(std::trunc(frac), 0.0, static_cast<double>((1u << fractionBits) - 1)));
  return {static_cast<int64_t>(i), f};
}

// With a nonzero integer part the width is integer bits, fraction bits and a sign bit: 1.5 gives 1
// + 16 + 1 = 18, and its raw 98304 needs 17 bits plus sign. With a zero integer part only the
// fraction's bits and a sign count: 0.5 gives 16 + 1 = 17, and 0 gives 2.
int FixedWidth(double v, int fractionBits) {
  FixedParts p = SplitFixed(v, fractionBits);
  if (p.integer != 0) return MagnitudeBitCount(static_cast<int32_t>(p.integer)) + fractionBits + 1;
  return MagnitudeBitCount(static_cast<int32_t>(p.fraction)) + 1;
}

void WriteFixed(CBitStream& s, double v, int n, int fractionBits) {
  FixedParts p = SplitFixed(v, fractionBits);
  // A field wider than fraction plus sign holds the integer part above the fraction; a narrower
  // one holds only the fraction, whose top written bit is then the zero sign.
  if (n > fractionBits + 1) {
    BitStreamWriteSignedBits(s, static_cast<int32_t>(p.integer), n - fractionBits);
    BitStreamWriteBits(s, p.fraction, fractionBits);
  } else {
    BitStreamWriteBits(s, p.fraction, n);
  }
}

double ReadFixed(CBitStream& s, int n, int fractionBits) {
  const double scale = static_cast<double>(1u << fractionBits);
  if (n > fractionBits + 1) {
    int32_t i = BitStreamReadSignedBits(s, n - fractionBits);
    uint32_t f = BitStreamReadBits(s, fractionBits);
    return i + f / scale;
  }
  // The same narrow layout read back: the whole field is one signed value scaled down, so 32768 in
  // 17 bits reads as 0.5.
  return BitStreamReadSignedBits(s, n) / scale;
}

// The field of 31 bits, the widest NBits gives: -2^30 .. 2^30 - 1.
constexpr int64_t kLeastIn31Bits = -(int64_t{1} << 30);
constexpr int64_t kMostIn31Bits = (int64_t{1} << 30) - 1;

// NBits says at most 31. The width rule gives the most negative value of a field one bit more
// than it needs (-2^30 gets 32), so a field whose values, as written, all lie in -2^30 .. 2^30 - 1
// takes the 31 bits that hold them.
int WithinNBits(int ruleWidth, std::initializer_list<int64_t> written) {
  // Widths up to 31 already fit NBits; only a 32-bit rule width is narrowed, and only when every
  // raw value written fits 31 bits.
  if (ruleWidth <= 31) return ruleWidth;
  for (int64_t v : written)
    if (v < kLeastIn31Bits || v > kMostIn31Bits) return ruleWidth;
  return 31;
}

// v as the field's integer: v x 2^16 as WriteFixed writes it.
int64_t FixedBits16Raw(double v) {
  const FixedParts p = SplitFixed(v, 16);
  // Recombines the parts into the integer the field carries: -1.25 gives -2 x 65536 + 49152 =
  // -81920.
  return p.integer * 65536 + p.fraction;
}

// The two terms share one NBits, so the wider term sets the width, and the range test is done on
// their raw 16.16 integers.
int FixedBits16PairWidth(double a, double b) {
  return WithinNBits(std::max(FixedBits16Width(a), FixedBits16Width(b)),
                     {FixedBits16Raw(a), FixedBits16Raw(b)});
}

// The step of a 16.16 field.
constexpr double kFixed16Unit = 1.0 / 65536.0;

// A matrix field read is held as the model's float. A float keeps 24 bits, and rounds the values
// just below 2^30 (twips, or 1/65536ths) up to 2^30, which no field holds: those are held as the
// float next below instead, so that what was read can be written again. A value the float does
// not hold exactly is told to the read (NoteValueRounded), which reports the loss as it reports
// other content it cannot keep. unit: the field's step (1 for twips, 2^-16 for 16.16 terms).
float HeldAsFloat(double v, double unit) {
  auto held = static_cast<float>(v);
  // Example with unit 1: 2^30 - 1 becomes the float 2^30, which is past the bound, so it steps
  // down to 2^30 - 64, the float next below. That differs from v and is reported as rounded.
  if (static_cast<double>(held) > static_cast<double>(kMostIn31Bits) * unit)
    held = std::nextafter(held, 0.0f);
  if (static_cast<double>(held) != v) SWFMovieData::NoteValueRounded();
  return held;
}

// NaN is no value of any field: a term that is NaN does not fit.
bool AnyNaN(std::initializer_list<float> terms) {
  for (float v : terms)
    if (std::isnan(v)) return true;
  return false;
}

// Ok combines the stream's own overrun flag with the thread-wide end of reads.
bool Ok(const CBitStream& s) {
  return !BitStreamOverrun(s);
}

}  // namespace

int FixedBits16Width(double v) {
  return FixedWidth(v, 16);
}
void WriteFixedBits16(CBitStream& s, double v, int n) {
  WriteFixed(s, v, n, 16);
}
double ReadFixedBits16(CBitStream& s, int n) {
  return ReadFixed(s, n, 16);
}

int FixedBits8Width(double v) {
  return FixedWidth(v, 8);
}
void WriteFixedBits8(CBitStream& s, double v, int n) {
  WriteFixed(s, v, n, 8);
}
double ReadFixedBits8(CBitStream& s, int n) {
  return ReadFixed(s, n, 8);
}

bool Fixed8Holds(double v) {
  return v >= kLeastFixed8 && v <= kMostFixed8;  // false for NaN
}

void WriteFixed8(CBitStream& s, double v) {
  if (std::isnan(v)) v = 0;
  v = std::clamp(v, kLeastFixed8, kMostFixed8);
  // The 16-bit two's complement of v x 256 (truncated toward zero): the low byte is the fraction
  // the reader adds to the signed high byte, so -0.5 is 80 FF (-1 + 128/256), never 80 00.
  const auto fixed = static_cast<uint32_t>(static_cast<int32_t>(v * 256.0));
  BitStreamAlignWrite(s);
  BitStreamWriteBits(s, fixed & 0xFF, 8);
  BitStreamWriteBits(s, (fixed >> 8) & 0xFF, 8);
}

double ReadFixed8(CBitStream& s) {
  BitStreamAlignRead(s);
  uint32_t fraction = BitStreamReadBits(s, 8);
  // The high byte is the signed integer part and the low byte a fraction added to it, so 80 FF
  // reads as -1 + 0.5.
  int32_t integer = SignExtend(BitStreamReadBits(s, 8), 8);
  return integer + fraction / 256.0;
}

bool UFixed8Holds(double v) {
  if (!(v >= 0) || v >= 256.0) return false;  // NaN fails the first test
  // Rounding decides the bounds: 255.999 rounds to 65536, past the 16 bits, and 0.001 rounds to 0
  // while not being 0, so both fail.
  const long fixed = std::lround(v * 256.0);
  return fixed <= 0xFFFF && (fixed > 0 || v == 0);
}

int WriteUFixed8(CBitStream& s, double v) {
  if (!UFixed8Holds(v)) return 0;
  const auto fixed = static_cast<uint32_t>(std::lround(v * 256.0));
  BitStreamAlignWrite(s);
  BitStreamWriteBits(s, fixed & 0xFF, 8);
  // No mask is needed on the high byte: UFixed8Holds has kept fixed at or below 0xFFFF.
  BitStreamWriteBits(s, fixed >> 8, 8);
  return Ok(s);
}

double ReadUFixed8(CBitStream& s) {
  BitStreamAlignRead(s);
  const uint32_t fraction = BitStreamReadBits(s, 8);
  const uint32_t integer = BitStreamReadBits(s, 8);
  return integer + fraction / 256.0;
}

// The same 31-bit narrowing as WithinNBits, tested on the int32 values themselves. Example: -2^30
// alone gets 32 from the rule and then 31 here.
int NBitsFieldWidth(std::initializer_list<int32_t> values) {
  const int ruleWidth = SignedFieldWidth(values);
  if (ruleWidth <= 31) return ruleWidth;
  for (int32_t v : values)
    if (v < kLeastIn31Bits || v > kMostIn31Bits) return ruleWidth;
  return 31;
}

int WriteRect(CBitStream& s, const SWFMovieData::Rect& r) {
  BitStreamAlignWrite(s);
  int n = NBitsFieldWidth({r.xmin, r.xmax, r.ymin, r.ymax});
  // Past 31 the width cannot go into the 5-bit NBits, so only the alignment has been written at
  // this point.
  if (n > 31) return 0;
  BitStreamWriteBits(s, static_cast<uint32_t>(n), 5);
  BitStreamWriteSignedBits(s, r.xmin, n);
  BitStreamWriteSignedBits(s, r.xmax, n);
  BitStreamWriteSignedBits(s, r.ymin, n);
  BitStreamWriteSignedBits(s, r.ymax, n);
  return Ok(s);
}

int ReadRect(CBitStream& s, SWFMovieData::Rect& r) {
  BitStreamAlignRead(s);
  // NBits of 0 reads four zero coordinates, because a 0-bit signed read gives 0.
  int n = static_cast<int>(BitStreamReadBits(s, 5));
  r.xmin = BitStreamReadSignedBits(s, n);
  r.xmax = BitStreamReadSignedBits(s, n);
  r.ymin = BitStreamReadSignedBits(s, n);
  r.ymax = BitStreamReadSignedBits(s, n);
  return Ok(s);
}

int WriteMatrix(CBitStream& s, const SWFMovieData::Matrix& m) {
  BitStreamAlignWrite(s);
  // The NaN test comes before any flag bit, so a NaN term leaves nothing written but the
  // alignment.
  if (AnyNaN({m.scaleX, m.scaleY, m.rotateSkew0, m.rotateSkew1, m.translateX, m.translateY})) return 0;
  // Exact comparisons: only scale terms of exactly 1.0 drop the scale block, and only rotate terms
  // of exactly 0.0 drop the rotate block below.
  if (m.scaleX == 1.0f && m.scaleY == 1.0f) {
    BitStreamWriteBit(s, 0);
  } else {
    int n = FixedBits16PairWidth(m.scaleX, m.scaleY);
    if (n > 31) return 0;
    BitStreamWriteBit(s, 1);
    BitStreamWriteBits(s, static_cast<uint32_t>(n), 5);
    WriteFixedBits16(s, m.scaleX, n);
    WriteFixedBits16(s, m.scaleY, n);
  }
  if (m.rotateSkew0 == 0.0f && m.rotateSkew1 == 0.0f) {
    BitStreamWriteBit(s, 0);
  } else {
    int n = FixedBits16PairWidth(m.rotateSkew0, m.rotateSkew1);
    if (n > 31) return 0;
    BitStreamWriteBit(s, 1);
    BitStreamWriteBits(s, static_cast<uint32_t>(n), 5);
    WriteFixedBits16(s, m.rotateSkew0, n);
    WriteFixedBits16(s, m.rotateSkew1, n);
  }
  // The translation always carries its NBits, even when both values are zero (NBitsFieldWidth
  // gives 2 for zeros).
  const int32_t tx = TruncToInt32(m.translateX);
  const int32_t ty = TruncToInt32(m.translateY);
  int n = NBitsFieldWidth({tx, ty});
  if (n > 31) return 0;
  BitStreamWriteBits(s, static_cast<uint32_t>(n), 5);
  BitStreamWriteSignedBits(s, tx, n);
  BitStreamWriteSignedBits(s, ty, n);
  return Ok(s);
}

int ReadMatrix(CBitStream& s, SWFMovieData::Matrix& m) {
  BitStreamAlignRead(s);
  // Blocks whose flag bit is clear leave the matrix's terms unchanged, so the caller seeds m with
  // the identity.
  if (BitStreamReadBit(s)) {
    int n = static_cast<int>(BitStreamReadBits(s, 5));
    m.scaleX = HeldAsFloat(ReadFixedBits16(s, n), kFixed16Unit);
    m.scaleY = HeldAsFloat(ReadFixedBits16(s, n), kFixed16Unit);
  }
  if (BitStreamReadBit(s)) {
    int n = static_cast<int>(BitStreamReadBits(s, 5));
    m.rotateSkew0 = HeldAsFloat(ReadFixedBits16(s, n), kFixed16Unit);
    m.rotateSkew1 = HeldAsFloat(ReadFixedBits16(s, n), kFixed16Unit);
  }
  // A translation NBits of 0 likewise leaves translateX and translateY as they were.
  int n = static_cast<int>(BitStreamReadBits(s, 5));
  if (n != 0) {
    m.translateX = HeldAsFloat(BitStreamReadSignedBits(s, n), 1.0);
    m.translateY = HeldAsFloat(BitStreamReadSignedBits(s, n), 1.0);
  }
  return Ok(s);
}

namespace {

int WriteCxform(CBitStream& s, const SWFMovieData::ColorTransform& cx, int k) {
  const float mult[4] = {cx.redMult, cx.greenMult, cx.blueMult, cx.alphaMult};
  const float add[4] = {cx.redAdd, cx.greenAdd, cx.blueAdd, cx.alphaAdd};
  bool hasMult = false, hasAdd = false;
  // k is 3 for CXFORM and 4 for CXFORMWITHALPHA; only the first k terms are tested and written.
  for (int i = 0; i < k; ++i) {
    if (AnyNaN({mult[i], add[i]})) return 0;
    if (mult[i] != 1.0f) hasMult = true;
    if (add[i] != 0.0f) hasAdd = true;
  }
  int n = 0;
  for (int i = 0; i < k; ++i) {
    if (hasMult) n = std::max(n, FixedBits8Width(mult[i]));
    // Add terms are divided by 256 so that the field's raw value equals the add term: 255 becomes
    // 255/256, width 8 + 1 = 9. A multiplier of 1.0 has raw 256 and needs 10 bits.
    if (hasAdd) n = std::max(n, FixedBits8Width(add[i] / 256.0));
  }
  // The width goes into a 4-bit field, so 15 is the most.
  if (n > 15) return 0;
  BitStreamAlignWrite(s);
  // The add flag precedes the multiply flag in the record. When neither is set, n stays 0 and only
  // these six bits are written.
  BitStreamWriteBit(s, hasAdd);
  BitStreamWriteBit(s, hasMult);
  BitStreamWriteBits(s, static_cast<uint32_t>(n), 4);
  if (hasMult)
    for (int i = 0; i < k; ++i) WriteFixedBits8(s, mult[i], n);
  if (hasAdd)
    for (int i = 0; i < k; ++i) WriteFixedBits8(s, add[i] / 256.0, n);
  return Ok(s);
}

int ReadCxform(CBitStream& s, SWFMovieData::ColorTransform& cx, int k) {
  float* mult[4] = {&cx.redMult, &cx.greenMult, &cx.blueMult, &cx.alphaMult};
  float* add[4] = {&cx.redAdd, &cx.greenAdd, &cx.blueAdd, &cx.alphaAdd};
  BitStreamAlignRead(s);
  bool hasAdd = BitStreamReadBit(s);
  bool hasMult = BitStreamReadBit(s);
  int n = static_cast<int>(BitStreamReadBits(s, 4));
  if (hasMult)
    for (int i = 0; i < k; ++i) *mult[i] = static_cast<float>(ReadFixedBits8(s, n));
  if (hasAdd)
    for (int i = 0; i < k; ++i) *add[i] = static_cast<float>(ReadFixedBits8(s, n) * 256.0);
  return Ok(s);
}

}  // namespace

int WriteColorTransform(CBitStream& s, const SWFMovieData::ColorTransform& cx) {
  return WriteCxform(s, cx, 3);
}
int ReadColorTransform(CBitStream& s, SWFMovieData::ColorTransform& cx) {
  return ReadCxform(s, cx, 3);
}
int WriteColorTransformAlpha(CBitStream& s, const SWFMovieData::ColorTransform& cx) {
  return WriteCxform(s, cx, 4);
}
int ReadColorTransformAlpha(CBitStream& s, SWFMovieData::ColorTransform& cx) {
  return ReadCxform(s, cx, 4);
}

int WriteGradient(CBitStream& s, const SWFMovieData::Gradient& g, int version) {
  BitStreamAlignWrite(s);
  BitStreamWriteBits(s, g.spreadMode & 3u, 2);
  BitStreamWriteBits(s, g.interpolationMode & 3u, 2);
  // Records past the limit for the version are dropped without an error; spread and interpolation
  // modes keep only their low 2 bits.
  size_t limit = version < 4 ? 8 : 15;
  size_t count = std::min(g.records.size(), limit);
  BitStreamWriteBits(s, static_cast<uint32_t>(count), 4);
  for (size_t i = 0; i < count; ++i) {
    const auto& r = g.records[i];
    BitStreamWriteU8(s, r.ratio);
    BitStreamWriteU8(s, r.color.red);
    BitStreamWriteU8(s, r.color.green);
    BitStreamWriteU8(s, r.color.blue);
    if (version > 2) BitStreamWriteU8(s, r.color.alpha);
  }
  return Ok(s);
}

int ReadGradient(CBitStream& s, SWFMovieData::Gradient& g, int version) {
  BitStreamAlignRead(s);
  g.spreadMode = static_cast<uint8_t>(BitStreamReadBits(s, 2));
  g.interpolationMode = static_cast<uint8_t>(BitStreamReadBits(s, 2));
  uint32_t count = BitStreamReadBits(s, 4);
  // Up to 15 records are read whatever the version, and reading stops once the stream has overrun.
  for (uint32_t i = 0; i < count && Ok(s); ++i) {
    SWFMovieData::GradientRecord r;
    r.ratio = BitStreamReadU8(s);
    r.color.red = BitStreamReadU8(s);
    r.color.green = BitStreamReadU8(s);
    r.color.blue = BitStreamReadU8(s);
    if (version > 2) r.color.alpha = BitStreamReadU8(s);
    // Only a record read whole is appended to g.records, which is not cleared first. Below version
    // 3 alpha keeps the GradientRecord's default.
    if (Ok(s)) g.records.push_back(r);
  }
  return Ok(s);
}

int WriteFocalGradient(CBitStream& s, const SWFMovieData::Gradient& g, int version) {
  // The focal point is written as it is wherever its FIXED8 holds it (the -1 .. 1 that it means
  // is the player's business); NaN, an infinity or a value past the field does not fit.
  if (!Fixed8Holds(g.focalPoint)) return 0;
  // Fit is tested before this call, so a focal point that does not fit writes nothing.
  if (!WriteGradient(s, g, version)) return 0;
  WriteFixed8(s, g.focalPoint);
  return Ok(s);
}

int ReadFocalGradient(CBitStream& s, SWFMovieData::Gradient& g, int version) {
  if (!ReadGradient(s, g, version)) return 0;
  g.focalPoint = static_cast<float>(ReadFixed8(s));
  return Ok(s);
}

int WriteSoundInfo(CBitStream& s, const SWFMovieData::SoundInfo& info, uint8_t flags) {
  BitStreamWriteU8(s, flags);
  if (flags & kSoundInfoHasInPoint) BitStreamWriteU32(s, info.inPoint);
  if (flags & kSoundInfoHasOutPoint) BitStreamWriteU32(s, info.outPoint);
  if (flags & kSoundInfoHasLoops) BitStreamWriteU16(s, info.loopCount);
  if (flags & kSoundInfoHasEnvelope) {
    // The point count written and the points that follow both come from this one capped count, so
    // they agree for envelopes longer than 255.
    const size_t points = SoundEnvelopePointsWritten(info);
    BitStreamWriteU8(s, static_cast<uint8_t>(points));
    for (size_t i = 0; i < points; ++i) {
      BitStreamWriteU32(s, info.envelope[i].position);
      BitStreamWriteU16(s, info.envelope[i].leftLevel);
      BitStreamWriteU16(s, info.envelope[i].rightLevel);
    }
  }
  return Ok(s);
}

int ReadSoundInfo(CBitStream& s, SWFMovieData::SoundInfo& info) {
  const uint8_t flags = BitStreamReadU8(s);
  info.sync = (flags & kSoundInfoSyncStop) ? SWFMovieData::kSoundStop : SWFMovieData::kSoundEvent;
  info.noMultiple = (flags & kSoundInfoSyncNoMultiple) ? 1 : 0;
  info.inPoint = (flags & kSoundInfoHasInPoint) ? BitStreamReadU32(s) : 0;
  info.outPoint = (flags & kSoundInfoHasOutPoint) ? BitStreamReadU32(s) : 0;
  info.loopCount = (flags & kSoundInfoHasLoops) ? BitStreamReadU16(s) : 0;
  if (flags & kSoundInfoHasEnvelope) {
    const uint8_t count = BitStreamReadU8(s);
    // Appends only points read whole; an overrun ends the loop and the count byte's remaining
    // points are not read.
    for (uint8_t i = 0; i < count && Ok(s); ++i) {
      SWFMovieData::SoundEnvelopePoint point;
      point.position = BitStreamReadU32(s);
      point.leftLevel = BitStreamReadU16(s);
      point.rightLevel = BitStreamReadU16(s);
      if (Ok(s)) info.envelope.push_back(point);
    }
  }
  return Ok(s);
}

void WriteEncodedU32(CBitStream& s, uint32_t v) {
  v &= 0x7FFFFFFFu;
  // Seven payload bits per byte with a continuation bit on all but the last. Example: 300 has 9
  // bits, so 1 group, written as AC 02; 127 takes one byte, and 2^31 - 1 takes five.
  int groups = (MagnitudeBitCount(static_cast<int32_t>(v)) - 1) / 7;
  BitStreamAlignWrite(s);
  for (int i = 0; i < groups; ++i) {
    BitStreamWriteU8(s, static_cast<uint8_t>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  BitStreamWriteU8(s, static_cast<uint8_t>(v));
}

uint32_t EncodedU32Size(uint32_t v) {
  // The same group count as WriteEncodedU32, plus the final byte, so it matches the bytes that
  // writer emits.
  return static_cast<uint32_t>((MagnitudeBitCount(static_cast<int32_t>(v & 0x7FFFFFFFu)) - 1) / 7 + 1);
}

uint32_t ReadEncodedU32(CBitStream& s) {
  uint32_t v = 0;
  // Reads from the current position without aligning, at most five bytes. It stops at the first
  // byte with a clear continuation bit or at an overrun.
  for (int i = 0; i < 5; ++i) {
    uint32_t b = BitStreamReadBits(s, 8);
    // In the fifth byte only the low 4 bits survive the shift by 28; the higher bits fall outside
    // the 32-bit value.
    v |= (b & 0x7F) << (7 * i);
    if (!(b & 0x80) || BitStreamOverrun(s)) break;
  }
  return v;
}
