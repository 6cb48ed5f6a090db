#pragma once
// Sampling of quadratic curves into the shared flattening buffer.
#include <cstdint>

#include "shapes/model/fpoint.h"

// Points of the flattening buffer. Each thread has its own buffer, so concurrent builds never
// share samples.
constexpr int kFlattenBufferSize = 4000;
// The most flattened points one shape holds. A curve one pixel long gets about one point per pixel,
// so a damaged file of long curves could ask for thousands of times its size; past this budget a
// shape's remaining curves keep only their two ends.
constexpr int64_t kMaxShapeFlattenedPoints = int64_t{1} << 22;

// Samples the curve P0, C, P2 once per unit of chord length into the buffer (P0 first, P2 last,
// repeats dropped) and returns the count. A chord too long for the buffer is sampled at a coarser
// even step, so the count never exceeds kFlattenBufferSize.
int FlattenQuadratic(double x0, double y0, double cx, double cy, double x2, double y2);
// The calling thread's buffer of kFlattenBufferSize points; valid until its next flattening.
CFPoint* GetFlattenBuffer();
