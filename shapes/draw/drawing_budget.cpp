#include "shapes/draw/drawing_budget.h"

namespace {
struct Budget {
  int open = 0;
  int64_t left = 0;
};
thread_local Budget budget;
}  // namespace

DrawingBudgetScope::DrawingBudgetScope() {
  if (budget.open++ == 0) budget.left = kMaxDrawingWork;
}

DrawingBudgetScope::~DrawingBudgetScope() {
  --budget.open;
}

bool DrawingBudgetScope::Take(int64_t amount) {
  if (budget.open == 0) return true;
  if (amount > budget.left) return false;
  budget.left -= amount;
  return true;
}
