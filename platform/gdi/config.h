#pragma once
// The drawing layer's limits.

namespace gdi::config {

// Region and path coordinates are kept within -kCoordinateLimit .. kCoordinateLimit; what lies
// beyond is cut off (a region never grows past this square, however far a path reaches).
constexpr int kCoordinateLimit = 1 << 15;

// The largest drawing surface, in pixels (each side at most kCoordinateLimit).
constexpr long long kMaxSurfacePixels = 1LL << 24;

// Curves are flattened into lines until no control point lies farther than this from the chord.
constexpr double kFlatness = 0.25;

}  // namespace gdi::config
