#include "shapes/draw/drawing_budget.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace {
struct Budget {
  int open = 0;
  int64_t left = 0;
  unsigned cut = 0;
  uint64_t cuts = 0;
  std::vector<std::string> items;  // the first kNamedCutItems items cut, by name
  int64_t otherItems = 0;          // and how many more
};
thread_local Budget budget;

// Which items were cut: "the drawing", or of the items named.
std::string CutItems(const std::vector<std::string>& items, int64_t others) {
  if (items.empty()) return "Part of the drawing is";
  if (items.size() == 1 && others == 0) return "Part of the drawing of \"" + items[0] + "\" is";
  std::string text = "Parts of the drawings of";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool last = i + 1 == items.size() && others == 0;
    text += i == 0 ? " " : last ? " and " : ", ";
    text += "\"" + items[i] + "\"";
  }
  if (others > 0)
    text += zentrix::ui::FormatText(" and %lld other item%s", static_cast<long long>(others),
                                    others == 1 ? "" : "s");
  return text + " are";
}

// One text for everything a drawing left out.
std::string CutMessage(unsigned cut, const std::vector<std::string>& items, int64_t others) {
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
  return CutItems(items, others) + " not shown: " + reasons + ".";
}
}  // namespace

DrawingBudgetScope::DrawingBudgetScope() {
  if (budget.open++ == 0) {
    budget.left = kMaxDrawingBytes;
    budget.cut = 0;
    budget.cuts = 0;
    budget.items.clear();
    budget.otherItems = 0;
  }
}

DrawingBudgetScope::~DrawingBudgetScope() {
  if (--budget.open != 0 || budget.cut == 0) return;
  const unsigned cut = budget.cut;
  budget.cut = 0;
  std::vector<std::string> items = std::move(budget.items);
  budget.items.clear();
  if (std::uncaught_exceptions() == 0)
    zentrix::ui::ShowMessageBox(CutMessage(cut, items, budget.otherItems), MB_OK | MB_ICONWARNING);
}

bool DrawingBudgetScope::Take(int64_t bytes) {
  if (budget.open == 0) return true;
  if (bytes > budget.left) {
    budget.cut |= kCutOverBudget;
    ++budget.cuts;
    return false;
  }
  budget.left -= bytes;
  return true;
}

void DrawingBudgetScope::Charge(int64_t bytes) {
  if (budget.open != 0) budget.left -= bytes;
}

void DrawingBudgetScope::NoteCut(DrawingCut why) {
  if (budget.open == 0) return;
  budget.cut |= why;
  ++budget.cuts;
}

uint64_t DrawingBudgetScope::Cuts() {
  return budget.open != 0 ? budget.cuts : 0;
}

void DrawingBudgetScope::NoteCutItem(const std::function<std::string()>& name) {
  if (budget.open == 0) return;
  if (budget.items.size() >= static_cast<std::size_t>(kNamedCutItems)) {
    ++budget.otherItems;
    return;
  }
  std::string named = name();
  if (named.empty())
    ++budget.otherItems;
  else
    budget.items.push_back(zentrix::ui::ValueExcerpt(named));
}
