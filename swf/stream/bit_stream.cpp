/*
 * Reads and writes bit fields in a byte buffer described by CBitStream: a start pointer, a length
 * in bytes and a 64-bit bit position. Fields are taken most significant bit first within each
 * byte, while the U16 and U32 helpers put the low byte first. A seek, skip or write that would
 * pass the end sets overrun and leaves the position at the end. Peeks past the end see zero bits.
 * The bit writers OR into place, so the bytes they write must start at zero.
 */
#include "swf/stream/bit_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

uint64_t EndBit(const CBitStream& s) {
  return static_cast<uint64_t>(s.length) * 8;
}

// The last bit a field read through the window may end at: inside length, and (a field being at
// least one bit) its first byte no later than loadable - 8. With seven or more bytes after length
// the second always holds.
uint64_t WindowEnd(uint32_t length, uint32_t loadable) {
  if (loadable < 7) return 0;
  return std::min(uint64_t{length} * 8, (uint64_t{loadable} - 7) * 8);
}

uint32_t LowMask(int n) {
  return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u);
}

}  // namespace

void BitStreamOpen(CBitStream& s, void* address, uint32_t length) {
  s.start = static_cast<uint8_t*>(address);
  // A null address opens an empty stream, so every later bound check compares against length 0.
  s.length = address ? length : 0;
  s.loadable = s.length;
  s.windowEnd = WindowEnd(s.length, s.loadable);
  s.bitPos = 0;
  s.overrun = false;
}

void BitStreamOpenInBuffer(CBitStream& s, void* address, uint32_t length, uint32_t bytesAfter) {
  BitStreamOpen(s, address, length);
  if (!address) return;
  // The count of loadable bytes is capped at UINT32_MAX so the sum cannot wrap.
  s.loadable = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{length} + bytesAfter, UINT32_MAX));
  s.windowEnd = WindowEnd(s.length, s.loadable);
}

void BitStreamSeek(CBitStream& s, const void* address) {
  const uint8_t* p = static_cast<const uint8_t*>(address);
  // The one-past-end address is accepted, leaving no bytes to read.
  if (!s.start || p < s.start || p > s.start + s.length) {
    s.overrun = true;
    s.bitPos = EndBit(s);
    return;
  }
  s.bitPos = static_cast<uint64_t>(p - s.start) * 8;
}

void BitStreamRewind(CBitStream& s) {
  s.bitPos = 0;
}

uint8_t* BitStreamBytePointer(const CBitStream& s) {
  // May return start + length, the one-past-end byte, when the position is exactly at the end.
  if ((s.bitPos & 7) != 0 || s.bitPos > EndBit(s) || !s.start) return nullptr;
  return s.start + s.bitPos / 8;
}

void BitStreamSkipBytes(CBitStream& s, uint32_t n) {
  s.bitPos += static_cast<uint64_t>(n) * 8;
  if (s.bitPos > EndBit(s)) {
    s.overrun = true;
    s.bitPos = EndBit(s);
  }
}

uint64_t BitStreamBitPosition(const CBitStream& s) {
  return s.bitPos;
}

uint32_t BitStreamBytesLeft(const CBitStream& s) {
  // A partly read byte counts as used: at bit 13 of a 5-byte stream, next is 2 and 3 bytes are
  // left.
  uint64_t next = (s.bitPos + 7) / 8;
  return next >= s.length ? 0 : static_cast<uint32_t>(s.length - next);
}

uint32_t BitStreamPeekBits(const CBitStream& s, int n) {
  if (n <= 0) return 0;
  if (n > 32) n = 32;
  const uint64_t end = EndBit(s);
  uint64_t byte = s.bitPos / 8;
  const int offset = static_cast<int>(s.bitPos & 7);
  // Gather the (at most five) bytes the field touches; bytes past the end read as zero.
  uint64_t window = 0;
  if (byte + 5 <= s.length) {
    const uint8_t* p = s.start + byte;
    window = (uint64_t{p[0]} << 32) | (uint64_t{p[1]} << 24) | (uint64_t{p[2]} << 16) |
             (uint64_t{p[3]} << 8) | p[4];
  } else {
    for (int i = 0; i < 5; ++i) {
      uint64_t b = (byte + i) * 8 < end ? s.start[byte + i] : 0;
      window = (window << 8) | b;
    }
  }
  // Offset plus n is at most 39, so the field fits the 40-bit window. With bit position 3 and n =
  // 5, the shift is 32 and the mask keeps the low five bits of the first byte.
  return static_cast<uint32_t>((window >> (40 - offset - n)) & LowMask(n));
}

