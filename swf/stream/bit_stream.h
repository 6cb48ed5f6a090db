#pragma once
// CBitStream: the SWF bit reader and writer. Bits are taken most significant first; multi-byte
// integers are little-endian. Every read and every write stays inside the bytes the stream was
// opened on: a read past the end yields zero bits, a write past the end is dropped, and both set
// the sticky overrun flag, which callers test with BitStreamOverrun.
//
// Writing ORs bits into memory, so the bytes under a writer must be zero (buffers from
// AllocTagBuffer and CGlobalTempBuffer are zero-filled); bits already stored before the seat point
// of the same byte stay.
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

struct CBitStream {
  uint8_t* start = nullptr;  // address given to BitStreamOpen
  uint32_t length = 0;       // bytes available from start
  // Bytes from start that may be loaded (length plus the bytes after it inside the same buffer):
  // a field wholly inside length may be fetched through a window reaching past it. Values,
  // positions and the overrun flag still end at length.
  uint32_t loadable = 0;
  uint64_t bitPos = 0;   // bits consumed or written since start
  bool overrun = false;  // a read or write went past the end, or a seat fell outside
  // A field ending at or before this bit lies inside length and has the eight bytes from its
  // first loadable, so it is read through the window (set on opening from length and loadable).
  uint64_t windowEnd = 0;
};

// Seating and position.
void BitStreamOpen(CBitStream& s, void* address, uint32_t length);
// The same stream over length bytes that are followed by bytesAfter more of the same buffer (a
// tag's body inside the movie's data): reads end at length as with BitStreamOpen, but fields in
// the last bytes are fetched in one step.
void BitStreamOpenInBuffer(CBitStream& s, void* address, uint32_t length, uint32_t bytesAfter);
// Bytes after the end of the stream that lie inside its buffer (0 for a plain BitStreamOpen).
inline uint32_t BitStreamBytesAfterEnd(const CBitStream& s) {
  return s.loadable - s.length;
}
// Seats the stream at an address inside the bytes it was opened on (the end included).
void BitStreamSeek(CBitStream& s, const void* address);
void BitStreamRewind(CBitStream& s);
// Address of the next byte when on a byte boundary (and inside the data), else null.
uint8_t* BitStreamBytePointer(const CBitStream& s);
void BitStreamSkipBytes(CBitStream& s, uint32_t n);
uint64_t BitStreamBitPosition(const CBitStream& s);
// Whole bytes left from the current position to the end (0 when past it).
uint32_t BitStreamBytesLeft(const CBitStream& s);
// Set on a thread whose read has made more than its room (swf/model/read_allowance.h): every
// stream of the thread then reads as overrun, as at the end of its data, so that whatever a reader
// is making ends at its next test and the record reads as cut short. Defined with the allowance
// (swf/model/read_allowance.cpp).
extern thread_local constinit bool tBitStreamReadsEnded;
void BitStreamEndReadsOnThread(bool ended);
inline bool BitStreamOverrun(const CBitStream& s) {
  return s.overrun || tBitStreamReadsEnded;
}

// Reading.
uint32_t BitStreamPeekBits(const CBitStream& s, int n);  // n 0..32; 0 bits give 0
void BitStreamSkipBits(CBitStream& s, uint32_t n);
// Any field, also one that reaches the last bytes of the data or runs past them (those read as
// zero and the position stops at the end); the inline readers below come here only for a field
// past the stream's windowEnd.
uint32_t BitStreamReadBitsNearEnd(CBitStream& s, int n);
// n 0..32 (more reads 32); 0 bits give 0.
inline uint32_t BitStreamReadBits(CBitStream& s, int n) {
  if (n > 0 && n <= 32 && s.bitPos + static_cast<uint64_t>(n) <= s.windowEnd) {
    const uint64_t byte = s.bitPos >> 3;
    // Eight bytes from the field's first: at least 57 bits after its offset, enough for any field;
    // bits past the field (and past length) are shifted out.
    uint64_t window;
    std::memcpy(&window, s.start + byte, sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    const uint32_t value = static_cast<uint32_t>((window << (s.bitPos & 7)) >> (64 - n));
    s.bitPos += static_cast<uint64_t>(n);
    return value;
  }
  return BitStreamReadBitsNearEnd(s, n);
}
// Sign-extended n-bit field.
inline int32_t BitStreamReadSignedBits(CBitStream& s, int n) {
  if (n <= 0) return 0;
  const uint32_t v = BitStreamReadBits(s, n);
  if (n >= 32) return static_cast<int32_t>(v);
  const uint32_t sign = 1u << (n - 1);
  return static_cast<int32_t>(((v & ((sign << 1) - 1u)) ^ sign) - sign);
}
inline uint32_t BitStreamReadBit(CBitStream& s) {
  const uint64_t byte = s.bitPos >> 3;
  if (byte < s.length) {
    const uint32_t bit = (s.start[byte] >> (7 - (s.bitPos & 7))) & 1u;
    ++s.bitPos;
    return bit;
  }
  return BitStreamReadBitsNearEnd(s, 1);
}
uint16_t BitStreamReadU16(CBitStream& s);
uint32_t BitStreamReadU32(CBitStream& s);
uint8_t BitStreamReadU8(CBitStream& s);
void BitStreamAlignRead(CBitStream& s);
uint32_t BitStreamPeekAfterBoundary(const CBitStream& s, int n);

// Writing.
void BitStreamWriteBits(CBitStream& s, uint32_t value, int n);  // n 1..32, low n bits of value
void BitStreamWriteSignedBits(CBitStream& s, int32_t value, int n);
void BitStreamWriteBit(CBitStream& s, int flag);
void BitStreamWriteU8(CBitStream& s, uint8_t v);
void BitStreamWriteU16(CBitStream& s, uint16_t v);
void BitStreamWriteU32(CBitStream& s, uint32_t v);
void BitStreamAlignWrite(CBitStream& s);
void BitStreamPadOnes(CBitStream& s);
void BitStreamFlush(CBitStream& s, int clear);
// Bytes written since the start, a partly written byte counted whole.
uint32_t BitStreamByteCount(const CBitStream& s);
// Null when not on a byte boundary; else the address of the next byte. The caller copies raw
// bytes there and re-seats the stream after them with BitStreamSeek.
uint8_t* BitStreamWriterBytePointer(CBitStream& s);
// Copies raw bytes at the (aligned) write position and moves past them; 0 when they do not fit.
// No bytes always fit.
int BitStreamWriteBytes(CBitStream& s, const void* bytes, uint32_t n);

// Width rules.
int MagnitudeBitCount(int32_t v);          // 1 for 0, 1, -1; 2 for 2, 3, -2, -3; 32 for INT32_MIN
int32_t SignExtend(uint32_t v, int n);     // bit n-1 copied into the higher bits
uint32_t ToSignedField(int32_t v, int n);  // v masked to its low n bits
int32_t MaxOf(int count, const int32_t* values);
// Width of a signed field holding every value: the largest MagnitudeBitCount plus a sign bit.
int SignedFieldWidth(std::initializer_list<int32_t> values);

// Copies whole 32-bit words, reversing the byte order of each; byteCount is rounded up to 4.
void CopySwapWords(void* destination, const void* source, uint32_t byteCount);
