#pragma once
// The menu data as it was at one moment, kept by whoever must hold on to that moment while the menu
// is edited on: the undo history, and the build jobs that generate the menu's script from it on the
// build worker. A snapshot never changes once taken, so any thread may read it; it is freed with its
// last holder.
//
// Snapshots taken one after the other share the top-level items (each with its submenu) that stayed
// exactly as they were: Take compares the items at the front and at the back of the menu with the
// previous snapshot's and copies only those in between, so a snapshot after an edit costs a copy of
// what the edit changed, and a history of snapshots holds each unchanged item once.
#include <memory>
#include <vector>

#include "menu/data/menu_data.h"

class CMenuSnapshot {
 public:
  using Item = std::shared_ptr<const CMenuItem>;

  // A snapshot of `data`. Top-level items equal to those of `previous` by IsSameSubtree, at the
  // front and at the back of the menu, are shared with it rather than copied.
  static std::shared_ptr<const CMenuSnapshot> Take(const CMenuData& data,
                                                   const CMenuSnapshot* previous = nullptr);

  // A deep copy as menu data, equal to the data the snapshot was taken of.
  std::unique_ptr<CMenuData> ToData() const;

  // The template identity, the root placeholder (with its own submenu, without the items that follow
  // it; null when the data had no root) and the three property sets.
  const CMenuData& Head() const { return *head_; }
  // The top-level items in order, each with its submenu; none has a next item.
  const std::vector<Item>& Items() const { return items_; }
  // As CMenuData::CountItems: the root and the top-level items; 0 without a root.
  int CountItems() const;

 private:
  CMenuSnapshot() = default;

  std::unique_ptr<CMenuData> head_;
  std::vector<Item> items_;
};
