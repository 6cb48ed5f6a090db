#pragma once
// Unit and record conversions of the SWF emitter: pixels to twips, style colours to RGBA, and the
// two ways the emitter fills a matrix.
#include <cstdint>

#include "swf/model/records.h"

namespace emitter {

// Pixels to twips: value * 20 truncated toward zero. Values beyond the 32-bit range saturate
// (a damaged coordinate must not become an arbitrary number).
int32_t ToTwips(double pixels);

// A style colour (red lowest, opacity 0..100 in the top byte) with alpha = opacity * 255 / 100;
// an opacity above 100 counts as 100.
SWFMovieData::RGBA StyleColour(uint32_t colour);

// Stores the six affine terms.
void SetMatrix(SWFMovieData::Matrix& m, float translateX, float translateY, float scaleX, float scaleY,
               float rotateSkew0, float rotateSkew1);
// Stores the rotations (degrees) and scales and recomputes the four linear terms from them:
// ScaleX = cos(rx)*sx, RotateSkew1 = -sin(rx)*sy, RotateSkew0 = sin(ry)*sx, ScaleY = cos(ry)*sy.
void SetRotationScale(SWFMovieData::Matrix& m, float rotationX, float rotationY, float scaleX, float scaleY);

}  // namespace emitter
