// Combining element transforms and flattening a graphic instance into its graphic's elements.
#include <cmath>

#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"

namespace {

// The linear part of an element: scale, then (with rotation on) the turn x' = a*x - b*y,
// y' = c*x + d*y. m = {m11, m12, m21, m22}.
void LinearOf(const CSymbol& e, double m[4]) {
  const double a = e.useMatrix ? e.a : 1;
  const double b = e.useMatrix ? e.b : 0;
  const double c = e.useMatrix ? e.c : 0;
  const double d = e.useMatrix ? e.d : 1;
  m[0] = a * e.scaleX;
  m[1] = -b * e.scaleY;
  m[2] = c * e.scaleX;
  m[3] = d * e.scaleY;
}

// Scale and terms of a linear map: the x axis's length and direction, the y axis's likewise.
void SetLinear(CSymbol& e, const double m[4]) {
  const double sx = std::hypot(m[0], m[2]);
  const double sy = std::hypot(m[1], m[3]);
  e.scaleX = sx;
  e.scaleY = sy;
  e.a = sx > 0 ? m[0] / sx : 1;
  e.c = sx > 0 ? m[2] / sx : 0;
  e.b = sy > 0 ? -m[1] / sy : 0;
  e.d = sy > 0 ? m[3] / sy : 1;
  if (e.a != 1 || e.c != 0 || e.b != 0 || e.d != 1) e.useMatrix = 1;
}

}  // namespace

bool CSymbol::CombineTransform(const CSymbol& other, double out[6]) const {
  const double xProduct = c * other.c;
  const double yProduct = b * other.b;
  if (std::fabs(1 - xProduct) < 1e-12 || std::fabs(1 - yProduct) < 1e-12) return false;
  const double sx = scaleX * other.scaleX;
  const double sy = scaleY * other.scaleY;
  out[0] = sx;
  out[1] = sy;
  out[2] = (c + other.c) / (1 - xProduct) * sx;
  out[3] = (b + other.b) / (1 - yProduct) * sy;
  out[4] = other.positionX - positionX + 2000;
  out[5] = other.positionY - positionY + 2000;
  return true;
}

bool CSymbol::FlattenGraphic(CMovie* movie) {
  if (FirstKind() != kUnitGraphic) return false;
  if (!movie) movie = GetCurrentMovie();
  CCyObject* graphic = movie ? movie->FindTimeline(kTimelineGraphic, FirstDefinitionId()) : nullptr;
  if (!graphic) return false;
  double outer[4];
  LinearOf(*this, outer);
  for (CLayer* l = graphic->layers; l; l = l->next) {
    for (CSymbol* e = l->frames ? l->frames->elements : nullptr; e; e = e->next) {
      double inner[4];
      LinearOf(*e, inner);
      const double combined[4] = {
          outer[0] * inner[0] + outer[1] * inner[2], outer[0] * inner[1] + outer[1] * inner[3],
          outer[2] * inner[0] + outer[3] * inner[2], outer[2] * inner[1] + outer[3] * inner[3]};
      SetLinear(*e, combined);
      // The graphic is drawn moved by minus its registration point and then through this
      // element; once this element is untransformed, the registration point still comes off.
      const double dx = e->positionX - graphic->registrationX;
      const double dy = e->positionY - graphic->registrationY;
      e->positionX = graphic->registrationX + outer[0] * dx + outer[1] * dy;
      e->positionY = graphic->registrationY + outer[2] * dx + outer[3] * dy;
      e->InvalidateGeometry();
    }
  }
  scaleX = scaleY = 1;
  a = d = 1;
  b = c = 0;
  useMatrix = 0;
  contentOriginX = positionX;
  contentOriginY = positionY;
  InvalidateGeometry();
  return true;
}
