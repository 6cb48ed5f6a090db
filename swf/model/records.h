#pragma once
// Value records of the movie description: placement matrix, colour transform, colours, styles,
// gradients, outline points, button records, sound references and the sound format.
// Coordinates and widths are in twips. Both deliverables compile these definitions.
#include <cstdint>
#include <vector>

#include "swf/model/record_arena.h"

// A byte pointer and a length; never owns its bytes.
struct DataBlock {
  uint8_t* data = nullptr;
  uint32_t length = 0;
};

namespace SWFMovieData {

// A rectangle in twips, in the SWF field order.
struct Rect {
  int32_t xmin = 0;
  int32_t xmax = 0;
  int32_t ymin = 0;
  int32_t ymax = 0;
  bool operator==(const Rect&) const = default;
};

// A placement or fill matrix: (x, y) maps to (x*scaleX + y*rotateSkew1 + translateX,
// x*rotateSkew0 + y*scaleY + translateY). The decomposed fields are filled by DecomposeMatrix;
// copying carries only the six affine terms.
struct Matrix {
  ZX_ARENA_RECORD
  float rotationX = 0;     // degrees, decomposed
  float rotationY = 0;     // degrees, decomposed
  float scaleFactorX = 0;  // decomposed
  float scaleFactorY = 0;  // decomposed
  float scaleX = 1.0f;
  float rotateSkew1 = 0;
  float scaleY = 1.0f;
  float rotateSkew0 = 0;
  float translateX = 0;  // twips
  float translateY = 0;  // twips

  Matrix() = default;
  Matrix(const Matrix& other) { CopyAffine(other); }
  Matrix& operator=(const Matrix& other) {
    if (this != &other) CopyAffine(other);
    return *this;
  }

 private:
  void CopyAffine(const Matrix& o) {
    scaleX = o.scaleX;
    rotateSkew1 = o.rotateSkew1;
    scaleY = o.scaleY;
    rotateSkew0 = o.rotateSkew0;
    translateX = o.translateX;
    translateY = o.translateY;
  }
};

// Multipliers (1.0 leaves a channel) and plain SWF addends (-255..255).
struct ColorTransform {
  ZX_ARENA_RECORD
  float redMult = 1.0f;
  float greenMult = 1.0f;
  float blueMult = 1.0f;
  float alphaMult = 1.0f;
  float redAdd = 0;
  float greenAdd = 0;
  float blueAdd = 0;
  float alphaAdd = 0;
};

struct RGBA {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;

  RGBA() = default;
  RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : red(r), green(g), blue(b), alpha(a) {}
  // From a packed value: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
  static RGBA FromPacked(uint32_t packed) {
    return RGBA(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, (packed >> 24) & 0xFF);
  }
  void SetPacked(uint32_t packed) { *this = FromPacked(packed); }
  bool operator==(const RGBA&) const = default;
};

struct GradientRecord {
  uint8_t ratio = 0;
  RGBA color;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::GradientRecord);
namespace SWFMovieData {

struct Gradient {
  uint8_t spreadMode = 0;
  uint8_t interpolationMode = 0;
  std::vector<GradientRecord> records;  // in ratio order
  float focalPoint = 0;                 // -1.0..1.0, focal radial fills
};

// SWF fill style types.
enum : uint8_t {
  kFillSolidColor = 0x00,
  kFillLinearGradient = 0x10,
  kFillRadialGradient = 0x12,
  kFillFocalRadialGradient = 0x13,
  kFillRepeatingBitmap = 0x40,
  kFillClippedBitmap = 0x41,
  kFillRepeatingBitmapHard = 0x42,
  kFillClippedBitmapHard = 0x43,
};

// A bitmap fill that shows no picture. A SWF file names a fill's picture in 16 bits and reads 65535
// there as no picture; the model keeps that apart from every symbol number and character id.
constexpr uint32_t kNoBitmap = UINT32_MAX;
constexpr uint16_t kNoBitmapField = 0xFFFF;

// What a fill's 16-bit picture field reads as.
constexpr uint32_t BitmapOfField(uint16_t field) {
  return field == kNoBitmapField ? kNoBitmap : field;
}
// The 16-bit field a fill's picture is written as; false for a number the field cannot hold apart
// from no picture (65535 and up).
constexpr bool BitmapField(uint32_t bitmap, uint16_t& field) {
  field = bitmap == kNoBitmap ? kNoBitmapField : static_cast<uint16_t>(bitmap);
  return bitmap == kNoBitmap || bitmap < kNoBitmapField;
}

struct FillStyle {
  uint8_t type = kFillSolidColor;
  RGBA color;
  Matrix matrix;
  Gradient gradient;
  // Bitmap fills: the picture's symbol number in a description built in memory; its character id
  // once the writer has written the picture, or in a description read from a file; kNoBitmap for
  // none.
  uint32_t bitmap = 0;

