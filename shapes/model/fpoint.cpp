/*
 * Tests points for equality within 0.00001 on each axis.
 */
#include "shapes/model/fpoint.h"

#include <cmath>

bool CFPoint::IsEqual(const CFPoint& other) const {
  return std::fabs(x - other.x) < 0.00001 && std::fabs(y - other.y) < 0.00001;
}
