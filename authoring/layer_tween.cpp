// Motion tweens: the plain copies of a tweened span become eased in-between states of the
// elements of its two keyframes, moved along a motion guide where they follow one.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/guide_outline.h"
#include "authoring/layer.h"
#include "authoring/span_refresh.h"
#include "authoring/timeline.h"
#include "platform/ui/message_box.h"
#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kAxisEpsilon = 0.000001;

// An element's linear transform: x' = A x + C y, y' = B x + D y.
struct Linear {
  double A, B, C, D;
};

// The element fields a, c, b, d are the terms cos x, sin x, sin y, cos y in stored order.
Linear LinearOf(const CSymbol& e) {
  return {e.scaleX * e.a, e.scaleX * e.c, -e.scaleY * e.b, e.scaleY * e.d};
}

double Length(double u, double v) {
  return std::sqrt(u * u + v * v);
}

// arccos(along / length), negated when across is below zero; 0 for an axis of no length (an
// element scaled to nothing), where the angle is undefined.
double AxisAngle(double along, double across, double length) {
  if (length <= 0) return 0;
  double angle = std::acos(std::clamp(along / length, -1.0, 1.0));
  return across < -kAxisEpsilon ? -angle : angle;
}

void MapPoint(const Linear& m, double x, double y, double tx, double ty, double& outX, double& outY) {
  outX = m.A * x + m.C * y + tx;
  outY = m.B * x + m.D * y + ty;
}

// Two ids name the same element. Id 0 is no element: elements made without a movie all carry it,
// so it links nothing.
bool Linked(int32_t a, int32_t b) {
  return a != 0 && a == b;
}

// The four multipliers and the four offsets.
template <class T, class P>
void ColourValues(T& t, P* out) {
  out[0] = &t.redMultiplier;
  out[1] = &t.greenMultiplier;
  out[2] = &t.blueMultiplier;
  out[3] = &t.alphaMultiplier;
  out[4] = &t.redOffset;
  out[5] = &t.greenOffset;
  out[6] = &t.blueOffset;
  out[7] = &t.alphaOffset;
}

// The elements of one list by place and by the ids that link them in a tween: what a walk of the
// list would find for a start element, found without the walk.
class LinkIndex {
 public:
  explicit LinkIndex(CSymbol* list) {
    for (CSymbol* c = list; c; c = c->next) {
      const int place = Size();
      places_.push_back(c);
      if (c->id != 0) ids_.emplace_back(c->id, place);
      if (c->tweenPartnerId != 0) partners_.emplace_back(c->tweenPartnerId, place);
    }
    std::sort(ids_.begin(), ids_.end());
    std::sort(partners_.begin(), partners_.end());
  }

  // The first element of the list that stands for `s` in a tween, linked to it by partner ids: its
  // partner id is s's id, or its id or its partner id is s's partner id.
  CSymbol* Partner(const CSymbol& s) const {
    const int first = std::min({FirstPlace(partners_, s.id), FirstPlace(ids_, s.tweenPartnerId),
                                FirstPlace(partners_, s.tweenPartnerId)});
    return first < Size() ? places_[first] : nullptr;
  }

  // Elements without an id (placed without a movie, as every element the editor places) have no
  // partner ids to link them: a start element of id 0 is paired by its place, with the end element
  // at the same place when the pairing by place reached it, and with the copy at the same place of
  // each frame between when that copy shows the same definition.
  CSymbol* ByPlace(const CSymbol& s, int place, int pairedPlaces) const {
    if (s.id != 0 || place >= pairedPlaces || place >= Size()) return nullptr;
    CSymbol* at = places_[place];
    return at->FirstKind() == s.FirstKind() && at->FirstDefinitionId() == s.FirstDefinitionId() ? at
                                                                                                : nullptr;
  }

  // Partner, else ByPlace.
  CSymbol* Find(const CSymbol& s, int place, int pairedPlaces) const {
    CSymbol* found = Partner(s);
    return found ? found : ByPlace(s, place, pairedPlaces);
  }

 private:
  using Keyed = std::vector<std::pair<int32_t, int>>;  // (id, place), in order

  int Size() const { return static_cast<int>(places_.size()); }

  // The least place whose key is `key` (0 links nothing); Size() when there is none.
  int FirstPlace(const Keyed& keyed, int32_t key) const {
    if (key == 0) return Size();
    const auto at = std::lower_bound(keyed.begin(), keyed.end(), std::pair<int32_t, int>{key, -1});
    return at != keyed.end() && at->first == key ? at->second : Size();
  }

  std::vector<CSymbol*> places_;
  Keyed ids_;
  Keyed partners_;
};

