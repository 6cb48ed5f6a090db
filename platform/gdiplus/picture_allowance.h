#pragma once
// What one decode may make. A decoder that is handed an allowance asks it for the bytes of every
// frame it will make, and of every working copy as large as a picture (a JPEG's coefficients, a
// GIF's canvas and index rows), once it has read their sizes from the file and before it makes any
// of them; a refusal ends the decode with OutOfMemory and nothing of that size is made. The caller
// learns what was made from the decoded picture itself.
#include <cstdint>

namespace Gdiplus {

class PictureAllowance {
 public:
  virtual ~PictureAllowance() = default;
  // True when `bytes` more may be made; false refuses the picture.
  virtual bool Allow(std::uint64_t bytes) = 0;
};

}  // namespace Gdiplus
