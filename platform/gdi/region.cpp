/*
 * Builds regions and combines them. FromFigures scans polygon edges row by row at pixel centres
 * and turns each row's sorted crossings into spans under the fill mode. Each row becomes a one-row
 * band, and AppendBand joins a row to the band above when their spans match. CombineRgn cuts both
 * regions at every band edge, and CombineSpans sweeps each slab's spans through the boolean mode.
 * Coordinates are clamped to ±kLimit, and bands_ stays sorted, non-overlapping and free of empty
 * bands, which BandAt's binary search, Kind and GetRgnBox rely on.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/config.h"
#include "platform/gdi/dc.h"

using gdi::detail::Figure;
using gdi::detail::FPoint;

namespace {

constexpr int kLimit = gdi::config::kCoordinateLimit;

int ClampCoordinate(double v) {
  if (!(v > -kLimit)) return -kLimit;  // NaN too
  if (v > kLimit) return kLimit;
  // Callers pass ceil results, so truncation toward zero changes nothing here.
  return int(v);
}

struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
  int direction;          // +1 drawn downwards, -1 upwards
};

struct Crossing {
  double x;
  int direction;
};

// The spans of one row from its crossings, under the fill mode.
std::vector<CRgn::Span> RowSpans(std::vector<Crossing>& crossings, int fillMode) {
  std::sort(crossings.begin(), crossings.end(),
            [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
  std::vector<CRgn::Span> spans;
  int winding = 0;
  // Only the gaps between consecutive crossings can be inside, so the last crossing opens no gap.
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    // Example, with downward edges at x = 2 and 5 and upward edges at 8 and 9. WINDING sums the
    // directions to 1, 2, 1, so all three gaps are inside. ALTERNATE counts 1, 2, 3, so only [2,5)
    // and [8,9) are inside.
    winding += fillMode == ALTERNATE ? 1 : crossings[i].direction;
    bool inside = fillMode == ALTERNATE ? (winding & 1) != 0 : winding != 0;
    if (!inside) continue;
    // Pixels whose centres lie in [x_i, x_i+1).
    int left = ClampCoordinate(std::ceil(crossings[i].x - 0.5));
    int right = ClampCoordinate(std::ceil(crossings[i + 1].x - 0.5));
    // A gap that holds no pixel centre gives left == right and is dropped. For the gap from 2.3 to
    // 5.5, ceil(1.8) = 2 and ceil(5.0) = 5, which gives pixels 2..4.
    if (left >= right) continue;
    // Inside gaps that touch merge into one span, for example winding 1 and then 2, so the spans
    // stay sorted and disjoint.
    if (!spans.empty() && spans.back().right >= left) {
      spans.back().right = std::max(spans.back().right, right);
    } else {
      spans.push_back({left, right});
    }
  }
  return spans;
}

using Spans = std::vector<CRgn::Span>;

// Any other mode keeps a's membership as it is.
bool Holds(bool inA, bool inB, int mode) {
  switch (mode) {
    case RGN_AND:
      return inA && inB;
    case RGN_OR:
      return inA || inB;
    case RGN_XOR:
      return inA != inB;
    case RGN_DIFF:
      return inA && !inB;
    default:
      return inA;
  }
}

// The spans of two rows combined, by a sweep over their span ends.
Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
  // Every span end of either row is a cut. Membership in a and b cannot change between two
  // consecutive cuts, so testing each interval's left end decides the whole interval.
  std::vector<int> cuts;
  for (const CRgn::Span& s : a) cuts.insert(cuts.end(), {s.left, s.right});
  for (const CRgn::Span& s : b) cuts.insert(cuts.end(), {s.left, s.right});
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  // upper_bound finds the first span whose right end exceeds x. x lies in that span only if the
  // span also starts at or before x, which holds because the spans are sorted and disjoint.
  auto contains = [](const Spans& spans, int x) {
    auto it = std::upper_bound(spans.begin(), spans.end(), x,
                               [](int v, const CRgn::Span& s) { return v < s.right; });
    return it != spans.end() && it->left <= x;
  };
  Spans out;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (!Holds(contains(a, cuts[i]), contains(b, cuts[i]), mode)) continue;
    // Intervals that meet are merged. For example, a = [0,4) and b = [2,6) under RGN_OR cut at 0,
    // 2, 4 and 6 and give the single span [0,6).
    if (!out.empty() && out.back().right == cuts[i]) {
      out.back().right = cuts[i + 1];
    } else {
      out.push_back({cuts[i], cuts[i + 1]});
    }
  }
  return out;
}

// The band of a region list that holds row y, or null.
const CRgn::Band* BandAt(const std::vector<CRgn::Band>& bands, int y) {
  // This uses the same binary search as contains above, applied to band bottoms.
  auto it = std::upper_bound(bands.begin(), bands.end(), y,
                             [](int v, const CRgn::Band& b) { return v < b.bottom; });
  return it != bands.end() && it->top <= y ? &*it : nullptr;
}

}  // namespace

void CRgn::AppendBand(int top, int bottom, std::vector<Span> spans) {
  // No empty band is ever stored. Kind's NULLREGION test and GetRgnBox's front() and back() access
  // depend on this.
  if (spans.empty() || top >= bottom) return;
  // Joining vertically equal rows means a rectangle scanned row by row ends up as one band, which
  // Kind reports as SIMPLEREGION.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

CRgn CRgn::FromFigures(const std::vector<Figure>& figures, int fillMode) {
  // Uses the full coordinate range, so every row that an edge crosses is scanned.
  return FromFigures(figures, fillMode, -kLimit, kLimit);
}

CRgn CRgn::FromFigures(const std::vector<Figure>& figures, int fillMode, int top, int bottom) {
  std::vector<Edge> edges;
  // An edge wholly above the first row's centre or below the last one's crosses no row scanned:
  // it is not kept, so what lies beyond the rows costs no sorting either.
  const double firstCentre = top + 0.5, lastCentre = bottom - 0.5;
  for (const Figure& figure : figures) {
    const std::vector<FPoint>& p = figure.points;
    for (size_t i = 0; i < p.size(); ++i) {
      FPoint a = p[i];
      FPoint b = p[(i + 1) % p.size()];  // every figure is closed for filling
      // Horizontal edges cross no row centre. A non-finite sum catches any NaN or infinite
      // endpoint.
      if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
      if (std::max(a.y, b.y) <= firstCentre || std::min(a.y, b.y) > lastCentre) continue;
      // Each edge is stored top-down. Its direction keeps which way the outline ran, which WINDING
      // needs.
      if (a.y < b.y) {
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      } else {
        edges.push_back({b.x, b.y, a.x, a.y, -1});
      }
    }
  }
  CRgn region;
  if (edges.empty()) return region;
  // Sorting by top edge lets the row loop activate edges with one index that only moves forward.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  double minY = edges.front().y0, maxY = minY;
  for (const Edge& e : edges) maxY = std::max(maxY, e.y1);
  // Rows whose centre line y + 0.5 lies in [minY, maxY).
  int firstRow = std::max(ClampCoordinate(std::ceil(minY - 0.5)), top);
  // For edges spanning y 2.3 to 5.5, this gives rows ceil(1.8) = 2 up to ceil(5.0) = 5, that is
  // rows 2..4, which are then narrowed to [top, bottom).
  int endRow = std::min(ClampCoordinate(std::ceil(maxY - 0.5)), bottom);
  std::vector<const Edge*> active;
  size_t nextEdge = 0;
  std::vector<Crossing> crossings;
  for (int y = firstRow; y < endRow; ++y) {
    double centre = y + 0.5;
    while (nextEdge < edges.size() && edges[nextEdge].y0 <= centre) active.push_back(&edges[nextEdge++]);
    std::erase_if(active, [centre](const Edge* e) { return e->y1 <= centre; });
    crossings.clear();
    for (const Edge* e : active) {
      if (e->y0 > centre) continue;
      // The edge is interpolated at the row centre. y1 > y0, so the divisor is never zero.
      double x = e->x0 + (centre - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      crossings.push_back({x, e->direction});
    }
    region.AppendBand(y, y + 1, RowSpans(crossings, fillMode));
  }
  return region;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  bands_.clear();
  // The coordinates are ordered before clamping, so (10, 0, 2, 5) gives the same pixels as (2, 0,
  // 10, 5).
  int l = std::clamp(std::min(left, right), -kLimit, kLimit),
      r = std::clamp(std::max(left, right), -kLimit, kLimit);
  int t = std::clamp(std::min(top, bottom), -kLimit, kLimit),
      b = std::clamp(std::max(top, bottom), -kLimit, kLimit);
  // A zero-width or zero-height rectangle leaves the region empty but still returns TRUE.
  if (l < r) AppendBand(t, b, {{l, r}});
  return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode) {
  bands_.clear();
  // bands_ was cleared above, so the region is empty after any refusal.
  if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING)) return FALSE;
  Figure figure;
  figure.closed = true;
  for (int i = 0; i < count; ++i) figure.points.push_back({double(points[i].x), double(points[i].y)});
  *this = FromFigures({figure}, fillMode);
  return TRUE;
}

BOOL CRgn::CreateFromPath(CDC* dc) {
  bands_.clear();
  if (!dc) return FALSE;
  std::vector<Figure> figures;
  // On failure the region stays empty from the clear above.
  if (!dc->TakePath(figures)) return FALSE;
  *this = FromFigures(figures, dc->GetPolyFillMode());
  return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !b)) return RGN_ERROR;
  // RGN_COPY returns before b is read, because b may be null in that case.
  if (mode == RGN_COPY) return CopyRgn(a);
  // Band edges from both regions split the plane into slabs in which neither region changes. For
  // example, a on rows 0..10 and b on rows 5..15 give the slabs [0,5), [5,10) and [10,15).
  std::vector<int> cuts;
  for (const Band& band : a->bands_) cuts.insert(cuts.end(), {band.top, band.bottom});
  for (const Band& band : b->bands_) cuts.insert(cuts.end(), {band.top, band.bottom});
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  // The result is built separately, so a or b may be this region: both are read completely before
  // bands_ is replaced.
  CRgn result;
  // A slab outside one region's bands counts as no spans for that region.
  static const Spans kNone;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const Band* inA = BandAt(a->bands_, cuts[i]);
    const Band* inB = BandAt(b->bands_, cuts[i]);
    result.AppendBand(cuts[i], cuts[i + 1],
                      CombineSpans(inA ? inA->spans : kNone, inB ? inB->spans : kNone, mode));
  }
  bands_ = std::move(result.bands_);
  return Kind();
}

int CRgn::CopyRgn(const CRgn* other) {
  if (!other) return RGN_ERROR;
  // Copying a region onto itself is skipped.
  if (other != this) bands_ = other->bands_;
  return Kind();
}

int CRgn::OffsetRgn(int dx, int dy) {
  // The sum is taken in 64 bits before clamping, so offsets near the int limits cannot overflow.
  auto moveBy = [](int v, int d) { return int(std::clamp<long long>((long long)v + d, -kLimit, kLimit)); };
  std::vector<Band> moved;
  for (Band band : bands_) {
    for (Span& s : band.spans) s = {moveBy(s.left, dx), moveBy(s.right, dx)};
    // Clamping can push both ends of a span, or both edges of a band, onto the limit. Those
    // collapsed pieces are dropped so that no band is left empty.
    std::erase_if(band.spans, [](const Span& s) { return s.left >= s.right; });
    band.top = moveBy(band.top, dy);
    band.bottom = moveBy(band.bottom, dy);
    if (band.top < band.bottom && !band.spans.empty()) moved.push_back(std::move(band));
  }
  bands_ = std::move(moved);
  return Kind();
}

BOOL CRgn::PtInRegion(int x, int y) const {
  const Band* band = BandAt(bands_, y);
  if (!band) return FALSE;
  for (const Span& s : band->spans) {
    // The spans are sorted, so a point left of one span is also left of every later span.
    if (x < s.left) return FALSE;
    if (x < s.right) return TRUE;
  }
  return FALSE;
}

int CRgn::GetRgnBox(CRect* box) const {
  CRect bounds;
  if (!bands_.empty()) {
    // The box starts inverted so the first band's extremes replace it. Because the spans are
    // sorted, only the first and last span of each band matter.
    bounds = CRect(kLimit, bands_.front().top, -kLimit, bands_.back().bottom);
    for (const Band& band : bands_) {
      bounds.left = std::min(bounds.left, LONG(band.spans.front().left));
      bounds.right = std::max(bounds.right, LONG(band.spans.back().right));
    }
  }
  if (box) *box = bounds;
  return Kind();
}

int CRgn::Kind() const {
  if (bands_.empty()) return NULLREGION;
  // Exactly one band holding one span is a rectangle.
  return bands_.size() == 1 && bands_.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
