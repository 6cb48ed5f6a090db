#pragma once
// Movies written through libravlin.so as a caller writes them and read back, for the tests of
// values that fit their fields: what BuildSWF wrote (its records and the movie our reader makes of
// them), and the check that an outline came back point for point.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"

#ifdef RAVLIN_SO_PATH

namespace swf_test {

// What BuildSWF wrote: the file's records, and the movie the library's reader makes of it.
struct FieldsBuilt {
  int result = 0;
  std::string told;
  SwfFile swf;
  std::unique_ptr<CMovie> back{new CMovie()};

  const CSymbol* First(int32_t kind) const {
    for (CSymbol* symbol : back->properties->library)
      if (symbol && symbol->GetKind() == kind) return symbol;
    return nullptr;
  }
  const CMorphShape* FirstMorph() const { return static_cast<const CMorphShape*>(First(kKindMorphShape)); }
  const CShape* FirstShape() const { return static_cast<const CShape*>(First(kKindShape)); }
  // The first record of the code.
  const Tag* Record(uint32_t code) const {
    for (const Tag& tag : swf.tags)
      if (tag.code == code) return &tag;
    return nullptr;
  }
};

inline FieldsBuilt BuildFields(CMovie* movie) {
  using BuildSWFFn = int (*)(CMovie*, const char*, CWorkContext*, int);
  static void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  const auto buildSWF = Lookup<BuildSWFFn>(library, "BuildSWF");
  FieldsBuilt w;
  if (!buildSWF) {
    ADD_FAILURE() << dlerror();
    return w;
  }
  const auto path = zentrix::testing::OutputDir() / "fields.swf";
  std::filesystem::remove(path);
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  w.result = buildSWF(movie, path.c_str(), &work, 0);
  w.told = work.GetText().GetString();
  if (w.result != 1) return w;
  w.swf = ReadSwf(path);
  CBuildContext context;
  EXPECT_EQ(ReadMovieFile(context, w.back.get(), path.c_str(), nullptr, 0), 1);
  return w;
}

// A movie whose one frame shows the symbol.
inline std::unique_ptr<CMovie> MovieShowing(CSymbol* symbol) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t number = movie->properties->AddSymbol(symbol);
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), number);
  return movie;
}

// A shape filled red along the outline, whose first point becomes its move.
inline CShape* Filled(std::vector<EdgePoint> outline) {
  auto* shape = new CShape();
  FillStyle fill;
  fill.color = RGBA(255, 0, 0, 255);
  shape->fillStyles.push_back(fill);
  shape->styleChanges.push_back(StyleChange{0, 0, 1});
  shape->outline = std::move(outline);
  shape->outline.front().flags = kEdgeMoveTo;
  shape->outline.front().styleChange = 1;
  return shape;
}

// A 200-twip triangle with a 40-twip line, filled with a two-colour gradient of the given type
// and focal point whose colours carry `tint`.
inline CShape* GradientTriangle(uint8_t type, float focalPoint, uint8_t tint) {
  CShape* shape = Filled({{0, 0}, {2000, 0}, {2000, 2000}, {0, 0}});
  LineStyle line;
  line.width = 40;
  line.color = RGBA(0, 0, tint, 128);
  shape->lineStyles.push_back(line);
  shape->styleChanges[0].lineStyle = 1;
  FillStyle& fill = shape->fillStyles[0];
  fill.type = type;
  fill.gradient.focalPoint = focalPoint;
  fill.gradient.records = {GradientRecord{0, RGBA(tint, 10, 20, 255)},
                           GradientRecord{255, RGBA(30, tint, 40, 200)}};
  return shape;
}

// The point of the curve p0, c, p1 at t.
inline double CurveAt(double p0, double c, double p1, double t) {
  return (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * c + t * t * p1;
}

// Every point of the written outline, relative ones made absolute, is read back in order; the
// pieces between two of them lie on the edge between them, to the twip, evenly spaced. A morph's
// short edge split as often as its long partner has pieces of no length, which may be read as the
// neighbour's: with `evenly` false the pieces of a straight edge need only lie on it, in order.
inline void ExpectOutlineReadBack(const std::vector<EdgePoint>& written, const std::vector<EdgePoint>& read,
                                  bool evenly = true) {
  size_t at = 0;
  int64_t x = 0, y = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    const EdgePoint& p = written[i];
    if (p.flags & kEdgeCurveControl) continue;
    const int64_t px = (p.flags & kEdgeRelative) ? x + p.x : p.x;
    const int64_t py = (p.flags & kEdgeRelative) ? y + p.y : p.y;
    const bool curve = i > 0 && (written[i - 1].flags & kEdgeCurveControl);
    const size_t from = at;
    while (at < read.size() &&
           !(read[at].x == px && read[at].y == py && !(read[at].flags & kEdgeCurveControl)))
      ++at;
    ASSERT_LT(at, read.size()) << "point " << i << " (" << px << ", " << py << ") not read back";
    if (i > 0) {
      // The anchors read between the two points, at evenly spaced steps along the edge.
      std::vector<const EdgePoint*> anchors;
      for (size_t j = from; j <= at; ++j)
        if (!(read[j].flags & kEdgeCurveControl)) anchors.push_back(&read[j]);
      const double n = static_cast<double>(anchors.size());
      const double dx = double(px - x), dy = double(py - y), length = std::hypot(dx, dy);
      double along = 0;
      for (size_t j = 0; !evenly && !curve && length > 0 && j < anchors.size(); ++j) {
        const double ax = anchors[j]->x - double(x), ay = anchors[j]->y - double(y);
        EXPECT_LE(std::fabs(ax * dy - ay * dx) / length, 1.0) << "piece " << j << " of edge " << i;
        EXPECT_GE((ax * dx + ay * dy) / length, along - 1.0) << "piece " << j << " of edge " << i;
        along = (ax * dx + ay * dy) / length;
      }
      for (size_t j = 0; (evenly || curve) && j < anchors.size(); ++j) {
        const double t = (j + 1) / n;
        double ex = x + t * (px - x), ey = y + t * (py - y);
        if (curve) {
          const EdgePoint& control = written[i - 1];
          ex = CurveAt(double(x), control.x, double(px), t);
          ey = CurveAt(double(y), control.y, double(py), t);
        }
        EXPECT_LE(std::fabs(anchors[j]->x - ex), 1.0) << "piece " << j << " of edge " << i;
        EXPECT_LE(std::fabs(anchors[j]->y - ey), 1.0) << "piece " << j << " of edge " << i;
      }
    }
    x = px;
    y = py;
    ++at;
  }
}

}  // namespace swf_test

#endif
