#pragma once
// The menu data as it was at one moment, kept by whoever must hold on to that moment while the menu
// is edited on: the undo history, and the build jobs that generate the menu's script from it on the
// build worker. A snapshot never changes once taken, so any thread may read it; it is freed with its
// last holder.
//
// Snapshots taken one after the other share the top-level items (each with its submenu) that stayed
// exactly as they were: Take compares the items at the front and at the back of the menu with the
// previous snapshot's and copies only those in between, so a snapshot after an edit costs a copy of
// what the edit changed, and a history of snapshots holds each unchanged item once. An edit that
// knows which items it left alone says so (CKeptItems), and only the items next to those are
// compared: the snapshot after an edit of one item of a large menu compares a few items, not all.
//
// The items are held in runs of consecutive items, and a snapshot shares with the one before every
// run that lies wholly among the items it shares; only the runs at the edges of what changed are
// made again. A snapshot after an edit of one item of 100,000 holds a few hundred run handles and
// one new run, not a handle for every item.
#include <cstddef>
#include <memory>
#include <vector>

#include "menu/data/menu_data.h"

// How many top-level items at the front and at the back of the menu an edit left exactly as they
// were (the very same objects, unchanged), counted against the menu before the edit.
struct CKeptItems {
  std::size_t front = 0;
  std::size_t back = 0;
};

class CMenuSnapshot {
 public:
  using Item = std::shared_ptr<const CMenuItem>;

  // A snapshot of `data`. Top-level items equal to those of `previous` by IsSameSubtree, at the
  // front and at the back of the menu, are shared with it rather than copied. `kept`, when given,
  // is what the edit from `previous` to `data` left alone: those items are taken as equal without
  // a comparison, and the comparison goes on from there; the snapshot is the same as without it.
  static std::shared_ptr<const CMenuSnapshot> Take(const CMenuData& data,
                                                   const CMenuSnapshot* previous = nullptr,
                                                   const CKeptItems* kept = nullptr);

  // A deep copy as menu data, equal to the data the snapshot was taken of.
  std::unique_ptr<CMenuData> ToData() const;
  // The same, made from `live`, data equal to another snapshot that has the `shared` items at its
  // front and back in common with this one (SharedEnds): those items are taken out of `live` and
  // put in the copy as they are, only the items between are copied. `live` keeps the rest.
  std::unique_ptr<CMenuData> ToData(CMenuData& live, const CKeptItems& shared) const;

  // How many top-level items at the front and at the back `to` holds as the very same items as
  // `from` (shared when one was taken from the other, or both from a third), counted in both.
  static CKeptItems SharedEnds(const CMenuSnapshot& from, const CMenuSnapshot& to);

  // The template identity, the root placeholder (with its own submenu, without the items that follow
  // it; null when the data had no root) and the three property sets.
  const CMenuData& Head() const { return *head_; }
  // The top-level items in order, each with its submenu; none has a next item.
  std::vector<const CMenuItem*> Items() const;
  std::size_t ItemCount() const { return count_; }
  // As CMenuData::CountItems: the root and the top-level items; 0 without a root.
  int CountItems() const;

 private:
  CMenuSnapshot() = default;

  // Consecutive top-level items, never empty; a run is never changed once made.
  using Run = std::shared_ptr<const std::vector<Item>>;
  // The most items a run made by Take holds.
  static constexpr std::size_t kRunLength = 256;
  // Chains copies of the top-level items at positions [from, to) after `last`; answers the last
  // item of the chain (`last` itself when none).
  CMenuItem* CopyItemsAfter(CMenuItem* last, std::size_t from, std::size_t to) const;

  std::unique_ptr<CMenuData> head_;
  std::vector<Run> runs_;
  std::size_t count_ = 0;
};