void BitStreamSkipBits(CBitStream& s, uint32_t n) {
  s.bitPos += n;
  if (s.bitPos > EndBit(s)) {
    s.overrun = true;
    s.bitPos = EndBit(s);
  }
}

uint32_t BitStreamReadBitsNearEnd(CBitStream& s, int n) {
  if (n <= 0) return 0;
  // A field inside the data (a tag's body read to its last bytes): the bytes left, at most eight.
  const uint64_t byte = s.bitPos >> 3;
  // This path needs the whole field inside the data. It loads up to eight bytes with the first one
  // highest, shifts out the bits already read, then keeps the top n.
  if (n <= 32 && s.start && s.bitPos + static_cast<uint64_t>(n) <= EndBit(s)) {
    const uint64_t left = s.length - byte;
    uint64_t window = 0;
    for (uint64_t i = 0; i < left && i < 8; ++i) window |= uint64_t{s.start[byte + i]} << (56 - 8 * i);
    const uint32_t value = static_cast<uint32_t>((window << (s.bitPos & 7)) >> (64 - n));
    s.bitPos += static_cast<uint64_t>(n);
    return value;
  }
  // A field that crosses the end or is wider than 32 bits reads as much as Peek sees, with zeros
  // past the end. The skip then clamps the position and sets overrun.
  uint32_t v = BitStreamPeekBits(s, n);
  BitStreamSkipBits(s, static_cast<uint32_t>(n > 32 ? 32 : n));
  return v;
}

uint8_t BitStreamReadU8(CBitStream& s) {
  const uint64_t byte = s.bitPos / 8;
  if ((s.bitPos & 7) == 0 && byte < s.length) {
    s.bitPos += 8;
    return s.start[byte];
  }
  return static_cast<uint8_t>(BitStreamReadBits(s, 8));
}

