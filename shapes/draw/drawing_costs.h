#pragma once
// What the things a drawing makes cost against its budget (drawing_budget.h), in bytes.
#include <cstdint>

#include "shapes/draw/draw_record.h"

// A flattened point, as a drawing keeps it: current and committed.
constexpr int64_t kDrawPointCost = 2 * static_cast<int64_t>(sizeof(CFPoint));
// A point moved again by a level a record is handed up through (drawing_budget.h: ChargeWork).
constexpr int64_t kDrawMovedPointCost = sizeof(CFPoint);
constexpr int64_t kDrawRecordCost = sizeof(CDDrawRecord);
constexpr int64_t kDrawEdgeCost = sizeof(CDEdgeRecord);
// A colour ramp entry, in the ramp and its committed copy.
constexpr int64_t kDrawRampEntryCost = 2 * static_cast<int64_t>(sizeof(uint32_t));

// The record as it is: itself, its edges with their points and its ramps; what a walk over it
// (moving, committing, handing it up a level) costs.
int64_t DrawRecordCost(const CDDrawRecord& record);
