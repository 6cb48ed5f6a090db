// How many drawing records a list holds, for tests that check what a drawing made.
#pragma once

#include "shapes/gizmo/ddraw.h"

inline int CountRecords(const CDDrawRecord* r) {
  int n = 0;
  for (; r; r = r->next) ++n;
  return n;
}
