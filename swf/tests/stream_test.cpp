// Bit-level tables for the SWF bit stream and the shared record codecs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tests/tag_test_util.h"

namespace {

using StreamBytes = std::vector<uint8_t>;
using swf_test::Bits;

// Runs a writer over a zeroed buffer and answers the bytes it wrote.
template <typename F>
StreamBytes WrittenBits(F write, uint32_t room = 64) {
  // Eight zero bytes lie past the stream's room. They are outside what the writer may use, and the
  // resize below drops them along with any unwritten room.
  StreamBytes buf(room + 8, 0);
  CBitStream s;
  BitStreamOpen(s, buf.data(), room);
  write(s);
  EXPECT_FALSE(BitStreamOverrun(s));
  // The byte count rounds a part-filled last byte up to a whole one. Three bits plus padding, for
  // example, keep one byte.
  buf.resize(BitStreamByteCount(s));
  return buf;
}

// Each expected count is the bit length of the value's magnitude, with zero taking one bit. 256 is
// 2^8 and needs 9 bits. INT32_MIN's magnitude 2^31 needs 32, one more than INT32_MAX.
TEST(BitStream, MagnitudeBitCountTable) {
  struct Case {
    int32_t v;
    int bits;
  } cases[] = {{0, 1},  {1, 1}, {-1, 1},  {2, 2},   {3, 2},          {-2, 2},
               {-3, 2}, {4, 3}, {255, 8}, {256, 9}, {INT32_MAX, 31}, {INT32_MIN, 32}};
  for (const auto& c : cases) EXPECT_EQ(MagnitudeBitCount(c.v), c.bits) << c.v;
}

TEST(BitStream, SignExtendAndSignedField) {
  // The top bit of an n-bit field is its sign: 0b11 in two bits is -1, and 0x80 in eight is -128.
  // ToSignedField goes the other way, masking two's complement to the width, so -1 in four bits is
  // 0xF.
  EXPECT_EQ(SignExtend(0b11, 2), -1);
  EXPECT_EQ(SignExtend(0b01, 2), 1);
  EXPECT_EQ(SignExtend(0x80, 8), -128);
  EXPECT_EQ(ToSignedField(-1, 4), 0xFu);
  EXPECT_EQ(ToSignedField(5, 4), 5u);
}

// The same six bytes are opened once at their own address and once three bytes into a larger
// buffer. Both streams must give identical fields.
TEST(BitStream, UnalignedOpenReadsAndWritesTheSameBits) {
  const StreamBytes data = {0xA5, 0x3C, 0xF0, 0x0F, 0x12, 0x34};
  StreamBytes shifted(3 + data.size() + 8, 0);
  std::memcpy(shifted.data() + 3, data.data(), data.size());
  StreamBytes aligned = data;
  aligned.resize(data.size() + 8, 0);
  CBitStream a, b;
  BitStreamOpen(a, aligned.data(), static_cast<uint32_t>(data.size()));
  BitStreamOpen(b, shifted.data() + 3, static_cast<uint32_t>(data.size()));
  // The widths total 38 bits, all inside the 48 the six bytes hold, so no read here overruns.
  for (int n : {3, 7, 1, 13, 9, 5}) EXPECT_EQ(BitStreamReadBits(a, n), BitStreamReadBits(b, n));

  StreamBytes out(16, 0);
  CBitStream w;
  // The writer opens one byte into the buffer, so out[0] shows whether anything lands before the
  // open address.
  BitStreamOpen(w, out.data() + 1, 8);
  BitStreamWriteBits(w, 0x5, 3);
  BitStreamWriteBits(w, 0x1FF, 9);
  EXPECT_EQ(BitStreamByteCount(w), 2u);  // counted from the open address
  EXPECT_EQ(out[0], 0);
  // 0x5 in three bits is 101, and 0x1FF in nine is 111111111. The twelve bits 1011 1111 1111 give
  // 0xBF, then 1111 padded with zeros gives 0xF0.
  EXPECT_EQ(out[1], 0xBF);
  EXPECT_EQ(out[2], 0xF0);
}

TEST(BitStream, ZeroBitReadDoesNotMove) {
  StreamBytes data = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  CBitStream s;
  BitStreamOpen(s, data.data(), 1);
  // A zero-width read answers 0 without moving, so the eight-bit read after it still starts at bit
  // 0 and sees 0xFF.
  EXPECT_EQ(BitStreamReadBits(s, 0), 0u);
  EXPECT_EQ(BitStreamBitPosition(s), 0u);
  EXPECT_EQ(BitStreamReadBits(s, 8), 0xFFu);
}

TEST(BitStream, ThirtyTwoBitFieldAcrossWords) {
  StreamBytes got = WrittenBits([](CBitStream& s) {
    BitStreamWriteBits(s, 0x3, 4);
    BitStreamWriteBits(s, 0xDEADBEEF, 32);
  });
  // 0011 followed by 0xDEADBEEF makes 36 bits, which cross a 32-bit word. Regrouped into bytes
  // they are 3D EA DB EE, and the last four bits are padded to F0.
  EXPECT_EQ(got, (StreamBytes{0x3D, 0xEA, 0xDB, 0xEE, 0xF0}));
}

// Every width at every bit position of a 12-byte stream, against the bits taken one by one: the
// inline window (eight bytes ahead), the bounded read of the last bytes and the reads past the end
// all give the same field. The bytes after the stream are all ones, so a read that saw them shows.
// Every width at every bit position of a 12-byte stream, up to and past its end, against the bits
// taken one by one. The stream is opened on its bytes alone or as a window into a larger buffer
// (a tag's body inside the movie's data) with some or all of the following bytes loadable; the
// bytes around it are all ones and must never reach a value, a position or the overrun flag.
TEST(BitStream, EveryFieldMatchesItsBitsUpToAndPastTheEnd) {
  // Ninety-six bits are the twelve body bytes.
  constexpr uint64_t kBits = 96;
  // Four bytes before the body and twenty-four after it are all 0xFF, so any of them leaking into
  // a result turns up as set bits.
  StreamBytes data(4 + 12 + 24, 0xFF);
  uint8_t* body = data.data() + 4;
  for (size_t i = 0; i < 12; ++i) body[i] = static_cast<uint8_t>(0x5A ^ (i * 37));
  // Positions at or past bit 96 count as zero: a read past the end must answer zeros there, not
  // the ones around the body.
  auto bitAt = [&](uint64_t pos) -> uint32_t {
    return pos < kBits ? (body[pos / 8] >> (7 - pos % 8)) & 1u : 0u;
  };
  // Minus one selects the plain open. Every other value is the number of following bytes
  // BitStreamOpenInBuffer is told it may load, with 24 being all of them.
  const int kPlainOpen = -1;
  for (int after : {kPlainOpen, 0, 1, 4, 7, 8, 9, 24}) {
    SCOPED_TRACE(after == kPlainOpen ? std::string("plain open") : "bytes after " + std::to_string(after));
    auto open = [&](CBitStream& s, uint64_t pos) {
      if (after == kPlainOpen)
        BitStreamOpen(s, body, 12);
      else
        BitStreamOpenInBuffer(s, body, 12, static_cast<uint32_t>(after));
      BitStreamSkipBits(s, static_cast<uint32_t>(pos));
    };
    // The position runs up to 96 inclusive, so a read starting exactly at the end is covered too.
    for (uint64_t pos = 0; pos <= kBits; ++pos) {
      for (int n = 1; n <= 32; ++n) {
        uint32_t want = 0;
        // The first bit read becomes the most significant bit of the expected value.
        for (int i = 0; i < n; ++i) want = (want << 1) | bitAt(pos + static_cast<uint64_t>(i));
        CBitStream s;
        open(s, pos);
        // The copy is taken before the unsigned read, so the signed read starts from the same
        // position.
        CBitStream t = s;
        ASSERT_EQ(BitStreamReadBits(s, n), want) << "pos " << pos << " width " << n;
        // A field is past the end when it reaches beyond bit 96. Then the position stops at 96
        // instead of pos + n. Take pos 90 at width 10: it ends at 96 with overrun set, and its
        // last four bits are zero.
        const bool past = pos + static_cast<uint64_t>(n) > kBits;
        EXPECT_EQ(BitStreamOverrun(s), past) << "pos " << pos << " width " << n;
        EXPECT_EQ(BitStreamBitPosition(s), past ? kBits : pos + static_cast<uint64_t>(n));
        // The expected signed value comes from (want ^ sign) - sign. For width 4 and want 0xF that
        // is (0xF ^ 8) - 8 = 7 - 8 = -1. At width 32 the bits are cast directly, since 1 << 32
        // cannot be formed.
        const uint32_t sign = n == 32 ? 0u : 1u << (n - 1);
        const int32_t signedWant =
            n == 32 ? static_cast<int32_t>(want) : static_cast<int32_t>((want ^ sign) - sign);
        EXPECT_EQ(BitStreamReadSignedBits(t, n), signedWant) << "pos " << pos << " width " << n;
        EXPECT_EQ(BitStreamOverrun(t), past) << "pos " << pos << " width " << n;
        EXPECT_EQ(BitStreamBitPosition(t), past ? kBits : pos + static_cast<uint64_t>(n));
      }
      CBitStream b;
      open(b, pos);
      EXPECT_EQ(BitStreamReadBit(b), bitAt(pos)) << "pos " << pos;
      // A single-bit read overruns only when it starts at or past bit 96.
      EXPECT_EQ(BitStreamOverrun(b), pos >= kBits) << "pos " << pos;
    }
  }
}

TEST(BitStream, ReadPastTheEndIsBoundedAndFlagged) {
  StreamBytes data = {0xAB, 0xCD, 0xEF};  // only 2 of them belong to the stream
  CBitStream s;
  BitStreamOpen(s, data.data(), 2);
  // Sixteen-bit values are little-endian: 0xAB is the low byte and 0xCD the high byte.
  EXPECT_EQ(BitStreamReadU16(s), 0xCDABu);
  EXPECT_FALSE(BitStreamOverrun(s));
  // The third byte exists in memory but lies outside the two-byte stream. The read answers zeros,
  // the overrun flag is set, and the position stays at 16.
  EXPECT_EQ(BitStreamReadBits(s, 8), 0u);  // the 0xEF beyond the record is not seen
  EXPECT_TRUE(BitStreamOverrun(s));
  EXPECT_EQ(BitStreamBitPosition(s), 16u);

  CBitStream t;
  BitStreamOpen(t, data.data(), 2);
  // Skipping far past the end leaves no bytes and sets the flag. A later encoded read then answers
  // 0.
  BitStreamSkipBytes(t, 100);
  EXPECT_TRUE(BitStreamOverrun(t));
  EXPECT_EQ(BitStreamBytesLeft(t), 0u);
  EXPECT_EQ(ReadEncodedU32(t), 0u);
  // Seeking to an address outside the stream leaves the flag set.
  BitStreamSeek(t, data.data() + 3);  // outside the record
  EXPECT_TRUE(BitStreamOverrun(t));
}

TEST(BitStream, WritePastTheEndIsDroppedAndFlagged) {
  StreamBytes buf(2 + 8, 0);
  CBitStream s;
  BitStreamOpen(s, buf.data(), 2);
  BitStreamWriteU16(s, 0x1234);
  // These eight bits do not fit in the two-byte room. Nothing reaches buf[2], the byte pointer
  // stays at the end, and a later byte write answers 0.
  BitStreamWriteBits(s, 0xFF, 8);
  EXPECT_TRUE(BitStreamOverrun(s));
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(BitStreamWriterBytePointer(s), buf.data() + 2);
  EXPECT_EQ(BitStreamWriteBytes(s, "x", 1), 0);
}

TEST(BitStream, PadOnesAndPeekAfterBoundary) {
  EXPECT_EQ(WrittenBits([](CBitStream& s) {
              BitStreamWriteBits(s, 1, 3);
              BitStreamPadOnes(s);
            }),
            Bits("001 0 1111"));
  // On an empty stream the padding fills a whole byte, 0111 1111.
  EXPECT_EQ(WrittenBits([](CBitStream& s) { BitStreamPadOnes(s); }), StreamBytes{0x7F});
  StreamBytes data = {0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 0};
  CBitStream r;
  BitStreamOpen(r, data.data(), 2);
  // At bit 0 and at bit 3 alike the peek answers the second byte. It looks past the end of the
  // current byte even at that byte's start. A peek that had moved the stream into byte 1 would
  // make the second peek answer the byte after it, so the second result also shows the first peek
  // left the position in byte 0.
  EXPECT_EQ(BitStreamPeekAfterBoundary(r, 8), 0x34u);
  BitStreamSkipBits(r, 3);
  EXPECT_EQ(BitStreamPeekAfterBoundary(r, 8), 0x34u);
}

TEST(BitStream, TagBufferHasEightZeroSpareBytes) {
  // A buffer for a five-byte body comes back four-byte aligned and zeroed through 5 + 8 = 13
  // bytes. It is released with FreeTagBuffer.
  uint8_t* p = AllocTagBuffer(5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(p[i], 0);
  FreeTagBuffer(p);
}

// Fixed-point widths: (value, fraction bits, width, bits written at that width).
TEST(RecordCodecs, FixedPointTable) {
  struct Case {
    double v;
    int fractionBits;
    int width;
    const char* bits;
  } cases[] = {
      {-0.25, 16, 18, "11 1100000000000000"},
      {0.5, 16, 17, "0 1000000000000000"},
      {0.0, 16, 2, "00"},
      {1.0, 16, 18, "01 0000000000000000"},
      {-255.0 / 256.0, 8, 10, "11 00000001"},
      {255.0 / 256.0, 8, 9, "0 11111111"},
      {1.0, 8, 10, "01 00000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // Each width is the magnitude plus a sign bit. 0.5 is 32768 sixteenths-of-sixteen, or 2^15, so
    // 16 bits plus a sign gives 17. 1.0 is 2^16 and takes 18. Zero still takes two bits.
    int width = c.fractionBits == 16 ? FixedBits16Width(c.v) : FixedBits8Width(c.v);
    EXPECT_EQ(width, c.width);
    StreamBytes got = WrittenBits([&](CBitStream& s) {
      if (c.fractionBits == 16)
        WriteFixedBits16(s, c.v, width);
      else
        WriteFixedBits8(s, c.v, width);
    });
    EXPECT_EQ(got, Bits(c.bits));
    // The read-back buffer gets the same eight spare zero bytes, while the stream is opened on
    // only the written length.
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), static_cast<uint32_t>(got.size() - 8));
    double back = c.fractionBits == 16 ? ReadFixedBits16(r, width) : ReadFixedBits8(r, width);
    // Every value is a whole number of steps of its fraction, so it must read back exactly.
    EXPECT_DOUBLE_EQ(back, c.v);
  }
}

TEST(RecordCodecs, Fixed8Table) {
  struct Case {
    double v;
    StreamBytes bytes;
  } cases[] = {{12.0, {0x00, 0x0C}},  {24.5, {0x80, 0x18}},   {0.25, {0x40, 0x00}},
               {-0.5, {0x80, 0xFF}},  {-1.5, {0x80, 0xFE}},   {-1.0, {0x00, 0xFF}},
               {-0.25, {0xC0, 0xFF}}, {-128.0, {0x00, 0x80}}, {127.99609375, {0xFF, 0x7F}}};
  for (const auto& c : cases) {
    StreamBytes got = WrittenBits([&](CBitStream& s) { WriteFixed8(s, c.v); });
    EXPECT_EQ(got, c.bytes) << c.v;
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), 2);
    EXPECT_DOUBLE_EQ(ReadFixed8(r), c.v);
  }
}

