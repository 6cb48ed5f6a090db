/*
 * Converts the emitter's pixel values to twips with saturation, unpacks style colours into RGBA,
 * fills description matrices either from six affine terms or from rotation angles and scales, and
 * unpacks a packed colour into ArgbColor. The functions keep no shared state.
 */
#include "menu/emitter/emit_units.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace emitter {

int32_t ToTwips(double pixels) {
  const double twips = pixels * 20.0;
  // NaN is caught first: it compares false against both limits and would reach the cast, whose
  // result for NaN is undefined.
  if (std::isnan(twips)) return 0;
  if (twips >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (twips <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  // The cast truncates toward zero: 1.57 px gives 31.4 and then 31, and -1.57 px gives -31.
  return static_cast<int32_t>(twips);
}

float PositionTwips(double pixels) {
  // NaN goes around ToTwips, which would turn it into 0.
  return std::isnan(pixels) ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(ToTwips(pixels));
}

SWFMovieData::RGBA StyleColour(uint32_t colour) {
  uint32_t opacity = (colour >> 24) & 0xFF;
  if (opacity > 100) opacity = 100;
  // Example: opacity byte 50 gives 50 * 255 / 100 = 127, and 128 is clamped to 100, which gives
  // 255.
  return SWFMovieData::RGBA(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
                            static_cast<uint8_t>(opacity * 255 / 100));
}

void SetMatrix(SWFMovieData::Matrix& m, float translateX, float translateY, float scaleX, float scaleY,
               float rotateSkew0, float rotateSkew1) {
  m.translateX = translateX;
  m.translateY = translateY;
  m.scaleX = scaleX;
  m.scaleY = scaleY;
  m.rotateSkew0 = rotateSkew0;
  m.rotateSkew1 = rotateSkew1;
}

void SetRotationScale(SWFMovieData::Matrix& m, float rotationX, float rotationY, float scaleX, float scaleY) {
  m.rotationX = rotationX;
  m.rotationY = rotationY;
  m.scaleFactorX = scaleX;
  m.scaleFactorY = scaleY;
  // Degrees to radians: rotationX 90 with scaleX 1 gives scaleX about 0 and rotateSkew1 -scaleY.
  const double rx = rotationX * std::numbers::pi / 180.0;
  const double ry = rotationY * std::numbers::pi / 180.0;
  m.scaleX = static_cast<float>(std::cos(rx) * scaleX);
  m.rotateSkew1 = static_cast<float>(-std::sin(rx) * scaleY);
  m.rotateSkew0 = static_cast<float>(std::sin(ry) * scaleX);
  m.scaleY = static_cast<float>(std::cos(ry) * scaleY);
}

void ArgbColor::Set(uint32_t packed) {
  red = static_cast<uint8_t>(packed & 0xFF);
  green = static_cast<uint8_t>((packed >> 8) & 0xFF);
  blue = static_cast<uint8_t>((packed >> 16) & 0xFF);
  alpha = static_cast<uint8_t>(packed >> 24);
}

ArgbColor MakeArgbColor(uint32_t packed) {
  ArgbColor colour;
  colour.Set(packed);
  return colour;
}

}  // namespace emitter
