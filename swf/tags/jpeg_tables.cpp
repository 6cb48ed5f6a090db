#include "swf/tags/jpeg_tables.h"

#include <array>

namespace {

enum : uint8_t { kSoi = 0xD8, kEoi = 0xD9, kDqt = 0xDB, kDht = 0xC4, kDac = 0xCC, kDri = 0xDD };

// What the walk keeps: the last definition of each table, by slot.
struct JpegTableSlots {
  std::array<std::vector<uint8_t>, 4> quantisation;  // precision/index byte and the values
  std::array<std::vector<uint8_t>, 8> huffman;       // class/index byte, 16 counts, the symbols
  std::array<int, 32> conditioning{};                // value + 1 by class and index; 0: not set
  std::vector<uint8_t> restartInterval;              // the two bytes of the last DRI

  JpegTableSlots() { conditioning.fill(0); }
};

// Reads the table definitions of one segment's payload into the slots; false for a table that
// is cut short or cannot exist (the decoder would refuse it).
bool ReadTableSegment(uint8_t marker, const uint8_t* p, size_t n, JpegTableSlots& slots) {
  size_t i = 0;
  switch (marker) {
    case kDqt:
      while (i < n) {
        const uint8_t precision = p[i] >> 4, index = p[i] & 15;
        const size_t size = 1 + (precision ? 128 : 64);
        if (precision > 1 || index > 3 || n - i < size) return false;
        slots.quantisation[index].assign(p + i, p + i + size);
        i += size;
      }
      return true;
    case kDht:
      while (i < n) {
        if (n - i < 17) return false;
        const uint8_t tableClass = p[i] >> 4, index = p[i] & 15;
        size_t symbols = 0;
        for (int k = 1; k <= 16; ++k) symbols += p[i + k];
        const size_t size = 17 + symbols;
        if (tableClass > 1 || index > 3 || symbols > 256 || n - i < size) return false;
        slots.huffman[tableClass * 4 + index].assign(p + i, p + i + size);
        i += size;
      }
      return true;
    case kDac:
      while (i < n) {
        if (n - i < 2) return false;
        const uint8_t tableClass = p[i] >> 4, index = p[i] & 15;
        if (tableClass > 1) return false;
        slots.conditioning[tableClass * 16 + index] = p[i + 1] + 1;
        i += 2;
      }
      return true;
    case kDri:
      if (n != 2) return false;
      slots.restartInterval.assign(p, p + 2);
      return true;
    default:
      return true;  // comments and application data define nothing
  }
}

void AppendSegment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& payload) {
  const size_t length = payload.size() + 2;
  out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
  out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace

std::vector<uint8_t> CompactJpegTables(const uint8_t* data, size_t length) {
  std::vector<uint8_t> out;
  if (!data || length < 2 || data[0] != 0xFF || data[1] != kSoi) return out;
  JpegTableSlots slots;
  size_t i = 2;
  while (i + 2 <= length) {
    if (data[i] != 0xFF) break;
    const uint8_t marker = data[i + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++i;
      continue;
    }
    if (marker == kEoi) break;
    const bool table = marker == kDqt || marker == kDht || marker == kDac || marker == kDri;
    const bool other = marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF);
    if ((!table && !other) || i + 4 > length) break;
    const size_t segment = size_t(data[i + 2]) << 8 | data[i + 3];
    if (segment < 2 || segment > length - i - 2) break;
    if (!ReadTableSegment(marker, data + i + 4, segment - 2, slots)) break;
    i += 2 + segment;
  }
  for (const auto& table : slots.quantisation)
    if (!table.empty()) AppendSegment(out, kDqt, table);
  for (const auto& table : slots.huffman)
    if (!table.empty()) AppendSegment(out, kDht, table);
  std::vector<uint8_t> conditioning;
  for (size_t k = 0; k < slots.conditioning.size(); ++k)
    if (slots.conditioning[k])
      conditioning.insert(conditioning.end(),
                          {uint8_t((k / 16) << 4 | (k % 16)), uint8_t(slots.conditioning[k] - 1)});
  if (!conditioning.empty()) AppendSegment(out, kDac, conditioning);
  if (!slots.restartInterval.empty()) AppendSegment(out, kDri, slots.restartInterval);
  return out;
}
