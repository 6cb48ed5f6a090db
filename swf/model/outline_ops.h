#pragma once
// Operations on the outline of a shape of the movie description.
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"
#include "swf/model/records.h"

namespace SWFMovieData {

// The bounds of an outline point list, in twips, not widened by any line.
void ComputeOutlineBounds(Rect& bounds, const std::vector<EdgePoint>& outline);

// Appends a straight line from (x1, y1) to (x2, y2) drawn with a new line style of its own;
// colour has red in bits 0-7 and alpha in bits 24-31.
void AddLineSegment(CShape& shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t width,
                    uint32_t color);

}  // namespace SWFMovieData
