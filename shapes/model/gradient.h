#pragma once
// Gradient stops and gradients of fill styles.
#include <array>
#include <cstdint>

#include "shapes/model/cg_object.h"

// One stop: a position 0..255 along the gradient and a colour (see colour.h).
class TGradientRecord : public CGObject {
 public:
  TGradientRecord() = default;
  TGradientRecord(int32_t r, uint32_t c) : ratio(r), colour(c) {}
  TGradientRecord(const TGradientRecord&) = default;
  TGradientRecord& operator=(const TGradientRecord&) = default;

  void Assign(int32_t r, uint32_t c) {
    ratio = r;
    colour = c;
  }
  void Set(int32_t r, uint32_t c) { Assign(r, c); }
  bool IsEqual(const TGradientRecord& other) const { return ratio == other.ratio && colour == other.colour; }

  // ratio i32, colour u32: 8 bytes.
  void Serialize(CArchive& ar, int version) override;

  int32_t ratio = 0;
  uint32_t colour = 0;
};

// The stop array always holds fifteen stops; count says how many are in use.
constexpr int kGradientStopSlots = 15;

class TGradient : public CGObject {
 public:
  TGradient() = default;
  TGradient(const TGradient&) = default;
  TGradient& operator=(const TGradient&) = default;

  // Copies the three bytes and all fifteen stops.
  void Assign(const TGradient& other) { *this = other; }
  // Same mode bytes and count, and the stops in use pairwise equal.
  bool IsEqual(const TGradient& other) const;
  // The number of stops that may be read: count, capped at the fifteen slots.
  int UsedStops() const { return count < kGradientStopSlots ? count : kGradientStopSlots; }

  // mode1, mode2, count (bytes), then always fifteen stops: 123 bytes.
  void Serialize(CArchive& ar, int version) override;

  uint8_t mode1 = 0;
  uint8_t mode2 = 0;
  uint8_t count = 0;
  std::array<TGradientRecord, kGradientStopSlots> stops{};
};
