/*
 * Estimates a draw record's byte cost: a fixed base, half a ramp entry cost per ramp entry, and
 * per edge a base plus half a point cost per point.
 */
#include "shapes/draw/drawing_costs.h"

int64_t DrawRecordCost(const CDDrawRecord& record) {
  int64_t cost = kDrawRecordCost;
  cost += static_cast<int64_t>(record.ramp.size() + record.baseRamp.size()) * kDrawRampEntryCost / 2;
  for (const CDEdgeRecord* e = record.edges; e; e = e->next)
    cost +=
        kDrawEdgeCost + static_cast<int64_t>(e->points.size() + e->basePoints.size()) * kDrawPointCost / 2;
  return cost;
}
