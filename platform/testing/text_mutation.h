#pragma once
// Damaging a text at random for the readers' robustness tests.
#include <cstddef>
#include <random>
#include <string>

namespace zentrix::testing {

// Makes one to four edits at random places: a byte replaced by one of the pieces, up to 8 bytes
// dropped, or up to 15 bytes that follow doubled. The same generator state gives the same edits.
inline void MutateText(std::string& text, std::mt19937& random, const std::string& pieces) {
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const std::size_t at = random() % text.size();
    switch (random() % 3) {
      case 0:
        text[at] = pieces[random() % pieces.size()];
        break;
      case 1:
        text.erase(at, 1 + random() % 8);
        break;
      default:
        text.insert(at, text.substr(at, random() % 16));
    }
  }
}

}  // namespace zentrix::testing
