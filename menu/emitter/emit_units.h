#pragma once
// Unit and record conversions of the SWF emitter: pixels to twips, style colours to RGBA, the two
// ways the emitter fills a matrix, and a colour record in alpha, red, green, blue order.
#include <cstdint>

#include "swf/model/records.h"

namespace emitter {

// Pixels to twips: value * 20 truncated toward zero. Values beyond the 32-bit range saturate
// (a damaged coordinate must not become an arbitrary number).
int32_t ToTwips(double pixels);
// A placement's position in twips, as ToTwips, except that NaN stays NaN: the writer refuses a
// placement that is nowhere rather than showing it at 0.
float PositionTwips(double pixels);

// A style colour (red lowest, opacity 0..100 in the top byte) with alpha = opacity * 255 / 100;
// an opacity above 100 counts as 100.
SWFMovieData::RGBA StyleColour(uint32_t colour);

// Stores the six affine terms.
void SetMatrix(SWFMovieData::Matrix& m, float translateX, float translateY, float scaleX, float scaleY,
               float rotateSkew0, float rotateSkew1);
// Stores the rotations (degrees) and scales and recomputes the four linear terms from them:
// ScaleX = cos(rx)*sx, RotateSkew1 = -sin(rx)*sy, RotateSkew0 = sin(ry)*sx, ScaleY = cos(ry)*sy.
void SetRotationScale(SWFMovieData::Matrix& m, float rotationX, float rotationY, float scaleX, float scaleY);

// A colour of four bytes in the order alpha, red, green, blue; opaque black when made.
struct ArgbColor {
  uint8_t alpha = 255;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  // From a packed 0xAABBGGRR number: red from the lowest byte, alpha from the highest.
  void Set(uint32_t packed);
  bool operator==(const ArgbColor&) const = default;
};
ArgbColor MakeArgbColor(uint32_t packed);

}  // namespace emitter
