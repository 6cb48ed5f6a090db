#pragma once
// One menu item: its caption, link and target, its submenu and the items that follow it.
#include <cstdint>
#include <memory>

#include "platform/mfc/cstring.h"

class CArchive;

class CMenuItem {
 public:
  CMenuItem();
  // Destroys the submenu and every item that follows in the chain. The walk is iterative, so
  // neither a long chain nor a deep submenu can exhaust the stack.
  ~CMenuItem();

  CMenuItem(const CMenuItem&) = delete;
  CMenuItem& operator=(const CMenuItem&) = delete;

  // A deep copy of this item and its whole submenu; the copy has no next item.
  std::unique_ptr<CMenuItem> Clone() const;

  // Whether this item and everything reachable from it (submenu and following items) equals the
  // other item and everything reachable from it: the same shape, texts equal with case, links and
  // targets equal ignoring case.
  bool IsSameTree(const CMenuItem& other) const;

  // Whether this item and its submenu equal the other item and its submenu exactly: the same shape,
  // and texts, links and targets equal byte for byte. The items that follow either are not compared.
  bool IsSameSubtree(const CMenuItem& other) const;

  // A shallow comparison: the shape test and the texts of IsSameTree, and when both items have a
  // submenu and a next item, the very same child and next objects.
  bool IsSameItem(const CMenuItem& other) const;

  // The number of items in the chain that begins at the first child.
  int CountChildren() const;

  // Writes or reads this item's record with its submenu (not the items that follow it). When
  // loading, the item's texts and submenu are replaced; `next` is left alone. Reading fails with a
  // CArchiveException when a count is negative (genericException) or the submenu holds more than
  // kMaxItemsInFile items (tooManyItems); writing such a submenu fails as reading it would.
  void Serialize(CArchive& ar, int version);

  // The most items one project file may hold, read or written.
  static constexpr std::int64_t kMaxItemsInFile = 1'000'000;

  // Reads one item record into this item, counting the items read against `itemBudget` (the items
  // the file may still hold); Serialize and the menu data's reader use it.
  void LoadRecord(CArchive& ar, std::int64_t& itemBudget);
  // Writes this item's record with its submenu, counting the items written against `itemBudget` as
  // LoadRecord counts them (tooManyItems when the submenu holds more).
  void StoreRecord(CArchive& ar, std::int64_t& itemBudget) const;

  CString text;
  CString link;
  CString target;
  std::unique_ptr<CMenuItem> firstChild;
  std::unique_ptr<CMenuItem> next;
};
