#include "authoring/image.h"

bool CGImage::IsSameBitmap(const CGImage& other) const {
  if (!bitmap || !other.bitmap) return false;
  return bitmap == other.bitmap || *bitmap == *other.bitmap;
}

CGImage* CGImage::Clone() const {
  auto* copy = new CGImage(bitmap);
  copy->id = id;
  return copy;
}
