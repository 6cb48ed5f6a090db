#pragma once
// Regions: sets of pixels, kept as horizontal bands of pixel spans. A pixel (x, y) is the unit
// square from (x, y) to (x + 1, y + 1); an outline holds the pixels whose centres it encloses.
#include <vector>

#include "platform/gdi/figure.h"
#include "platform/gdi/gdi_types.h"
#include "platform/mfc/geometry.h"

class CDC;

class CRgn {
 public:
  // An empty region.
  CRgn() = default;

  // The pixels left..right-1 x top..bottom-1; TRUE (an inverted rectangle is normalised).
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  // The polygon's inside under the fill mode (ALTERNATE or WINDING); FALSE, and empty, for fewer
  // than 3 points, a null array or another mode.
  BOOL CreatePolygonRgn(const CPoint* points, int count, int fillMode);
  // The inside of the device context's closed path (EndPath done) under its fill mode, every
  // figure closed; the path is used up. FALSE, and empty, when the context holds no closed path.
  BOOL CreateFromPath(CDC* dc);
  // This region becomes `a` combined with `b` (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF: a but not b,
  // RGN_COPY: a alone; `b` may be null then). Either may be this region. The kind of the result,
  // or RGN_ERROR (nothing changed) for a bad mode or a missing operand.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  // This region becomes a copy of the other; the kind of the result.
  int CopyRgn(const CRgn* other);
  // Moves the region; the kind of the result.
  int OffsetRgn(int dx, int dy);
  // Empties the region.
  void DeleteObject() { bands_.clear(); }

  // Whether the pixel (x, y) belongs to the region.
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(CPoint point) const { return PtInRegion(point.x, point.y); }
  // The smallest rectangle holding the region (right and bottom exclusive; all 0 when empty) and
  // the region's kind: NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
  int GetRgnBox(CRect* box) const;
  // Same pixels.
  BOOL EqualRgn(const CRgn* other) const { return other && bands_ == other->bands_; }
  bool IsEmpty() const { return bands_.empty(); }

  // The spans of one band: pixels left..right-1 of every row top..bottom-1.
  struct Span {
    int left;
    int right;
    bool operator==(const Span&) const = default;
  };
  struct Band {
    int top;
    int bottom;
    std::vector<Span> spans;
    bool operator==(const Band&) const = default;
  };
  const std::vector<Band>& Bands() const { return bands_; }

  // The region of figures in real coordinates (open figures are closed) under the fill mode.
  static CRgn FromFigures(const std::vector<gdi::detail::Figure>& figures, int fillMode);
  // The same region cut to the rows top .. bottom - 1: only those rows are scanned, so what lies
  // above or below them costs no work per row (a painting cuts to its surface).
  static CRgn FromFigures(const std::vector<gdi::detail::Figure>& figures, int fillMode, int top, int bottom);

 private:
  int Kind() const;
  // Appends a band, joining it to the last one when it continues it with the same spans.
  void AppendBand(int top, int bottom, std::vector<Span> spans);

  std::vector<Band> bands_;  // top to bottom, not overlapping, none empty
};
