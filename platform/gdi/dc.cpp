/*
 * Implements a device context that draws into its own pixel vector, either at once or by recording
 * outlines into a path between BeginPath and EndPath. Fills turn figures into a CRgn under the
 * fill mode, and Paint cuts that region to the surface and clip before writing its spans through
 * the raster operation. Thin pens are drawn pixel by pixel with Bresenham; wide pens become
 * stroke-outline polygons that are filled under WINDING. Path calls extend the figure that
 * OpenFigure keeps open, and TakeFlattened turns the closed path into line figures and forgets it.
 */
#include "platform/gdi/dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "platform/gdi/config.h"

using gdi::detail::FBox;
using gdi::detail::Figure;
using gdi::detail::FPoint;
using gdi::detail::PathFigure;

// Function-local statics, so each number always answers the same object; CDC's default
// selectedPen_ points at the black one.
CPen* GetStockPen(int object) {
  static CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  static CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  static CPen none(PS_NULL, 1, 0);
  switch (object) {
    case BLACK_PEN:
      return &black;
    case WHITE_PEN:
      return &white;
    case NULL_PEN:
      return &none;
    default:
      return nullptr;
  }
}

CBrush* GetStockBrush(int object) {
  static CBrush white(RGB(255, 255, 255));
  static CBrush black(RGB(0, 0, 0));
  static CBrush none = CBrush::Hollow();
  switch (object) {
    case WHITE_BRUSH:
      return &white;
    case BLACK_BRUSH:
      return &black;
    case NULL_BRUSH:
      return &none;
    default:
      return nullptr;
  }
}

namespace {

FPoint At(int x, int y) {
  return {double(x), double(y)};
}

// The clamp keeps lround's result within int before the cast, however far a flattened point
// reaches.
int Round(double v) {
  return int(std::lround(std::clamp(v, -1e9, 1e9)));
}

// The outline of a rectangle with rounded corners (ellipses of rx, ry) in left..right x top..bottom.
Figure RoundedFigure(double left, double top, double right, double bottom, double rx, double ry) {
  // Radii larger than half the box are cut so that opposite corners meet but never cross, e.g. rx
  // 30 on a box 40 wide becomes 20.
  rx = std::min(std::fabs(rx), std::fabs(right - left) / 2);
  ry = std::min(std::fabs(ry), std::fabs(bottom - top) / 2);
  Figure figure;
  figure.closed = true;
  // Each row holds a corner ellipse's centre and the angle its quarter arc starts at, in units of
  // pi; the arcs run top-right, bottom-right, bottom-left, top-left, each ending where the next
  // begins, so straight edges join them.
  const double corners[4][3] = {{right - rx, top + ry, -0.5},
                                {right - rx, bottom - ry, 0.0},
                                {left + rx, bottom - ry, 0.5},
                                {left + rx, top + ry, 1.0}};
  // Nine points per quarter arc, 36 in all; with a zero radius a corner's points all coincide.
  constexpr int kSteps = 8;
  for (const auto& corner : corners) {
    for (int i = 0; i <= kSteps; ++i) {
      double angle = std::numbers::pi * (corner[2] + 0.5 * i / kSteps);
      figure.points.push_back({corner[0] + rx * std::cos(angle), corner[1] + ry * std::sin(angle)});
    }
  }
  return figure;
}

Figure BoxFigure(double left, double top, double right, double bottom) {
  return Figure{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, true};
}

}  // namespace

// On rejection width_ stays 0, which is what IsValid tests; e.g. 5000 x 5000 is refused for its 25
// million pixels, though each side is within the limit.
CDC::CDC(int width, int height) {
  constexpr int kLimit = gdi::config::kCoordinateLimit;
  if (width <= 0 || height <= 0 || width > kLimit || height > kLimit ||
      (long long)width * height > gdi::config::kMaxSurfacePixels) {
    return;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height), RGB(255, 255, 255));
}

// On an invalid context width_ is 0, so every pixel answers CLR_INVALID.
COLORREF CDC::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

