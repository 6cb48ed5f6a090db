/*
 * Compares gradients by their mode bytes and count, then only the stops in use.
 */
#include "shapes/model/gradient.h"

bool TGradient::IsEqual(const TGradient& other) const {
  if (mode1 != other.mode1 || mode2 != other.mode2 || count != other.count) return false;
  for (int i = 0; i < UsedStops(); ++i) {
    if (!stops[i].IsEqual(other.stops[i])) return false;
  }
  return true;
}