bool ArePartners(const CSymbol& start, const CSymbol& end) {
  return &start == &end || Linked(end.tweenPartnerId, start.id) || Linked(start.tweenPartnerId, end.id) ||
         Linked(start.tweenPartnerId, end.tweenPartnerId);
}

}  // namespace

void CLayer::InterpolateSpan(CFrame* k, CFrame* following, int n) {
  if (!k || !following || n < 3) return;
  std::unique_ptr<double[]> xs(new (std::nothrow) double[n]);
  std::unique_ptr<double[]> ys(new (std::nothrow) double[n]);
  if (!xs || !ys) {
    AfxMessageBox(
        "not enough memory\xEF\xBC\x88"
        "002\xEF\xBC\x89!",
        MB_OK | MB_ICONERROR);
    return;
  }

  // Elements of the two keyframes that show the same definitions in the same order are partners.
  int pairedPlaces = 0;
  for (CSymbol *s = k->elements, *e = following->elements; s && e; s = s->next, e = e->next, ++pairedPlaces) {
    if (s->FirstDefinitionId() != e->FirstDefinitionId()) break;
    e->tweenPartnerId = s->id;
  }

  SpanRefreshScope refresh;
  const SpanView& view = refresh.View();

  // The lists looked in, indexed once for the span.
  const LinkIndex ends(following->elements);
  std::vector<LinkIndex> between;
  for (CFrame* f = k->next; f && f != following; f = f->next) between.emplace_back(f->elements);

  const int32_t* settings = k->tweenValues;
  int place = 0;
  for (CSymbol* s = k->elements; s; s = s->next, ++place) {
    const CSymbol* e = ends.Find(*s, place, pairedPlaces);
    if (!e) continue;
    const bool path = s->followsGuide && FollowGuidePath(*s, *e, n, xs.get(), ys.get());
    int i = 1;
    for (CFrame* f = k->next; f && f != following; f = f->next, ++i) {
      CSymbol* c = between[i - 1].Find(*s, place, pairedPlaces);
      if (!c) continue;
      c->boundsMin = s->boundsMin;
      c->boundsMax = s->boundsMax;
      c->pivotX = s->pivotX;
      c->pivotY = s->pivotY;
      c->spareInteger = s->spareInteger;
      if (settings[kTweenPositionMode] == 0) {
        c->positionX = s->positionX;
        c->positionY = s->positionY;
      } else if (path) {
        c->positionX = xs[i];
        c->positionY = ys[i];
        c->guidePointX = c->positionX - view.originX + view.margin + c->pivotX;
        c->guidePointY = c->positionY - view.originY + view.margin + c->pivotY;
      }
      InterpolateElement(*s, *e, *c, i, n, settings);
      if (s->colourOn || e->colourOn) {
        const double fraction = EasedTweenFraction(i, n, settings[kTweenColourEase] / 100.0);
        const int32_t* from[8];
        const int32_t* to[8];
        int32_t* into[8];
        ColourValues(s->colourTransform, from);
        ColourValues(e->colourTransform, to);
        ColourValues(c->colourTransform, into);
        for (int j = 0; j < 8; ++j)
          *into[j] = static_cast<int32_t>(*from[j] + (*to[j] - *from[j]) * fraction);
        c->colourOn = 1;
      }
      c->InvalidateGeometry();
    }
  }
}