// The pointer is kept only to be answered by the next call; drawing uses the copy in pen_.
CPen* CDC::SelectObject(CPen* pen) {
  if (!pen) return nullptr;
  CPen* previous = selectedPen_;
  selectedPen_ = pen;
  pen_ = *pen;
  return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  if (!brush) return nullptr;
  CBrush* previous = selectedBrush_;
  selectedBrush_ = brush;
  brush_ = *brush;
  return previous;
}

int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  int previous = fillMode_;
  fillMode_ = mode;
  return previous;
}

int CDC::SetROP2(int mode) {
  if (mode != R2_COPYPEN && mode != R2_NOTXORPEN) return 0;
  return std::exchange(rop2_, mode);
}

// Under R2_NOTXORPEN black over white gives ~(0xFFFFFF ^ 0) & 0xFFFFFF = 0, and black again gives
// 0xFFFFFF back; the mask keeps the top byte zero.
COLORREF CDC::Mix(COLORREF pixel, COLORREF color) const {
  if (rop2_ == R2_NOTXORPEN) return ~(pixel ^ color) & 0xFFFFFFu;
  return color;
}

// Checks surface and clip per pixel, since cosmetic lines do not go through a region.
void CDC::Plot(int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (clipped_ && !clip_.PtInRegion(x, y)) return;
  COLORREF& pixel = pixels_[size_t(y) * size_t(width_) + size_t(x)];
  pixel = Mix(pixel, color);
}

// The area never leaves the surface rectangle, so Paint and AlphaFillRgn can index rows and spans
// without further checks.
CRgn CDC::PaintArea(const CRgn& region) const {
  CRgn area;
  area.CreateRectRgn(0, 0, width_, height_);
  if (clipped_) area.CombineRgn(&area, &clip_, RGN_AND);
  area.CombineRgn(&area, &region, RGN_AND);
  return area;
}

// Spans are right-exclusive; under R2_COPYPEN a whole span is filled at once, otherwise each pixel
// goes through Mix.
void CDC::Paint(const CRgn& region, COLORREF color) {
  const CRgn area = PaintArea(region);
  for (const CRgn::Band& band : area.Bands()) {
    for (int y = band.top; y < band.bottom; ++y) {
      COLORREF* row = pixels_.data() + size_t(y) * size_t(width_);
      for (const CRgn::Span& span : band.spans) {
        if (rop2_ == R2_COPYPEN) {
          std::fill(row + span.left, row + span.right, color);
          continue;
        }
        for (COLORREF* pixel = row + span.left; pixel != row + span.right; ++pixel)
          *pixel = Mix(*pixel, color);
      }
    }
  }
}

