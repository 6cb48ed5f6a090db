#pragma once
// OutlineBuilder: appends glyph outline points (1024-unit em, y down) to a caller's point list.
#include <cstdint>
#include <vector>

#include "swf/model/records.h"

// Kinds of the outline points the font code produces.
enum : uint8_t { kOutlineLineEnd = 0, kOutlineMoveTo = 1, kOutlineCurveControl = 4 };

class OutlineBuilder {
 public:
  explicit OutlineBuilder(std::vector<SWFMovieData::EdgePoint>& points) : points_(&points) {}

  void MoveTo(int32_t x, int32_t y) { Append(x, y, kOutlineMoveTo); }
  void LineTo(int32_t x, int32_t y) { Append(x, y, kOutlineLineEnd); }
  void CurveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY) {
    Append(controlX, controlY, kOutlineCurveControl);
    Append(anchorX, anchorY, kOutlineLineEnd);
  }
  void Clear() { points_->clear(); }
  std::vector<SWFMovieData::EdgePoint>& Points() { return *points_; }
  const std::vector<SWFMovieData::EdgePoint>& Points() const { return *points_; }

 private:
  void Append(int32_t x, int32_t y, uint8_t kind) {
    SWFMovieData::EdgePoint point;
    point.x = x;
    point.y = y;
    point.styleChange = 0;
    point.flags = kind;
    points_->push_back(point);
  }

  std::vector<SWFMovieData::EdgePoint>* points_;
};
