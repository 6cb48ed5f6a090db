// The fill measures and colour transforms of a drawing record.
#include <algorithm>

#include "shapes/draw/draw_record.h"
#include "shapes/draw/radial_outline.h"

namespace {

enum Extreme { kFarthest, kNearest };

// P1 and P2 of a radial record from its own handles (see FindRadialFarthest).
void FindRadialExtreme(DrawRecordGeometry& g, Extreme which) {
  // The handle values hold 4 corner x values, then 4 corner y values, then 16 control x values,
  // then 16 control y values; the offsets 0, 4, 8 and 24 follow that layout.
  const double* cornerX = &g.handles.values[0];
  const double* cornerY = &g.handles.values[4];
  const double* controlX = &g.handles.values[8];
  const double* controlY = &g.handles.values[24];
  if (IsSquareLikeFillBox(cornerX, cornerY)) {
    // The two diagonals, 0-2 and 1-3, are compared squared; a tie picks control 0 for P1.
    const bool first = SquaredDistance(cornerX[0], cornerY[0], cornerX[2], cornerY[2]) >=
                       SquaredDistance(cornerX[1], cornerY[1], cornerX[3], cornerY[3]);
    const int p1 = first ? 0 : 4;
    const int p2 = first ? 4 : 0;
    g.px[1] = controlX[p1];
    g.py[1] = controlY[p1];
    g.px[2] = controlX[p2];
    g.py[2] = controlY[p2];
    return;
  }
  // The centre is the midpoint of controls 0 and 8. Control 0 is the starting candidate, so it is
  // kept unless some sample is strictly farther, or strictly nearer.
  const double mx = (controlX[0] + controlX[8]) / 2;
  const double my = (controlY[0] + controlY[8]) / 2;
  g.px[1] = controlX[0];
  g.py[1] = controlY[0];
  double best = SquaredDistance(mx, my, controlX[0], controlY[0]);
  if (which == kFarthest) {
    // In the farthest search P2 is the centre itself, and only P1 follows the samples.
    g.px[2] = mx;
    g.py[2] = my;
    ForEachRadialOutlineSample(controlX, controlY, [&](double x, double y) {
      const double dist = SquaredDistance(mx, my, x, y);
      if (dist > best) {
        best = dist;
        g.px[1] = x;
        g.py[1] = y;
      }
    });
    return;
  }
  // In the nearest search P1 stays at control 0, and P2 starts there before following the samples.
  g.px[2] = controlX[0];
  g.py[2] = controlY[0];
  ForEachRadialOutlineSample(controlX, controlY, [&](double x, double y) {
    const double dist = SquaredDistance(mx, my, x, y);
    if (dist < best) {
      best = dist;
      g.px[2] = x;
      g.py[2] = y;
    }
  });
}

// One colour of the shape model (red in bits 0-7, green 8-15, blue 16-23, opacity 24-31) through
// one transform.
uint32_t TransformColour(uint32_t colour, const int32_t* t) {
  auto channel = [](int64_t value, int32_t multiplier, int32_t offset, int64_t high) {
    // The 64-bit product cannot overflow for any 8-bit channel times an int32 multiplier. The
    // division truncates toward zero before the offset is added. For example, red 200 with
    // multiplier 50 and offset 10 gives 110.
    return static_cast<uint32_t>(std::clamp<int64_t>(value * multiplier / 100 + offset, 0, high));
  };
  const uint32_t red = channel(colour & 0xFF, t[0], t[4], 255);
  const uint32_t green = channel((colour >> 8) & 0xFF, t[1], t[5], 255);
  const uint32_t blue = channel((colour >> 16) & 0xFF, t[2], t[6], 255);
  // Opacity is clamped to 0..100, not 0..255.
  const uint32_t opacity = channel(colour >> 24, t[3], t[7], 100);
  return red | (green << 8) | (blue << 16) | (opacity << 24);
}

}  // namespace

void CDDrawRecord::FindRadialFarthest() {
  FindRadialExtreme(geometry, kFarthest);
}

void CDDrawRecord::FindRadialNearest() {
  FindRadialExtreme(geometry, kNearest);
}

void CDDrawRecord::ApplyColorTransforms(const int32_t* transforms, int count) {
  if (!transforms || count <= 0) return;
  auto apply = [&](uint32_t colour) {
    // Each transform is 8 consecutive ints, and they are applied in array order to the same
    // colour.
    for (int i = 0; i < count; ++i) colour = TransformColour(colour, transforms + 8 * i);
    return colour;
  };
  for (uint32_t& entry : ramp) entry = apply(entry);
  // Only the ramp entries and the line colour change; the fill colour is left as it is.
  line.colour = apply(line.colour);
}
