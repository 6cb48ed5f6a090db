#include "menu/data/menu_snapshot.h"

#include <algorithm>
#include <utility>

#include "platform/win32/same_ends.h"

namespace {

// Gathers the runs of a new snapshot: whole runs shared with the snapshot before it, and items that
// go into new runs of at most kRunLength. A few items waiting before a shared run take that run's
// items with them instead, so that edits do not leave ever more short runs behind.
template <typename Run, typename Item>
class RunBuilder {
 public:
  RunBuilder(std::vector<Run>& runs, std::size_t runLength) : runs_(runs), runLength_(runLength) {}
  void AddItem(Item item) {
    pending_.push_back(std::move(item));
    if (pending_.size() == runLength_) Flush();
  }
  void ShareRun(const Run& run) {
    if (!pending_.empty() && pending_.size() < runLength_ / 2) {
      for (const Item& item : *run) AddItem(item);
      return;
    }
    Flush();
    runs_.push_back(run);
  }
  void Flush() {
    if (pending_.empty()) return;
    runs_.push_back(std::make_shared<const std::vector<Item>>(std::move(pending_)));
    pending_ = {};
  }

 private:
  std::vector<Run>& runs_;
  std::size_t runLength_;
  std::vector<Item> pending_;
};

}  // namespace

std::shared_ptr<const CMenuSnapshot> CMenuSnapshot::Take(const CMenuData& data, const CMenuSnapshot* previous,
                                                         const CKeptItems* kept) {
  std::shared_ptr<CMenuSnapshot> snapshot(new CMenuSnapshot);
  snapshot->head_ = data.CloneWithoutItems();
  std::vector<const CMenuItem*> live;
  for (const CMenuItem* item = data.root ? data.root->next.get() : nullptr; item; item = item->next.get())
    live.push_back(item);
  const std::vector<const CMenuItem*> before =
      previous != nullptr ? previous->Items() : std::vector<const CMenuItem*>{};
  // The common items at the front, then at the back of what is left; those the edit kept are not
  // compared.
  const zentrix::win32::SameEnds known = kept != nullptr && previous != nullptr
                                             ? zentrix::win32::SameEnds{kept->front, kept->back}
                                             : zentrix::win32::SameEnds{};
  const zentrix::win32::SameEnds ends = zentrix::win32::CountSameEnds(
      before.size(), live.size(),
      [&](std::size_t was, std::size_t is) { return live[is]->IsSameSubtree(*before[was]); }, known);
  const std::size_t front = ends.front;
  const std::size_t back = ends.back;

  RunBuilder<Run, Item> runs(snapshot->runs_, kRunLength);
  // The previous snapshot's items at positions [from, to), whole runs shared where they fit.
  static const std::vector<Run> kNoRuns;
  const std::vector<Run>& beforeRuns = previous != nullptr ? previous->runs_ : kNoRuns;
  const auto share = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    std::size_t start = 0;
    for (const Run& run : beforeRuns) {
      const std::size_t end = start + run->size();
      if (start >= from && end <= to) {
        runs.ShareRun(run);
      } else {
        for (std::size_t at = std::max(start, from); at < std::min(end, to); ++at)
          runs.AddItem((*run)[at - start]);
      }
      start = end;
      if (start >= to) break;
    }
  };
  share(0, front);
  for (std::size_t at = front; at < live.size() - back; ++at) runs.AddItem(Item(live[at]->Clone()));
  share(before.size() - back, before.size());
  runs.Flush();
  snapshot->count_ = live.size();
  return snapshot;
}

std::vector<const CMenuItem*> CMenuSnapshot::Items() const {
  std::vector<const CMenuItem*> items;
  items.reserve(count_);
  for (const Run& run : runs_)
    for (const Item& item : *run) items.push_back(item.get());
  return items;
}

std::unique_ptr<CMenuData> CMenuSnapshot::ToData() const {
  std::unique_ptr<CMenuData> data = head_->CloneWithoutItems();
  if (data->root) CopyItemsAfter(data->root.get(), 0, count_);
  return data;
}

CMenuItem* CMenuSnapshot::CopyItemsAfter(CMenuItem* last, std::size_t from, std::size_t to) const {
  std::size_t start = 0;
  for (const Run& run : runs_) {
    const std::size_t end = start + run->size();
    for (std::size_t at = std::max(start, from); at < std::min(end, to); ++at) {
      last->next = (*run)[at - start]->Clone();
      last = last->next.get();
    }
    start = end;
  }
  return last;
}

std::unique_ptr<CMenuData> CMenuSnapshot::ToData(CMenuData& live, const CKeptItems& shared) const {
  std::unique_ptr<CMenuData> data = head_->CloneWithoutItems();
  if (!data->root) return data;
  // The links that hold the live items, and the items: the chain is cut at two of them.
  std::vector<std::unique_ptr<CMenuItem>*> slots;
  for (std::unique_ptr<CMenuItem>* slot = live.root ? &live.root->next : nullptr; slot != nullptr && *slot;
       slot = &(*slot)->next)
    slots.push_back(slot);
  const std::size_t common = std::min(slots.size(), count_);
  const std::size_t front = std::min(shared.front, common);
  const std::size_t back = std::min(shared.back, common - front);
  CMenuItem* last = front > 0 ? slots[front - 1]->get() : data->root.get();
  std::unique_ptr<CMenuItem> kept = back > 0 ? std::move(*slots[slots.size() - back]) : nullptr;
  if (front > 0) {
    // The front items move over; the live data keeps those between, which go with it.
    std::unique_ptr<CMenuItem> between = front < slots.size() ? std::move(*slots[front]) : nullptr;
    data->root->next = std::move(live.root->next);
    live.root->next = std::move(between);
  }
  last = CopyItemsAfter(last, front, count_ - back);
  last->next = std::move(kept);
  return data;
}

CKeptItems CMenuSnapshot::SharedEnds(const CMenuSnapshot& from, const CMenuSnapshot& to) {
  // A pointer per item: ten thousand items compare in microseconds, and the runs need not line up.
  const std::vector<const CMenuItem*> before = from.Items();
  const std::vector<const CMenuItem*> after = to.Items();
  const zentrix::win32::SameEnds ends = zentrix::win32::CountSameEnds(
      before.size(), after.size(), [&](std::size_t was, std::size_t is) { return before[was] == after[is]; });
  return {ends.front, ends.back};
}

int CMenuSnapshot::CountItems() const {
  return head_->root ? 1 + static_cast<int>(count_) : 0;
}