uint16_t BitStreamReadU16(CBitStream& s) {
  const uint64_t byte = s.bitPos / 8;
  if ((s.bitPos & 7) == 0 && byte + 2 <= s.length) {
    s.bitPos += 16;
    // Little-endian: the first byte is the low one.
    return static_cast<uint16_t>(s.start[byte] | (s.start[byte + 1] << 8));
  }
  uint32_t lo = BitStreamReadBits(s, 8);
  uint32_t hi = BitStreamReadBits(s, 8);
  return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t BitStreamReadU32(CBitStream& s) {
  uint32_t lo = BitStreamReadU16(s);
  uint32_t hi = BitStreamReadU16(s);
  return lo | (hi << 16);
}

void BitStreamAlignRead(CBitStream& s) {
  // Counts the bits to the next byte boundary: at bit 13, rest is 3 and the position becomes 16.
  uint32_t rest = static_cast<uint32_t>((8 - (s.bitPos & 7)) & 7);
  if (rest) BitStreamSkipBits(s, rest);
}

uint32_t BitStreamPeekAfterBoundary(const CBitStream& s, int n) {
  CBitStream copy = s;
  // The copy always moves to the start of the byte after the current one, even when the position
  // is already aligned: both 16 and 20 peek from 24.
  copy.bitPos = (s.bitPos / 8 + 1) * 8;
  if (copy.bitPos > EndBit(copy)) return 0;
  return BitStreamPeekBits(copy, n);
}

void BitStreamWriteBits(CBitStream& s, uint32_t value, int n) {
  if (n <= 0) return;
  if (n > 32) n = 32;
  const uint64_t endPos = s.bitPos + static_cast<uint64_t>(n);
  // A field that would pass the end writes nothing.
  if (endPos > EndBit(s)) {
    s.overrun = true;
    s.bitPos = EndBit(s);
    return;
  }
  const int offset = static_cast<int>(s.bitPos & 7);
  uint64_t bits = static_cast<uint64_t>(value & LowMask(n)) << (64 - offset - n);
  uint8_t* p = s.start + s.bitPos / 8;
  // Counts the bytes the field touches: offset 5 and n = 6 span 11 bits, which is two bytes.
  const int bytes = (offset + n + 7) / 8;
  for (int i = 0; i < bytes; ++i) p[i] |= static_cast<uint8_t>(bits >> (56 - 8 * i));
  s.bitPos = endPos;
}

void BitStreamWriteSignedBits(CBitStream& s, int32_t value, int n) {
  BitStreamWriteBits(s, ToSignedField(value, n), n);
}

void BitStreamWriteBit(CBitStream& s, int flag) {
  BitStreamWriteBits(s, flag ? 1u : 0u, 1);
}

void BitStreamWriteU8(CBitStream& s, uint8_t v) {
  BitStreamWriteBits(s, v, 8);
}

void BitStreamWriteU16(CBitStream& s, uint16_t v) {
  BitStreamWriteBits(s, v & 0xFFu, 8);
  BitStreamWriteBits(s, v >> 8, 8);
}

void BitStreamWriteU32(CBitStream& s, uint32_t v) {
  BitStreamWriteU16(s, static_cast<uint16_t>(v & 0xFFFFu));
  BitStreamWriteU16(s, static_cast<uint16_t>(v >> 16));
}

void BitStreamAlignWrite(CBitStream& s) {
  int rest = static_cast<int>((8 - (s.bitPos & 7)) & 7);
  // Since writes OR into place, the zero bits only move the position.
  if (rest) BitStreamWriteBits(s, 0, rest);
}

void BitStreamPadOnes(CBitStream& s) {
  int rest = static_cast<int>((8 - (s.bitPos & 7)) & 7);
  if (rest == 0) {
    // Each padding is one zero bit followed by ones up to the byte boundary. When the position is
    // aligned, that is a whole byte; with 3 bits left, it writes 011.
    BitStreamWriteBits(s, 0x7F, 8);
  } else {
    BitStreamWriteBits(s, LowMask(rest - 1), rest);
  }
}

void BitStreamFlush(CBitStream& s, int /*clear*/) {
  BitStreamAlignWrite(s);
}

uint32_t BitStreamByteCount(const CBitStream& s) {
  return static_cast<uint32_t>((s.bitPos + 7) / 8);
}

uint8_t* BitStreamWriterBytePointer(CBitStream& s) {
  return BitStreamBytePointer(s);
}

int BitStreamWriteBytes(CBitStream& s, const void* bytes, uint32_t n) {
  // An empty write succeeds without checking alignment or room.
  if (n == 0) return 1;
  uint8_t* p = BitStreamWriterBytePointer(s);
  // The position must be byte-aligned with n whole bytes left.
  if (!p || static_cast<uint64_t>(n) > BitStreamBytesLeft(s)) {
    s.overrun = true;
    return 0;
  }
  if (n) std::memcpy(p, bytes, n);
  s.bitPos += static_cast<uint64_t>(n) * 8;
  return 1;
}

int MagnitudeBitCount(int32_t v) {
  // Uses unsigned negation so INT32_MIN gives magnitude 0x80000000 and a count of 32. For example,
  // -5 gives 3.
  uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  return magnitude == 0 ? 1 : static_cast<int>(std::bit_width(magnitude));
}

int32_t SignExtend(uint32_t v, int n) {
  if (n <= 0) return 0;
  if (n >= 32) return static_cast<int32_t>(v);
  uint32_t sign = 1u << (n - 1);
  v &= LowMask(n);
  // Flipping and then subtracting the sign bit extends it: with n = 4 and v = 0xD, (0xD ^ 8) - 8 =
  // -3.
  return static_cast<int32_t>((v ^ sign) - sign);
}

uint32_t ToSignedField(int32_t v, int n) {
  // Negative values keep only their low n bits of two's complement, so -3 in 4 bits becomes 0xD.
  // Non-negative values pass through unmasked.
  return v >= 0 ? static_cast<uint32_t>(v) : (static_cast<uint32_t>(v) & LowMask(n));
}

int32_t MaxOf(int count, const int32_t* values) {
  // A count of zero or less gives 0.
  int32_t best = count > 0 ? values[0] : 0;
  for (int i = 1; i < count; ++i) best = std::max(best, values[i]);
  return best;
}

int SignedFieldWidth(std::initializer_list<int32_t> values) {
  int widest = 0;
  for (int32_t v : values) widest = std::max(widest, MagnitudeBitCount(v));
  // The widest magnitude plus a sign bit: {5, -3} needs 3 + 1 = 4 bits, and an empty list needs 1.
  return widest + 1;
}

void CopySwapWords(void* destination, const void* source, uint32_t byteCount) {
  auto* d = static_cast<uint8_t*>(destination);
  auto* src = static_cast<const uint8_t*>(source);
  // Reverses the byte order within each four-byte word.
  for (uint32_t i = 0; i < byteCount; i += 4) {
    d[i] = src[i + 3];
    d[i + 1] = src[i + 2];
    d[i + 2] = src[i + 1];
    d[i + 3] = src[i];
  }
}