void CLayer::InterpolateElement(const CSymbol& s, const CSymbol& e, CSymbol& c, int i, int n,
                                const int32_t settings[kTweenValueCount]) const {
  const double l = EasedTweenFraction(i, n, settings[kTweenRotationEase] / 100.0);
  const double h = EasedTweenFraction(i, n, settings[kTweenScaleEase] / 100.0);
  const double u = EasedTweenFraction(i, n, settings[kTweenPositionEase] / 100.0);
  const Linear ms = LinearOf(s);
  const Linear me = LinearOf(e);
  const double gxs = Length(ms.A, ms.B);
  const double gys = Length(ms.C, ms.D);
  const double gxe = Length(me.A, me.B);
  const double gye = Length(me.C, me.D);
  const double thetaXs = AxisAngle(ms.A, ms.B, gxs);
  const double thetaYs = AxisAngle(ms.D, ms.C, gys);

  // Angles.
  double r = thetaXs;
  double q = thetaYs;
  if (settings[kTweenRotationMode] != 0) {
    const double turns = settings[kTweenExtraTurns] * kTwoPi;
    double targetX = AxisAngle(me.A, me.B, gxe);
    double targetY = AxisAngle(me.D, me.C, gye);
    if (settings[kTweenRotationMode] == 2) {
      targetX += turns;
      targetY -= turns;
    } else if (settings[kTweenRotationMode] == 3) {
      targetX -= turns;
      targetY += turns;
    }
    r = thetaXs + l * (targetX - thetaXs);
    q = thetaYs + l * (targetY - thetaYs);
    c.c = std::tan(r);
    c.b = -std::tan(q);
  }

  // Scales.
  if (settings[kTweenScaleFlag] != 0) {
    c.scaleX = std::cos(r) * (gxs + (gxe - gxs) * h);
    c.scaleY = std::cos(q) * (gys + h * (gye - gys));
  } else {
    c.scaleX = gxs * std::cos(r);
    c.scaleY = gys * std::cos(q);
  }
  c.useMatrix = 1;

  // Position; a masked layer keeps what it has.
  if (maskId > 0) return;
  const bool pivotSet = std::fabs(s.pivotX) > kAxisEpsilon || std::fabs(s.pivotY) > kAxisEpsilon;
  if (pivotSet && e.pivotX == s.pivotX && e.pivotY == s.pivotY) {
    double x = 0, y = 0;
    MapPoint(ms, s.pivotX, s.pivotY, s.positionX, s.positionY, x, y);
    if (settings[kTweenPositionMode] != 0) {
      double ex = 0, ey = 0;
      MapPoint(me, e.pivotX, e.pivotY, e.positionX, e.positionY, ex, ey);
      x += (ex - x) * u;
      y += (ey - y) * u;
    }
    double dx = 0, dy = 0;
    MapPoint(LinearOf(c), c.pivotX, c.pivotY, 0, 0, dx, dy);
    c.positionX = x - dx;
    c.positionY = y - dy;
  } else if (settings[kTweenPositionMode] == 0) {
    c.positionX = s.positionX;
    c.positionY = s.positionY;
  } else if (settings[kTweenPositionMode] == 1) {
    c.positionX = (1 - u) * s.positionX + u * e.positionX;
    c.positionY = (1 - u) * s.positionY + u * e.positionY;
  }
}

bool CLayer::FollowGuidePath(const CSymbol& s, const CSymbol& e, int n, double* xs, double* ys) const {
  if (n < 2 || !e.followsGuide || s.guideLayerId != e.guideLayerId ||
      s.guideFrameNumber == e.guideFrameNumber)
    return false;
  SpanRefreshScope refresh;
  const CLayer* guide = refresh.Layer(s.guideLayerId);
  const CFrame* startFrame = guide ? refresh.Frame(*guide, s.guideFrameNumber) : nullptr;
  const CFrame* endFrame = guide ? refresh.Frame(*guide, e.guideFrameNumber) : nullptr;
  CSymbol* startGuide = startFrame ? refresh.Element(*startFrame, s.guideElementId) : nullptr;
  const CSymbol* endGuide = endFrame ? refresh.Element(*endFrame, e.guideElementId) : nullptr;
  if (!startGuide || !endGuide || !ArePartners(*startGuide, *endGuide)) return false;

  const SpanView& shown = refresh.View();
  double view[5] = {shown.offsetX, shown.offsetY, shown.originX, shown.originY, shown.zoom};
  const int margin = shown.margin;
  const CDDraw* drawing = startGuide->GetDDraw(view, margin, false, nullptr);
  if (!drawing || !drawing->records) return false;
  const GuideOutline& outline = refresh.Outline(*startGuide);
  const double total = outline.Total();
  const double toP = outline.DistanceTo(s.guidePointX, s.guidePointY);
  const double toQ = outline.DistanceTo(e.guidePointX, e.guidePointY);
  if (toP < 0 || toQ < 0) return false;

  // Which way the walk runs: always forward along the outline, from P or from Q.
  const double delta = toQ - toP;
  const bool closed = drawing->records->closed != 0;
  double length = std::fabs(delta);
  bool fromP = delta >= 0;
  if (closed) {
    const bool direct = std::fabs(delta) < total - std::fabs(delta);
    length = direct ? std::fabs(delta) : total - std::fabs(delta);
    fromP = (delta > 0 && direct) || (delta < 0 && !direct);
  }
  const double begin = fromP ? toP : toQ;
  const double step = length / (n - 1);

  // Points at equal distances from the start of the walk, across the outline's start when the
  // walk runs past its end. A path of no length leaves every point where the walk starts.
  const double toElementX = view[2] - margin;
  const double toElementY = view[3] - margin;
  for (int k = 0; k < n; ++k) {
    double at = begin + step * k;
    if (total > 0 && at > total) at -= total;
    double x = 0, y = 0;
    outline.PointAt(at, x, y);
    const CSymbol& owner = k == n - 1 ? e : s;
    xs[k] = x + toElementX - owner.pivotX;
    ys[k] = y + toElementY - owner.pivotY;
  }
  if (!fromP) {
    std::reverse(xs, xs + n);
    std::reverse(ys, ys + n);
  }
  return true;
}