// The header's frame rate: unsigned, so 128 and more are rates, not negative numbers; what
// the field cannot hold is not written at all.
TEST(RecordCodecs, UFixed8Table) {
  struct Case {
    double v;
    StreamBytes bytes;  // none: not held
  } cases[] = {{12.0, {0x00, 0x0C}},   {200.5, {0x80, 0xC8}}, {255.99609375, {0xFF, 0xFF}},
               {255.99, {0xFD, 0xFF}}, {0.0, {0x00, 0x00}},   {1.0 / 512, {0x01, 0x00}},
               {255.999, {}},          {256.0, {}},           {-0.001, {}},
               {1.0 / 1024, {}},       {std::nan(""), {}},    {HUGE_VAL, {}}};
  for (const auto& c : cases) {
    StreamBytes got =
        WrittenBits([&](CBitStream& s) { EXPECT_EQ(WriteUFixed8(s, c.v), c.bytes.empty() ? 0 : 1); });
    EXPECT_EQ(got, c.bytes) << c.v;
    if (c.bytes.empty()) continue;
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), 2);
    // The expected read-back value is what the bytes hold, not the value asked for: 255.99 comes
    // back as 255 + 253/256.
    EXPECT_DOUBLE_EQ(ReadUFixed8(r), c.bytes[1] + c.bytes[0] / 256.0);
  }
}

