// A text repeated: the generated inputs of the growth and depth checks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrix::testing {

// `unit` written `times` times.
inline std::string RepeatText(std::string_view unit, std::size_t times) {
  std::string text;
  text.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

}  // namespace zentrix::testing
