#include "shapes/draw/drawing_budget.h"

#include <exception>
#include <string>

#include "platform/ui/message_box.h"

namespace {
struct Budget {
  int open = 0;
  int64_t left = 0;
  unsigned cut = 0;
};
thread_local Budget budget;

// One text for everything a drawing left out.
std::string CutMessage(unsigned cut) {
  std::string reasons;
  auto add = [&reasons](const char* reason) {
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
  };
  if (cut & kCutOverBudget)
    // The budget counts what a drawing makes over its whole course, not what it holds at once:
    // most of it may have been freed again by the time the budget runs out.
    add(zentrix::ui::FormatText("it would make more than the %lld MB one drawing may make in all (everything "
                                "it makes is counted, also what it frees again on the way)",
                                static_cast<long long>(kMaxDrawingBytes >> 20))
            .c_str());
  if (cut & kCutTooDeep) add("its symbols are nested deeper than a drawing goes");
  if (cut & kCutPlacesItself) add("a symbol in it places itself, and is drawn there once");
  return "Part of the drawing is not shown: " + reasons + ".";
}
}  // namespace

DrawingBudgetScope::DrawingBudgetScope() {
  if (budget.open++ == 0) {
    budget.left = kMaxDrawingBytes;
    budget.cut = 0;
  }
}

DrawingBudgetScope::~DrawingBudgetScope() {
  if (--budget.open != 0 || budget.cut == 0) return;
  const unsigned cut = budget.cut;
  budget.cut = 0;
  if (std::uncaught_exceptions() == 0) zentrix::ui::ShowMessageBox(CutMessage(cut), MB_OK | MB_ICONWARNING);
}

bool DrawingBudgetScope::Take(int64_t bytes) {
  if (budget.open == 0) return true;
  if (bytes > budget.left) {
    budget.cut |= kCutOverBudget;
    return false;
  }
  budget.left -= bytes;
  return true;
}

void DrawingBudgetScope::Charge(int64_t bytes) {
  if (budget.open != 0) budget.left -= bytes;
}

void DrawingBudgetScope::NoteCut(DrawingCut why) {
  if (budget.open != 0) budget.cut |= why;
}
