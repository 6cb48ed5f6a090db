#pragma once
// A structure-aware mutation of SWF files for the fuzz target swf_reader: one tag (of the main
// timeline or of a sprite's) repeated many times, or a run of bytes inside one tag's body repeated
// many times (a record of a list: a button record, a glyph entry, a text record, a style), the
// lengths of the tag and of the sprite around it made whole. Repeats reach tens of thousands: a
// cost or a size out of proportion to the file shows under the fuzzer's time and memory limits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zentrix::fuzz {

// How a repeat is made: the part and the count, chosen from seed.
struct SwfRepeat {
  bool wholeTag = true;   // false: a run of bytes inside the tag's body
  std::size_t count = 0;  // copies added
};

// The file with a part of it repeated, plain ("FWS") when that fits in maxSize, else compressed
// ("CWS"); none when the input is no SWF file (a projector, a damaged header), holds no tag, or no
// repeat fits in maxSize. what, when given, says what was repeated.
std::optional<std::vector<uint8_t>> RepeatSwfPart(const uint8_t* data, std::size_t size, std::size_t maxSize,
                                                  uint32_t seed, SwfRepeat* what = nullptr);

}  // namespace zentrix::fuzz
