#pragma once
// The undo history of the menu data: snapshots of the whole menu data, one per finished edit, with
// the position of the snapshot that equals the current data. Entries after that position are the
// redo entries; a new push drops them. Each snapshot shares the items an edit left alone with the
// one before it (CMenuSnapshot::Take), and is itself shared with the build jobs started from it.
//
// The history is bounded: past kMaxUndoSnapshots entries, or past kMaxUndoItems menu items held in
// all snapshots together (counted as if each held its own), the oldest entries are dropped (the
// current one always stays).
#include <cstddef>
#include <deque>
#include <memory>

class CMenuData;
class CMenuSnapshot;
struct CKeptItems;

namespace zentrix::editor {

class CUndoHistory {
 public:
  static constexpr std::size_t kMaxUndoSnapshots = 100;
  static constexpr std::size_t kMaxUndoItems = 2'000'000;

  // `maxItems`: the item bound, kMaxUndoItems but where a test measures it on small menus.
  explicit CUndoHistory(std::size_t maxItems = kMaxUndoItems);
  ~CUndoHistory();
  CUndoHistory(const CUndoHistory&) = delete;
  CUndoHistory& operator=(const CUndoHistory&) = delete;

  // Drops the redo entries, appends a snapshot of `data` (sharing what equals the current entry) and
  // makes it the current entry.
  // `loaded`: the entry is a template or project as it was loaded, not the result of an edit.
  // `kept`: the top-level items the edit from the current entry left alone (CMenuSnapshot::Take).
  // False when the entry it follows had to be dropped to keep within the bound (the two menus
  // together hold more than kMaxUndoItems items): nothing leads back from the new entry.
  bool Push(const CMenuData& data, bool loaded = false, const CKeptItems* kept = nullptr);
  // Deletes every entry; the index becomes -1.
  void Clear();

  // Undo needs an entry before the current one; Redo an entry after it.
  bool CanUndo() const { return index_ >= 1; }
  bool CanRedo() const { return index_ >= 0 && index_ + 1 < Count(); }
  // Moves to the previous (next) entry and answers it; null, with nothing moved, when there is none.
  const CMenuSnapshot* StepBack();
  const CMenuSnapshot* StepForward();

  // The entry that equals the current data; null when the history is empty.
  const CMenuSnapshot* Current() const;
  std::shared_ptr<const CMenuSnapshot> CurrentShared() const;
  int Index() const { return index_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // The entries from the latest load at or before the current entry to the last one: 1 while
  // nothing was done since the menu on show was loaded; more than Count(), and at least 2, when
  // that load is no longer held (dropped as the oldest) or there is none.
  int SnapshotsSinceLoad() const;
  bool IsEmpty() const { return entries_.empty(); }
  const CMenuSnapshot& At(int position) const {
    return *entries_.at(static_cast<std::size_t>(position)).data;
  }

 private:
  struct Entry {
    std::shared_ptr<const CMenuSnapshot> data;
    std::size_t items = 0;
    bool loaded = false;
  };
  void DropOldest();

  std::size_t maxItems_;
  std::deque<Entry> entries_;
  int index_ = -1;
  std::size_t totalItems_ = 0;
};

}  // namespace zentrix::editor