TEST(RecordCodecs, RectTable) {
  struct Case {
    SWFMovieData::Rect rect;
    const char* bits;
  } cases[] = {
      {{0, 0, 0, 0}, "00010 00 00 00 00"},
      {{0, 11000, 0, 8000}, "01111 000000000000000 010101011111000 000000000000000 001111101000000"},
      {{-1, 1, -2, 3}, "00011 111 001 110 011"},
  };
  for (const auto& c : cases) {
    StreamBytes got = WrittenBits([&](CBitStream& s) { EXPECT_EQ(WriteRect(s, c.rect), 1); });
    EXPECT_EQ(got, Bits(c.bits));
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), static_cast<uint32_t>(got.size() - 8));
    SWFMovieData::Rect back;
    EXPECT_EQ(ReadRect(r, back), 1);
    EXPECT_EQ(back, c.rect);
  }
}

// The six terms a MATRIX record holds are the same.
void ExpectSameAffine(const SWFMovieData::Matrix& got, const SWFMovieData::Matrix& want) {
  EXPECT_EQ(got.scaleX, want.scaleX);
  EXPECT_EQ(got.scaleY, want.scaleY);
  EXPECT_EQ(got.rotateSkew0, want.rotateSkew0);
  EXPECT_EQ(got.rotateSkew1, want.rotateSkew1);
  EXPECT_EQ(got.translateX, want.translateX);
  EXPECT_EQ(got.translateY, want.translateY);
}

