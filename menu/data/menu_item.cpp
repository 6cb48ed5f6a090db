#include "menu/data/menu_item.h"

#include <utility>
#include <vector>

#include "menu/data/item_record.h"
#include "platform/mfc/archive.h"

namespace {

// Puts a whole chain on top of a deletion stack that is threaded through the items' next links.
void PushChain(std::unique_ptr<CMenuItem>& stack, std::unique_ptr<CMenuItem> chain) {
  if (!chain) return;
  CMenuItem* tail = chain.get();
  while (tail->next) tail = tail->next.get();
  tail->next = std::move(stack);
  stack = std::move(chain);
}

// The shape test and the text comparison shared by IsSameTree and IsSameItem.
bool SameShapeAndTexts(const CMenuItem& a, const CMenuItem& b) {
  if ((a.firstChild == nullptr) != (b.firstChild == nullptr)) return false;
  if ((a.next == nullptr) != (b.next == nullptr)) return false;
  return a.text == b.text && a.link.CompareNoCase(b.link) == 0 && a.target.CompareNoCase(b.target) == 0;
}

}  // namespace

CMenuItem::CMenuItem() = default;

CMenuItem::~CMenuItem() {
  // Every item reachable from here goes onto one stack linked through `next`; each is destroyed
  // only once both of its links are empty, so no destructor call nests inside another. Each chain
  // is walked once to find its tail: linear time, no allocation.
  std::unique_ptr<CMenuItem> stack = std::move(next);
  PushChain(stack, std::move(firstChild));
  while (stack) {
    std::unique_ptr<CMenuItem> item = std::move(stack);
    stack = std::move(item->next);
    PushChain(stack, std::move(item->firstChild));
  }
}

std::unique_ptr<CMenuItem> CMenuItem::Clone() const {
  auto copy = std::make_unique<CMenuItem>();
  // Pairs of (original, copy) whose texts and submenu are still to be copied.
  std::vector<std::pair<const CMenuItem*, CMenuItem*>> work{{this, copy.get()}};
  while (!work.empty()) {
    auto [source, target_item] = work.back();
    work.pop_back();
    target_item->text = source->text;
    target_item->link = source->link;
    target_item->target = source->target;
    std::unique_ptr<CMenuItem>* slot = &target_item->firstChild;
    for (const CMenuItem* child = source->firstChild.get(); child; child = child->next.get()) {
      *slot = std::make_unique<CMenuItem>();
      work.emplace_back(child, slot->get());
      slot = &(*slot)->next;
    }
  }
  return copy;
}

bool CMenuItem::IsSameTree(const CMenuItem& other) const {
  std::vector<std::pair<const CMenuItem*, const CMenuItem*>> work{{this, &other}};
  while (!work.empty()) {
    auto [a, b] = work.back();
    work.pop_back();
    // Follow the chain in place; submenus wait on the work list.
    for (; a != nullptr; a = a->next.get(), b = b->next.get()) {
      if (!SameShapeAndTexts(*a, *b)) return false;
      if (a->firstChild) work.emplace_back(a->firstChild.get(), b->firstChild.get());
    }
  }
  return true;
}

bool CMenuItem::IsSameSubtree(const CMenuItem& other) const {
  if (text != other.text || link != other.link || target != other.target) return false;
  if (!firstChild || !other.firstChild) return firstChild == other.firstChild;  // no list needed
  // Pairs of sibling chains still to compare, item by item.
  std::vector<std::pair<const CMenuItem*, const CMenuItem*>> work{{firstChild.get(), other.firstChild.get()}};
  while (!work.empty()) {
    auto [a, b] = work.back();
    work.pop_back();
    for (; a != nullptr && b != nullptr; a = a->next.get(), b = b->next.get()) {
      if (a->text != b->text || a->link != b->link || a->target != b->target) return false;
      if (a->firstChild || b->firstChild) work.emplace_back(a->firstChild.get(), b->firstChild.get());
    }
    if (a != b) return false;  // one chain is longer
  }
  return true;
}

bool CMenuItem::IsSameItem(const CMenuItem& other) const {
  if (!SameShapeAndTexts(*this, other)) return false;
  if (firstChild && next) {
    return firstChild.get() == other.firstChild.get() && next.get() == other.next.get();
  }
  return true;
}

int CMenuItem::CountChildren() const {
  int count = 0;
  for (const CMenuItem* child = firstChild.get(); child; child = child->next.get()) ++count;
  return count;
}

void CMenuItem::Serialize(CArchive& ar, int /*version*/) {
  std::int64_t budget = kMaxItemsInFile;
  if (ar.IsStoring()) {
    StoreRecord(ar, budget);
  } else {
    LoadRecord(ar, budget);
  }
}

void CMenuItem::StoreRecord(CArchive& ar, std::int64_t& itemBudget) const {
  using zentrix::menu::StoreItemFields;
  StoreItemFields(ar, *this, itemBudget);
  // One cursor per open level: the next item to write at that level.
  std::vector<const CMenuItem*> cursors;
  if (firstChild) cursors.push_back(firstChild.get());
  while (!cursors.empty()) {
    const CMenuItem* item = cursors.back();
    if (item == nullptr) {
      cursors.pop_back();
      continue;
    }
    cursors.back() = item->next.get();
    StoreItemFields(ar, *item, itemBudget);
    if (item->firstChild) cursors.push_back(item->firstChild.get());
  }
}

void CMenuItem::LoadRecord(CArchive& ar, std::int64_t& itemBudget) {
  using zentrix::menu::LoadItemFields;
  firstChild.reset();
  // One frame per open level: the item whose submenu is being read, how many of its children are
  // still to come, and the last child read so far. Items are linked in as soon as they exist, so
  // a failed read frees everything with the item that owns the tree.
  struct Level {
    CMenuItem* parent;
    std::int32_t remaining;
    CMenuItem* last;
  };
  std::vector<Level> levels;
  const std::int32_t count = LoadItemFields(ar, *this, itemBudget);
  if (count > 0) levels.push_back({this, count, nullptr});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.remaining == 0) {
      levels.pop_back();
      continue;
    }
    --level.remaining;
    auto owned = std::make_unique<CMenuItem>();
    CMenuItem* item = owned.get();
    (level.last ? level.last->next : level.parent->firstChild) = std::move(owned);
    level.last = item;
    const std::int32_t children = LoadItemFields(ar, *item, itemBudget);
    if (children > 0) levels.push_back({item, children, nullptr});
  }
}
