#pragma once
// Drawing on a picture: clearing it and drawing another picture onto it, scaled, with alpha
// blending (what thumbnails and picture copies need).
#include "platform/gdiplus/bitmap.h"

namespace Gdiplus {

enum InterpolationMode {
  InterpolationModeDefault = 0,  // bilinear
  InterpolationModeBilinear = 3,
  InterpolationModeNearestNeighbor = 5,
};

class Graphics {
 public:
  // A drawing surface on the picture; GetLastStatus is InvalidParameter for no picture and for
  // an indexed picture, which cannot be drawn on.
  explicit Graphics(Bitmap* image);
  static Graphics* FromImage(Bitmap* image) { return new Graphics(image); }
  Status GetLastStatus() const { return status_; }

  void SetInterpolationMode(InterpolationMode mode) { mode_ = mode; }
  // Fills the whole picture with the colour (alpha kept in pictures that have alpha).
  Status Clear(const Color& color);
  // Draws the image at its own size, or scaled into width x height, its top-left corner at (x, y);
  // the parts outside the picture are clipped. Transparent pixels blend over what is there.
  Status DrawImage(Bitmap* image, INT x, INT y);
  Status DrawImage(Bitmap* image, INT x, INT y, INT width, INT height);

 private:
  Bitmap* target_ = nullptr;
  InterpolationMode mode_ = InterpolationModeDefault;
  Status status_ = Ok;
};

}  // namespace Gdiplus