TEST(RecordCodecs, MatrixTable) {
  SWFMovieData::Matrix identity;
  SWFMovieData::Matrix moved;
  moved.translateX = 100;
  moved.translateY = -20;
  SWFMovieData::Matrix scaled;
  scaled.scaleX = 0.5f;
  scaled.scaleY = -0.25f;
  SWFMovieData::Matrix rotated;
  rotated.scaleX = 0;
  rotated.scaleY = 0;
  rotated.rotateSkew0 = 1;
  rotated.rotateSkew1 = -1;
  struct Case {
    const char* name;
    SWFMovieData::Matrix m;
    const char* bits;
  } cases[] = {
      {"identity", identity, "0 0 00010 00 00"},
      {"translate", moved, "0 0 01000 01100100 11101100"},
      {"scale", scaled, "1 10010 001000000000000000 111100000000000000 0 00010 00 00"},
      {"rotate", rotated, "1 00010 00 00 1 10010 010000000000000000 110000000000000000 00010 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBytes got = WrittenBits([&](CBitStream& s) { EXPECT_EQ(WriteMatrix(s, c.m), 1); });
    EXPECT_EQ(got, Bits(c.bits));
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), static_cast<uint32_t>(got.size() - 8));
    SWFMovieData::Matrix back;
    EXPECT_EQ(ReadMatrix(r, back), 1);
    ExpectSameAffine(back, c.m);
  }
}

