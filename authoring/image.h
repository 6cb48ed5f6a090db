#pragma once
// Image definitions of a movie.
#include <cstdint>
#include <memory>
#include <vector>

#include "authoring/def_object.h"

// The decoded picture an image definition shows: 32-bit pixels, row by row.
struct ImageBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool operator==(const ImageBitmap&) const = default;
};

class CGImage : public CGDefObject {
 public:
  CGImage() = default;
  explicit CGImage(std::shared_ptr<const ImageBitmap> picture) : bitmap(std::move(picture)) {}

  bool IsImage() const override { return true; }

  // The bitmap's size; 0 without a bitmap.
  int GetWidth() const { return bitmap ? bitmap->width : 0; }
  int GetHeight() const { return bitmap ? bitmap->height : 0; }
  // Both images have a bitmap and the two are equal.
  bool IsSameBitmap(const CGImage& other) const;
  // A copy with the same id and bitmap, unlinked from any list.
  CGImage* Clone() const;

  int32_t id = 0;
  CGImage* next = nullptr;
  std::shared_ptr<const ImageBitmap> bitmap;
};