  bool IsBitmapFill() const { return (type & 0x40) != 0; }
};

// A line: the fill part (of which a line uses the colour) and the width in twips.
struct LineStyle : FillStyle {
  uint16_t width = 0;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::FillStyle);
ZX_RECORD_LIST_OF(SWFMovieData::LineStyle);
namespace SWFMovieData {

// Styles that take effect at an outline point: 1-based indices, 0 = none.
struct StyleChange {
  uint16_t lineStyle = 0;
  uint16_t fillStyle0 = 0;
  uint16_t fillStyle1 = 0;
  bool operator==(const StyleChange&) const = default;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::StyleChange);
namespace SWFMovieData {

// Outline point flags.
enum : uint8_t {
  kEdgeMoveTo = 1,        // starts a new path at absolute coordinates
  kEdgeRelative = 2,      // x and y are offsets from the pen
  kEdgeCurveControl = 4,  // control point of a quadratic curve; the anchor is the next point
};

struct EdgePoint {
  int32_t x = 0;
  int32_t y = 0;
  uint16_t styleChange = 0;  // 1-based index into the shape's style changes; 0 = none
  uint8_t flags = 0;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::EdgePoint);
namespace SWFMovieData {

struct ButtonRecord {
  uint8_t stateFlags = 0;  // bit 0 up, bit 1 over, bit 2 down, bit 3 hit test
  uint32_t symbol = 0;     // symbol number; the writer gives it its 16-bit character id
  // A SWF button's depths are 16-bit, from 1; one built past them keeps its depth, and the writer
  // refuses it.
  uint32_t depth = 0;
  Matrix matrix;
  ColorTransform colorTransform;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::ButtonRecord);
namespace SWFMovieData {

struct SoundEnvelopePoint {
  uint32_t position = 0;
  uint16_t leftLevel = 0;
  uint16_t rightLevel = 0;
};

}  // namespace SWFMovieData
ZX_RECORD_LIST_OF(SWFMovieData::SoundEnvelopePoint);
namespace SWFMovieData {

// Sync values of a sound reference.
enum : uint8_t { kSoundEvent = 0, kSoundStop = 1, kSoundStream = 2 };

struct SoundInfo {
  ZX_ARENA_RECORD
  uint32_t sound = 0;  // symbol number; 0 = none; the writer gives it its 16-bit character id
  uint8_t sync = kSoundEvent;
  uint8_t noMultiple = 0;
  uint32_t inPoint = 0;
  uint32_t outPoint = 0;
  uint16_t loopCount = 0;
  std::vector<SoundEnvelopePoint> envelope;
};

struct SoundFormat {
  uint32_t sampleRate = 44100;  // Hz
  uint32_t bitRate = 96;        // kbps
  uint32_t channels = 2;
  // Channels 1 or 2; a listed bit rate; 11025 or 22050 Hz below 192 kbps, 44100 Hz above 24 kbps.
  bool IsValid() const;
};

}  // namespace SWFMovieData