TEST(RecordCodecs, MatrixTranslationIsTruncatedAndSaturated) {
  SWFMovieData::Matrix m;
  m.translateX = 10.9f;
  m.translateY = -10.9f;
  // Translations are truncated toward zero, so 10.9 becomes 10 (01010) and -10.9 becomes -10
  // (10110).
  EXPECT_EQ(WrittenBits([&](CBitStream& s) { WriteMatrix(s, m); }), Bits("0 0 00101 01010 10110"));
  m.translateX = 1e30f;  // too large for any field: refused, not wrapped
  StreamBytes buf(32, 0);
  CBitStream s;
  BitStreamOpen(s, buf.data(), 24);
  // WriteMatrix answers 0 when a term has no field wide enough.
  EXPECT_EQ(WriteMatrix(s, m), 0);
}

// Each term at the ends of its 31-bit field (-2^30 .. 2^30 - 1 twips, or 1/65536ths for scales
// and rotations) and one float past them. A float keeps 24 bits: the largest it holds below 2^30
// is 2^30 - 64. What the field holds is written exactly; 2^30 was written as 2^30 - 1, a move
// nobody was told of.
TEST(RecordCodecs, MatrixFieldEdgesAreWrittenExactlyOrRefused) {
  constexpr float kTwipsMost = 1073741760.0f;     // 2^30 - 64
  constexpr float kTwipsPast = 1073741824.0f;     // 2^30
  constexpr float kTwipsLeast = -1073741824.0f;   // -2^30
  constexpr float kTwipsBelow = -1073741952.0f;   // -2^30 - 128, the float next below
  constexpr float kTermMost = 16383.9990234375f;  // (2^30 - 64) / 65536
  constexpr float kTermPast = 16384.0f;           // 2^30 / 65536
  constexpr float kTermLeast = -16384.0f;
  constexpr float kTermBelow = -16384.001953125f;
  struct Case {
    const char* name;
    void (*edit)(SWFMovieData::Matrix&);
    bool fits;
  };
  const Case cases[] = {
      {"translate x at the most", [](SWFMovieData::Matrix& m) { m.translateX = kTwipsMost; }, true},
      {"translate y at the least", [](SWFMovieData::Matrix& m) { m.translateY = kTwipsLeast; }, true},
      {"translate at both ends",
       [](SWFMovieData::Matrix& m) { m.translateX = kTwipsLeast, m.translateY = kTwipsMost; }, true},
      {"translate x at 2^30", [](SWFMovieData::Matrix& m) { m.translateX = kTwipsPast; }, false},
      {"translate y at 2^30", [](SWFMovieData::Matrix& m) { m.translateY = kTwipsPast; }, false},
      {"translate x below -2^30", [](SWFMovieData::Matrix& m) { m.translateX = kTwipsBelow; }, false},
      {"scale at both ends", [](SWFMovieData::Matrix& m) { m.scaleX = kTermLeast, m.scaleY = kTermMost; },
       true},
      {"scale x at 16384", [](SWFMovieData::Matrix& m) { m.scaleX = kTermPast; }, false},
      {"scale y at 16384", [](SWFMovieData::Matrix& m) { m.scaleY = kTermPast; }, false},
      {"scale x below -16384", [](SWFMovieData::Matrix& m) { m.scaleX = kTermBelow; }, false},
      {"rotation at both ends",
       [](SWFMovieData::Matrix& m) { m.rotateSkew0 = kTermMost, m.rotateSkew1 = kTermLeast; }, true},
      {"rotation 0 at 16384", [](SWFMovieData::Matrix& m) { m.rotateSkew0 = kTermPast; }, false},
      {"rotation 1 at 16384", [](SWFMovieData::Matrix& m) { m.rotateSkew1 = kTermPast; }, false},
      {"rotation 1 below -16384", [](SWFMovieData::Matrix& m) { m.rotateSkew1 = kTermBelow; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SWFMovieData::Matrix m;
    c.edit(m);
    StreamBytes buf(64, 0);
    CBitStream s;
    // Fifty-six bytes hold the widest matrix the cases make: three groups of two 31-bit fields
    // plus their flags and widths, about 25 bytes.
    BitStreamOpen(s, buf.data(), 56);
    const int written = WriteMatrix(s, m);
    EXPECT_EQ(written, c.fits ? 1 : 0);
    if (!c.fits || written != 1) continue;
    CBitStream r;
    // The reader is given exactly the bytes written, so a field that runs long would overrun.
    BitStreamOpen(r, buf.data(), BitStreamByteCount(s));
    SWFMovieData::Matrix back;
    ASSERT_EQ(ReadMatrix(r, back), 1);
    ExpectSameAffine(back, m);
  }
}

TEST(RecordCodecs, ColorTransformTable) {
  SWFMovieData::ColorTransform identity;
  SWFMovieData::ColorTransform add;
  add.redAdd = -255;
  add.greenAdd = 255;
  add.alphaAdd = 0;
  SWFMovieData::ColorTransform half;
  half.alphaMult = 0.5f;
  struct Case {
    const char* name;
    SWFMovieData::ColorTransform cx;
    bool alpha;
    const char* bits;
  } cases[] = {
      {"identity with alpha", identity, true, "0 0 0000"},
      {"addends", add, true, "1 0 1010 1100000001 0011111111 0000000000 0000000000"},
      {"alpha multiplier", half, true, "0 1 1010 0100000000 0100000000 0100000000 0010000000"},
      {"alpha ignored without alpha", half, false, "0 0 0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBytes got = WrittenBits([&](CBitStream& s) {
      EXPECT_EQ(c.alpha ? WriteColorTransformAlpha(s, c.cx) : WriteColorTransform(s, c.cx), 1);
    });
    EXPECT_EQ(got, Bits(c.bits));
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), static_cast<uint32_t>(got.size() - 8));
    SWFMovieData::ColorTransform back;
    // Only the alpha form is read back, and only three of its terms are compared.
    if (c.alpha) {
      ReadColorTransformAlpha(r, back);
      EXPECT_FLOAT_EQ(back.alphaMult, c.cx.alphaMult);
      EXPECT_FLOAT_EQ(back.redAdd, c.cx.redAdd);
      EXPECT_FLOAT_EQ(back.greenAdd, c.cx.greenAdd);
    }
  }
}

