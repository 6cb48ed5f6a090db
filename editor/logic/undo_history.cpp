/*
 * Keeps the history as a deque of shared snapshots, with index_ at the current entry and
 * totalItems_ as the sum of the entries' item counts. Push trims the redo entries, appends the new
 * snapshot, then drops the oldest entries until both bounds hold. StepBack and StepForward only
 * move index_. SnapshotsSinceLoad walks back from index_ to the nearest entry marked loaded.
 */
#include "editor/logic/undo_history.h"

#include <algorithm>

#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"

namespace zentrix::editor {

CUndoHistory::CUndoHistory(std::size_t maxItems) : maxItems_(maxItems) {}
CUndoHistory::~CUndoHistory() = default;

bool CUndoHistory::Push(const CMenuData& data, bool loaded, const CKeptItems* kept) {
  const bool follows = index_ >= 0;
  // Drop the redo entries, from the last one backwards.
  while (Count() > index_ + 1) {
    totalItems_ -= entries_.back().items;
    entries_.pop_back();
  }
  Entry entry;
  // What equals the current entry, the one the edit started from, is shared with it.
  entry.data = CMenuSnapshot::Take(data, Current(), kept);
  entry.items = static_cast<std::size_t>(entry.data->CountItems());
  entry.loaded = loaded;
  totalItems_ += entry.items;
  entries_.push_back(std::move(entry));
  index_ = Count() - 1;
  // At least the new entry stays, even when it alone exceeds the item bound.
  while (entries_.size() > 1 && (entries_.size() > kMaxUndoSnapshots || totalItems_ > maxItems_))
    DropOldest();
  // A first push answers true; afterwards, false means the entry it followed was dropped.
  return !follows || CanUndo();
}

void CUndoHistory::DropOldest() {
  totalItems_ -= entries_.front().items;
  entries_.pop_front();
  // The index moves down with the front, so it still names the same entry.
  --index_;
}

void CUndoHistory::Clear() {
  entries_.clear();
  totalItems_ = 0;
  index_ = -1;
}

const CMenuSnapshot* CUndoHistory::StepBack() {
  if (!CanUndo()) return nullptr;
  --index_;
  return entries_[static_cast<std::size_t>(index_)].data.get();
}

const CMenuSnapshot* CUndoHistory::StepForward() {
  if (!CanRedo()) return nullptr;
  ++index_;
  return entries_[static_cast<std::size_t>(index_)].data.get();
}

int CUndoHistory::SnapshotsSinceLoad() const {
  for (int position = index_; position >= 0; --position)
    if (entries_[static_cast<std::size_t>(position)].loaded) return Count() - position;
  // With no loaded entry held, Count 3 gives 4 and an empty history gives 2.
  return std::max(Count() + 1, 2);
}

const CMenuSnapshot* CUndoHistory::Current() const {
  return CurrentShared().get();
}

std::shared_ptr<const CMenuSnapshot> CUndoHistory::CurrentShared() const {
  if (index_ < 0) return nullptr;
  return entries_[static_cast<std::size_t>(index_)].data;
}

}  // namespace zentrix::editor
