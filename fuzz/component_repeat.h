#pragma once
// A structure-aware mutation of component files (.kqz) for the fuzz target component: the file is
// read with the component reader's own records, one element, one unit of an element, one layer,
// or one line or fill style is repeated many times (up to tens of thousands), and the records are
// written again as a component file. A cost or a size out of proportion to the file then shows
// under the fuzzer's time and memory limits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentrix::fuzz {

// What a repeat repeated: "element", "unit", "layer", "line style" or "fill style", and how many
// copies it added.
struct ComponentRepeat {
  std::string part;
  std::size_t count = 0;
};

// The component with one part repeated; none when the input does not read as a component, holds
// nothing of the part chosen from seed, or no repeat fits in maxSize.
std::optional<std::vector<uint8_t>> RepeatComponentPart(const uint8_t* data, std::size_t size,
                                                        std::size_t maxSize, uint32_t seed,
                                                        ComponentRepeat* what = nullptr);

}  // namespace zentrix::fuzz