TEST(RecordCodecs, GradientKeepsEightRecordsBelowVersionFour) {
  SWFMovieData::Gradient g;
  for (int i = 0; i < 12; ++i)
    g.records.push_back({static_cast<uint8_t>(i * 20), SWFMovieData::RGBA(1, 2, 3, 4)});
  for (int version : {2, 3, 4}) {
    StreamBytes got = WrittenBits([&](CBitStream& s) { WriteGradient(s, g, version); }, 128);
    // Version 2 writes ratio plus RGB, four bytes. Later versions add alpha for five bytes.
    size_t perRecord = version > 2 ? 5 : 4;
    // Below version 4 only the first eight of the twelve records are kept.
    size_t count = version < 4 ? 8 : 12;
    ASSERT_EQ(got.size(), 1 + count * perRecord) << version;
    // The first byte holds the count. Spread and interpolation are zero here, so it equals the
    // count.
    EXPECT_EQ(got[0], count);
    got.resize(got.size() + 8, 0);
    CBitStream r;
    BitStreamOpen(r, got.data(), static_cast<uint32_t>(got.size() - 8));
    SWFMovieData::Gradient back;
    EXPECT_EQ(ReadGradient(r, back, version), 1);
    ASSERT_EQ(back.records.size(), count);
    // Record 7's ratio is 7 * 20 = 140.
    EXPECT_EQ(back.records[7].ratio, 140);
    // At version 2 no alpha is written, and it reads back as 255.
    EXPECT_EQ(back.records[7].color.alpha, version > 2 ? 4 : 255);
  }
}

