#include "shapes/draw/drawing_styles.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "shapes/draw/drawing_budget.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"

namespace {
// One list's look-ups in the open drawing: counted until the list is indexed, then answered from
// its styles sorted by id, where of the styles of one id only the first in list order is kept.
template <class Style>
struct StyleIndex {
  int lookups = 0;
  bool indexed = false;
  std::vector<std::pair<int32_t, const Style*>> byId;
};

// What the index keeps of one style, charged when a list is indexed.
template <class Style>
constexpr int64_t kIndexEntryCost = sizeof(std::pair<int32_t, const Style*>);

template <class Style, class List>
const Style* FindStyle(std::map<const List*, StyleIndex<Style>>& indexes, const List& list, int32_t id) {
  StyleIndex<Style>& index = indexes[&list];
  if (!index.indexed) {
    if (++index.lookups <= DrawingStylesScope::kLinearLookups) return list.Find(id);
    for (const Style* s = list.head; s; s = s->next) index.byId.emplace_back(s->id, s);
    // Stable, so that the first of an id in list order stays first, as the list's search finds it.
    std::stable_sort(index.byId.begin(), index.byId.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    index.byId.erase(std::unique(index.byId.begin(), index.byId.end(),
                                 [](const auto& x, const auto& y) { return x.first == y.first; }),
                     index.byId.end());
    index.byId.shrink_to_fit();
    DrawingBudgetScope::Charge(static_cast<int64_t>(index.byId.size()) * kIndexEntryCost<Style>);
    index.indexed = true;
  }
  auto at = std::lower_bound(index.byId.begin(), index.byId.end(), id,
                             [](const auto& entry, int32_t key) { return entry.first < key; });
  return at != index.byId.end() && at->first == id ? at->second : nullptr;
}

struct DrawingStyles {
  int open = 0;
  std::map<const CLineStyleArray*, StyleIndex<CLineStyle>> lines;
  std::map<const CFillStyleArray*, StyleIndex<CFillStyle>> fills;
};
thread_local DrawingStyles drawingStyles;
}  // namespace

DrawingStylesScope::DrawingStylesScope() {
  ++drawingStyles.open;
}

DrawingStylesScope::~DrawingStylesScope() {
  if (--drawingStyles.open != 0) return;
  drawingStyles.lines.clear();
  drawingStyles.fills.clear();
}

const CLineStyle* DrawingStylesScope::Line(const CLineStyleArray& list, int32_t id) {
  if (drawingStyles.open == 0) return list.Find(id);
  return FindStyle(drawingStyles.lines, list, id);
}

const CFillStyle* DrawingStylesScope::Fill(const CFillStyleArray& list, int32_t id) {
  if (drawingStyles.open == 0) return list.Find(id);
  return FindStyle(drawingStyles.fills, list, id);
}