namespace {

// Cuts the line to the surface grown by a pixel (Liang-Barsky); false when it misses it.
bool CutToSurface(int width, int height, int& x0, int& y0, int& x1, int& y1) {
  // Liang-Barsky against -1..width x -1..height: t0 is the latest entry, t1 the earliest exit.
  // E.g. (-10,5) to (10,5) on width 4 gives t0 = 0.45 and t1 = 0.7, so the line becomes -1..4; the
  // left-out last pixel at x = 4 is off the surface, so no surface pixel is lost.
  double t0 = 0, t1 = 1;
  double dx = double(x1) - x0, dy = double(y1) - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {double(x0) + 1, double(width) - x0, double(y0) + 1, double(height) - y0};
  for (int i = 0; i < 4; ++i) {
    // A line parallel to this edge misses the box when it lies beyond it, and is otherwise not
    // limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  // The end points are computed from the saved start and the uncut deltas, so cutting one end does
  // not move the other.
  double sx = x0, sy = y0;
  if (t1 < 1) {
    x1 = Round(sx + t1 * dx);
    y1 = Round(sy + t1 * dy);
  }
  if (t0 > 0) {
    x0 = Round(sx + t0 * dx);
    y0 = Round(sy + t0 * dy);
  }
  return true;
}

}  // namespace

// Bresenham's line from (x0, y0) towards (x1, y1), the last pixel left out. A line reaching beyond
// the surface is cut to it first, so that its length costs nothing.
void CDC::CosmeticLine(int x0, int y0, int x1, int y1) {
  if (!CutToSurface(width_, height_, x0, y0, x1, y1)) return;
  // 64-bit deltas keep the error term from overflowing. For (0,0) to (3,1) steps is 3 and the
  // pixels are (0,0), (1,0), (2,1); (3,1) is left out.
  long long dx = std::llabs((long long)x1 - x0), dy = -std::llabs((long long)y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long error = dx + dy;
  long long steps = std::max(dx, -dy);
  for (long long i = 0; i < steps; ++i) {
    // dotPhase_ counts each pixel step across every line of a stroke, so the dots run on over
    // joins; every other pixel is drawn.
    bool on = pen_.Style() != PS_DOT || (dotPhase_++ & 1) == 0;
    if (on) Plot(x0, y0, pen_.Color());
    long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void CDC::Stroke(const std::vector<Figure>& figures) {
  if (!IsValid() || pen_.Style() == PS_NULL) return;
  // Wide pens are filled as outline polygons; thin ones, including a width of 0, take the
  // Bresenham path below.
  if (pen_.Width() > 1) {
    // Coordinates name pixels: a wide pen's band is centred on the pixels a thin pen would paint,
    // that is on their centres, half a pixel right of and below the coordinates.
    std::vector<Figure> centred = figures;
    for (Figure& figure : centred) {
      for (FPoint& point : figure.points) point = {point.x + 0.5, point.y + 0.5};
    }
    // Only the surface's rows are scanned, and only the round ends and bands that come near the
    // surface inside the clip are built: a wide band costs work per point and row it has there, not
    // per point or row it would have beyond the surface.
    Paint(CRgn::FromFigures(gdi::detail::StrokeOutline(centred, pen_.Width(), PaintBox(2)), WINDING, 0,
                            height_),
          pen_.Color());
    return;
  }
  // Each stroke starts its dots on a drawn pixel.
  dotPhase_ = 0;
  for (const Figure& figure : figures) {
    const std::vector<FPoint>& p = figure.points;
    // Testing i + 1 < size rather than size - 1 keeps an empty figure from wrapping round.
    for (size_t i = 0; i + 1 < p.size(); ++i)
      CosmeticLine(Round(p[i].x), Round(p[i].y), Round(p[i + 1].x), Round(p[i + 1].y));
    if (figure.closed && p.size() > 1) {
      CosmeticLine(Round(p.back().x), Round(p.back().y), Round(p.front().x), Round(p.front().y));
    }
  }
}

// The region is built over the surface's rows only, so figures reaching far above or below cost no
// rows.
void CDC::Fill(const std::vector<Figure>& figures) {
  if (!IsValid() || brush_.IsHollow()) return;
  Paint(CRgn::FromFigures(figures, fillMode_, 0, height_), brush_.Color());
}

FBox CDC::PaintBox(double margin) const {
  FBox box{0, 0, double(width_), double(height_)};
  const bool dotted = pen_.Style() == PS_DOT && pen_.Width() <= 1;
  // The clip's box narrows the box for solid and wide pens; a dotted thin pen keeps the whole
  // surface, as its dot count depends on every pixel stepped there.
  if (clipped_ && !dotted) {
    CRect clip;
    clip_.GetRgnBox(&clip);
    box = {std::max(box.left, double(clip.left)), std::max(box.top, double(clip.top)),
           std::min(box.right, double(clip.right)), std::min(box.bottom, double(clip.bottom))};
  }
  return box.Grown(margin);
}

// E.g. a pen of width 6 needs 8.0; thin and null pens need 2.0.
double CDC::PenMargin() const {
  // A thin line's points are rounded and its ends cut a pixel beyond the surface; a wide band
  // reaches half its width from its points, and its pixels are those whose centres it covers.
  return pen_.Style() != PS_NULL && pen_.Width() > 1 ? pen_.Width() + 2.0 : 2.0;
}

// A figure is started at the current position only when none is open, so consecutive LineTo and
// PolyBezierTo calls extend one figure.
PathFigure& CDC::OpenFigure() {
  if (!figureOpen_) {
    path_.push_back(gdi::detail::PathFigure{At(position_.x, position_.y), {}, false});
    figureOpen_ = true;
  }
  return path_.back();
}

// Ending the open figure makes the next LineTo start a new figure here instead of joining the old
// one.
CPoint CDC::MoveTo(int x, int y) {
  CPoint previous = position_;
  position_ = CPoint(x, y);
  figureOpen_ = false;
  return previous;
}

BOOL CDC::LineTo(int x, int y) {
  if (pathState_ == PathState::kOpen) {
    // A step with no controls and no curve flag is a straight line to its end point.
    OpenFigure().steps.push_back({{}, {}, At(x, y), false});
  } else {
    dotPhase_ = 0;
    // Thin visible pens draw straight away; every other case goes to Stroke, which draws nothing
    // for an invalid context or a null pen.
    if (IsValid() && pen_.Style() != PS_NULL && pen_.Width() <= 1) {
      CosmeticLine(position_.x, position_.y, x, y);
    } else {
      Stroke({Figure{{At(position_.x, position_.y), At(x, y)}, false}});
    }
  }
  position_ = CPoint(x, y);
  return TRUE;
}

BOOL CDC::PolyBezierTo(const CPoint* points, int count) {
  if (!points || count <= 0 || count % 3 != 0) return FALSE;
  // The start point is used only when drawing at once; in a path the steps join the open figure,
  // whose own start stands.
  gdi::detail::PathFigure curves{At(position_.x, position_.y), {}, false};
  for (int i = 0; i < count; i += 3) {
    curves.steps.push_back({At(points[i].x, points[i].y), At(points[i + 1].x, points[i + 1].y),
                            At(points[i + 2].x, points[i + 2].y), true});
  }
  if (pathState_ == PathState::kOpen) {
    std::vector<PathFigure::Step>& steps = OpenFigure().steps;
    steps.insert(steps.end(), curves.steps.begin(), curves.steps.end());
  } else if (IsValid() && pen_.Style() != PS_NULL) {
    // Only the parts of the curves near what the pen can reach on the surface are flattened finely.
    Stroke(gdi::detail::Flatten({curves}, PaintBox(PenMargin())));
  }
  // The position moves even when nothing is drawn.
  position_ = points[count - 1];
  return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count) {
  if (!points || count < 2) return FALSE;
  Figure line;
  for (int i = 0; i < count; ++i) line.points.push_back(At(points[i].x, points[i].y));
  if (pathState_ == PathState::kOpen) {
    // Polyline adds a complete figure and closes it off, so a later LineTo starts a new figure at
    // the unmoved current position.
    path_.push_back(PathFigure::Lines(line));
    figureOpen_ = false;
  } else {
    Stroke({line});
  }
  return TRUE;
}

void CDC::Shape(const Figure& outline, const Figure* fill) {
  if (pathState_ == PathState::kOpen) {
    path_.push_back(PathFigure::Lines(outline));
    figureOpen_ = false;
    return;
  }
  // The fill goes first so the outline is drawn over it.
  Fill({fill ? *fill : outline});
  Stroke({outline});
}

BOOL CDC::Polygon(const CPoint* points, int count) {
  if (!points || count < 2) return FALSE;
  Figure figure;
  figure.closed = true;
  for (int i = 0; i < count; ++i) figure.points.push_back(At(points[i].x, points[i].y));
  Shape(figure, nullptr);
  return TRUE;
}

// Fill and outline differ by a pixel: Rectangle(0,0,4,3) fills pixels 0..3 x 0..2, and the outline
// through (3,2) runs over the last column and row.
BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  Figure fill = BoxFigure(left, top, right, bottom);
  Shape(BoxFigure(left, top, right - 1, bottom - 1), &fill);
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  Figure fill = gdi::detail::EllipseFigure(left, top, right, bottom);
  Shape(gdi::detail::EllipseFigure(left, top, right - 1, bottom - 1), &fill);
  return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  Figure fill = RoundedFigure(left, top, right, bottom, width / 2.0, height / 2.0);
  Shape(RoundedFigure(left, top, right - 1, bottom - 1, width / 2.0, height / 2.0), &fill);
  return TRUE;
}

// Any earlier path, closed or not, is dropped first.
BOOL CDC::BeginPath() {
  AbortPath();
  pathState_ = PathState::kOpen;
  return TRUE;
}

BOOL CDC::EndPath() {
  if (pathState_ != PathState::kOpen) return FALSE;
  pathState_ = PathState::kClosed;
  figureOpen_ = false;
  return TRUE;
}

// The current position returns to the figure's rounded start, where the closing line ends.
BOOL CDC::CloseFigure() {
  if (pathState_ != PathState::kOpen || !figureOpen_) return FALSE;
  path_.back().closed = true;
  position_ = CPoint(Round(path_.back().start.x), Round(path_.back().start.y));
  figureOpen_ = false;
  return TRUE;
}

BOOL CDC::AbortPath() {
  path_.clear();
  figureOpen_ = false;
  pathState_ = PathState::kNone;
  return TRUE;
}

// Flattening against the whole region plane gives full detail everywhere a region can hold.
bool CDC::TakePath(std::vector<Figure>& figures) {
  return TakeFlattened(gdi::detail::RegionPlane(), figures);
}

bool CDC::TakeFlattened(const FBox& keep, std::vector<Figure>& figures) {
  if (pathState_ != PathState::kClosed) return false;
  figures = gdi::detail::Flatten(path_, keep);
  AbortPath();
  return true;
}

// The region is emptied first, so it is empty when there is no closed path; only curve pieces near
// the surface, grown by 2, are flattened finely.
bool CDC::TakePaintedRegion(CRgn& region) {
  region.DeleteObject();
  std::vector<Figure> figures;
  if (!TakeFlattened(FBox{0, 0, double(width_), double(height_)}.Grown(2), figures)) return false;
  region = CRgn::FromFigures(figures, fillMode_, 0, height_);
  CRgn surface;
  surface.CreateRectRgn(0, 0, width_, height_);
  region.CombineRgn(&region, &surface, RGN_AND);
  return true;
}

// The path is used up even when the fill or stroke paints nothing.
BOOL CDC::DrawPath(bool fill, bool stroke) {
  std::vector<Figure> figures;
  if (!TakeFlattened(PaintBox(PenMargin()), figures)) return FALSE;
  if (fill) Fill(figures);
  if (stroke) Stroke(figures);
  return TRUE;
}

// The clip is a copy, so later changes to the caller's region do not move it; its kind comes from
// GetRgnBox.
int CDC::SelectClipRgn(const CRgn* region) {
  clipped_ = region != nullptr;
  if (!region) {
    clip_.DeleteObject();
    return SIMPLEREGION;
  }
  clip_.CopyRgn(region);
  CRect box;
  return clip_.GetRgnBox(&box);
}

int CDC::GetClipRgn(CRgn* region) const {
  if (!region) return -1;
  if (!clipped_) return 0;
  region->CopyRgn(&clip_);
  return 1;
}

BOOL CDC::FillRgn(const CRgn* region, const CBrush* brush) {
  if (!region || !brush) return FALSE;
  if (IsValid() && !brush->IsHollow()) Paint(*region, brush->Color());
  return TRUE;
}

// Between 1 and 254 each channel is blended and written directly, not through Mix; alpha 255 goes
// through Paint.
BOOL CDC::AlphaFillRgn(const CRgn* region, COLORREF color, int alpha) {
  if (!region || alpha < 0 || alpha > 255) return FALSE;
  if (!IsValid() || alpha == 0) return TRUE;
  if (alpha == 255) {
    Paint(*region, color);
    return TRUE;
  }
  // Rounds to the nearest value: alpha 128 of 255 over 0 gives (32640 + 127) / 255 = 128.
  const auto mix = [alpha](unsigned over, unsigned under) {
    return BYTE((over * unsigned(alpha) + under * unsigned(255 - alpha) + 127) / 255);
  };
  const CRgn area = PaintArea(*region);
  for (const CRgn::Band& band : area.Bands()) {
    for (int y = band.top; y < band.bottom; ++y) {
      COLORREF* row = pixels_.data() + size_t(y) * size_t(width_);
      for (const CRgn::Span& span : band.spans) {
        for (COLORREF* p = row + span.left; p != row + span.right; ++p) {
          *p = RGB(mix(GetRValue(color), GetRValue(*p)), mix(GetGValue(color), GetGValue(*p)),
                   mix(GetBValue(color), GetBValue(*p)));
        }
      }
    }
  }
  return TRUE;
}
