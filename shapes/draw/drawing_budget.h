#pragma once
// What one drawing of an item may make: points of flattened edges copied into its drawing records,
// records and nested drawings, all counted against one budget for the whole drawing, every
// placement counted. A damaged file can place one shape of long curves many times, or nest
// drawings that each place several others; past the budget a drawing keeps only the two ends of
// further edges and draws no further nested item.
#include <cstdint>

// The work one drawing may do, in points (a record or a nested drawing counts as one).
constexpr int64_t kMaxDrawingWork = int64_t{1} << 22;

// Opens the calling thread's budget when none is open (the outermost drawing opens it, with
// kMaxDrawingWork); a drawing nested in it joins it. Closed by the outermost scope's end.
class DrawingBudgetScope {
 public:
  DrawingBudgetScope();
  ~DrawingBudgetScope();
  DrawingBudgetScope(const DrawingBudgetScope&) = delete;
  DrawingBudgetScope& operator=(const DrawingBudgetScope&) = delete;

  // True (and charged) when `amount` still fits in the open budget; false, charging nothing, when
  // it does not. Without an open budget, always true.
  static bool Take(int64_t amount);
};