TEST(RecordCodecs, FocalGradientEndsWithFixed8) {
  SWFMovieData::Gradient g;
  g.spreadMode = 1;
  g.interpolationMode = 1;
  g.records.push_back({0, SWFMovieData::RGBA(255, 0, 0, 255)});
  g.focalPoint = -0.5f;
  StreamBytes got = WrittenBits([&](CBitStream& s) { WriteFocalGradient(s, g, 4); });
  // 0x51 packs spread 1, interpolation 1 and a count of 1 as 01 01 0001. Then come ratio 0, RGBA
  // FF 00 00 FF, and the focal point -0.5 as the FIXED8 80 FF.
  EXPECT_EQ(got, (StreamBytes{0x51, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0xFF}));
}

// A focal point left of the centre was written as its mirror image (-0.5 as 80 00, which reads
// +0.5): a movie read and written again moved the focus to the other side.
TEST(RecordCodecs, NegativeFocalPointKeepsItsSideWhenWrittenAgain) {
  StreamBytes file = {0x51, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0xFF};
  file.resize(file.size() + 8, 0);
  CBitStream r;
  BitStreamOpen(r, file.data(), 8);
  SWFMovieData::Gradient g;
  ReadFocalGradient(r, g, 4);
  EXPECT_FLOAT_EQ(g.focalPoint, -0.5f);
  StreamBytes again = WrittenBits([&](CBitStream& s) { WriteFocalGradient(s, g, 4); });
  EXPECT_EQ(again, StreamBytes(file.begin(), file.begin() + 8));
}

