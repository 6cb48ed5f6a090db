#include "menu/data/menu_snapshot.h"

#include <algorithm>

std::shared_ptr<const CMenuSnapshot> CMenuSnapshot::Take(const CMenuData& data,
                                                         const CMenuSnapshot* previous) {
  std::shared_ptr<CMenuSnapshot> snapshot(new CMenuSnapshot);
  snapshot->head_ = data.CloneWithoutItems();
  std::vector<const CMenuItem*> live;
  for (const CMenuItem* item = data.root ? data.root->next.get() : nullptr; item; item = item->next.get())
    live.push_back(item);
  static const std::vector<Item> kNone;
  const std::vector<Item>& before = previous != nullptr ? previous->items_ : kNone;
  // The common items at the front, then at the back of what is left.
  const std::size_t common = std::min(live.size(), before.size());
  std::size_t front = 0;
  while (front < common && live[front]->IsSameSubtree(*before[front])) ++front;
  std::size_t back = 0;
  while (back < common - front &&
         live[live.size() - 1 - back]->IsSameSubtree(*before[before.size() - 1 - back]))
    ++back;
  std::vector<Item>& items = snapshot->items_;
  items.reserve(live.size());
  items.insert(items.end(), before.begin(), before.begin() + static_cast<std::ptrdiff_t>(front));
  for (std::size_t at = front; at < live.size() - back; ++at) items.push_back(live[at]->Clone());
  items.insert(items.end(), before.end() - static_cast<std::ptrdiff_t>(back), before.end());
  return snapshot;
}

std::unique_ptr<CMenuData> CMenuSnapshot::ToData() const {
  std::unique_ptr<CMenuData> data = head_->CloneWithoutItems();
  if (!data->root) return data;
  CMenuItem* last = data->root.get();
  for (const Item& item : items_) {
    last->next = item->Clone();
    last = last->next.get();
  }
  return data;
}

int CMenuSnapshot::CountItems() const {
  return head_->root ? 1 + static_cast<int>(items_.size()) : 0;
}