// A focal point is written as its FIXED8 holds it, also past the -1 .. 1 it means; one the field
// does not hold is refused and nothing is written. NaN was written as 0, a focus moved to the centre.
TEST(RecordCodecs, FocalPointsPastTheirFieldAreRefused) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float focalPoint;
    StreamBytes fixed8;  // empty: refused
  } cases[] = {
      {-128.0f, {0x00, 0x80}},
      {127.99609375f, {0xFF, 0x7F}},
      {2.5f, {0x80, 0x02}},
      {std::numeric_limits<float>::quiet_NaN(), {}},
      {kInfinity, {}},
      {-kInfinity, {}},
      {128.0f, {}},
      {-128.00390625f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focalPoint);
    SWFMovieData::Gradient g;
    g.records.push_back({0, SWFMovieData::RGBA(255, 0, 0, 255)});
    g.focalPoint = c.focalPoint;
    StreamBytes buf(32, 0);
    CBitStream s;
    BitStreamOpen(s, buf.data(), 24);
    const int written = WriteFocalGradient(s, g, 4);
    // A refused focal point writes nothing at all, not even the gradient before it, so the byte
    // count stays 0.
    if (c.fixed8.empty()) {
      EXPECT_EQ(written, 0);
      EXPECT_EQ(BitStreamByteCount(s), 0u);
      continue;
    }
    ASSERT_EQ(written, 1);
    ASSERT_EQ(BitStreamByteCount(s), 8u);
    // The focal point is the last two of eight bytes, after the one-byte header and the five-byte
    // record. 2.5 is 0x0280, stored as 80 02.
    EXPECT_EQ(StreamBytes(buf.begin() + 6, buf.begin() + 8), c.fixed8);
  }
}

TEST(RecordCodecs, EncodedU32Table) {
  struct Case {
    uint32_t v;
    StreamBytes bytes;
  } cases[] = {{0, {0x00}},
               {127, {0x7F}},
               {128, {0x80, 0x01}},
               {300, {0xAC, 0x02}},
               {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}}};
  for (const auto& c : cases) {
    uint8_t buf[16] = {};
    CBitStream w;
    BitStreamOpen(w, buf, sizeof buf);
    WriteEncodedU32(w, c.v);
    const uint32_t n = BitStreamByteCount(w);
    EXPECT_EQ(StreamBytes(buf, buf + n), c.bytes) << c.v;
    EXPECT_EQ(EncodedU32Size(c.v), c.bytes.size());
    CBitStream r;
    // Opened on exactly the bytes written, the decoder must stop at the byte without the mark and
    // never overrun.
    BitStreamOpen(r, buf, n);
    EXPECT_EQ(ReadEncodedU32(r), c.v);
    EXPECT_FALSE(BitStreamOverrun(r));
  }
}

TEST(RecordCodecs, CopySwapWords) {
  const uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t out[8] = {};
  CopySwapWords(out, in, 8);
  // Each group of four bytes is reversed in place of its order: 1 2 3 4 becomes 4 3 2 1.
  EXPECT_EQ(StreamBytes(out, out + 8), (StreamBytes{4, 3, 2, 1, 8, 7, 6, 5}));
}

}  // namespace
