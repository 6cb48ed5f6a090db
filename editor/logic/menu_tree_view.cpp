/*
 * Keeps a menu's item tree as numbered nodes in a map and converts it to and from the menu data,
 * whose items are chains linked by next and firstChild. FillTree turns data into nodes, and
 * TreeToData turns nodes into data. UpdateData is the incremental path. Each operation changes the
 * nodes, records with Touch which stretch of top-level items it changed, tells the listener, and
 * then runs OnItemChanged. OnItemChanged rebuilds the data through the editor's Edit. sync_
 * connects these steps: MarkInSync sets it after a fill or an update, and each Touch narrows it.
 * All walks use explicit work lists, so menu depth never deepens the call stack.
 */
#include "editor/logic/menu_tree_view.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "editor/logic/info_view.h"
#include "editor/logic/logic_strings.h"
#include "editor/logic/menu_editor.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"
#include "platform/ui/message_box.h"
#include "platform/win32/same_ends.h"

namespace zentrix::editor {
namespace {

const char* const kRootLabel = "Root";
const char* const kNewItemLabel = "New Item";
// Children returns this by reference for an unknown node, so it needs static lifetime; a local
// would dangle.
const std::vector<NodeId> kNoChildren;
// From this many top-level items on, the items an update drops are freed off the UI thread.
constexpr std::size_t kFreedAsideFrom = 512;
// Returned by reference by Text, Link and Target for an unknown node, for the same reason as
// kNoChildren.
const CString kNoText;

}  // namespace

CMenuTreeView::CMenuTreeView(CMenuEditor& editor, CInfoView* linkPanel) : editor_(editor) {
  // Registered here and removed in the destructor, so the editor never calls a destroyed tree.
  editor_.AddListener(this);
  SetLinkPanel(linkPanel);
}

void CMenuTreeView::SetLinkPanel(CInfoView* linkPanel) {
  linkPanel_ = linkPanel;
  // The panel learns of this tree so its commits reach SetSelectedText and the other setters.
  if (linkPanel_ != nullptr) linkPanel_->SetTreeView(this);
}

CMenuTreeView::~CMenuTreeView() {
  editor_.RemoveListener(this);
}

// std::unordered_map keeps element pointers valid across inserts and rehashes; only erasing a
// node, or replacing the map, invalidates them.
CMenuTreeView::Node* CMenuTreeView::Find(NodeId node) {
  auto found = nodes_.find(node);
  return found == nodes_.end() ? nullptr : &found->second;
}

const CMenuTreeView::Node* CMenuTreeView::Find(NodeId node) const {
  auto found = nodes_.find(node);
  return found == nodes_.end() ? nullptr : &found->second;
}

NodeId CMenuTreeView::NewNode(NodeId parent, const CString& text, const CString& link,
                              const CString& target) {
  // nextId_ starts at 1 and only grows, even across Clear, so 0 stays "no node" and ids are never
  // reused after a refill.
  const NodeId id = nextId_++;
  Node& node = nodes_[id];
  node.text = text;
  node.link = link;
  node.target = target;
  node.parent = parent;
  // With parent 0 or unknown, the node is linked to no parent list; NewSubtree relies on this.
  if (Node* up = Find(parent)) up->children.push_back(id);
  return id;
}

void CMenuTreeView::Clear() {
  nodes_.clear();
  root_ = 0;
  selected_ = 0;
}

// The listener hears of the whole tree before the selection, so the widget has the nodes when it
// selects the root.
bool CMenuTreeView::RebuildTree(const CMenuData& data) {
  FillTree(data);
  NotifyTree();
  SelectNode(root_);
  return true;
}

std::vector<int> CMenuTreeView::PathOf(NodeId node) const {
  std::vector<int> path;
  // SiblingPosition gives -1 at the root, which ends the climb. Example: the third child of the
  // second top-level item collects 2, then 1, and the reverse gives {1, 2}.
  for (int at = SiblingPosition(node); at >= 0; at = SiblingPosition(node)) {
    path.push_back(at);
    node = Parent(node);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

NodeId CMenuTreeView::NodeAt(const std::vector<int>& path) const {
  NodeId node = root_;
  for (int at : path) {
    const std::vector<NodeId>& children = Children(node);
    if (children.empty()) break;
    node = children[static_cast<std::size_t>(std::min(at, static_cast<int>(children.size()) - 1))];
    if (at >= static_cast<int>(children.size())) break;
  }
  return node;
}

void CMenuTreeView::FillTree(const CMenuData& data) {
  Clear();
  const CMenuItem* rootItem = data.root.get();
  // The root node's text is always the label and never reaches the data; only its link and target
  // are taken from the data's root item.
  root_ = rootItem != nullptr ? NewNode(0, kRootLabel, rootItem->link, rootItem->target)
                              : NewNode(0, kRootLabel, "", "");
  // This reference stays valid while NewSubtree inserts nodes, because map inserts do not move
  // elements. NewSubtree leaves each top unlinked, so its id is appended here.
  std::vector<NodeId>& tops = Find(root_)->children;
  for (const CMenuItem* item = rootItem != nullptr ? rootItem->next.get() : nullptr; item != nullptr;
       item = item->next.get())
    tops.push_back(NewSubtree(root_, *item));
  Find(root_)->expanded = true;
  MarkInSync(data);
}

NodeId CMenuTreeView::NewSubtree(NodeId parent, const CMenuItem& item) {
  // Created with parent 0 so that NewNode does not append it; the parent is set just below, and
  // the caller links it.
  const NodeId top = NewNode(0, item.text, item.link, item.target);
  Find(top)->parent = parent;
  // Each pending entry is a chain of items and the node its items go under.
  std::vector<std::pair<const CMenuItem*, NodeId>> pending;
  if (item.firstChild) pending.emplace_back(item.firstChild.get(), top);
  while (!pending.empty()) {
    // Chains come off the stack last-first, but each chain's items are appended in order to their
    // own parent, so sibling order is kept; only the order of ids differs.
    auto [child, up] = pending.back();
    pending.pop_back();
    for (; child != nullptr; child = child->next.get()) {
      const NodeId node = NewNode(up, child->text, child->link, child->target);
      if (child->firstChild) pending.emplace_back(child->firstChild.get(), node);
    }
  }
  return top;
}

void CMenuTreeView::MarkInSync(const CMenuData& data) {
  const std::size_t count = Children(root_).size();
  // front and back equal count, meaning every top-level item is known to be shown; Touch can only
  // lower them.
  sync_ = {&data, count, count, count};
}

void CMenuTreeView::Touch(std::size_t first, std::size_t keptAfter) {
  // Taking the minimum means untouched stretches only shrink until the next MarkInSync. Example:
  // 10 items in sync, then deleting position 3 gives Touch(3, 6).
  sync_.front = std::min(sync_.front, first);
  sync_.back = std::min(sync_.back, keptAfter);
}

void CMenuTreeView::TouchItemOf(NodeId node) {
  NodeId top = node;
  while (Parent(top) != 0 && Parent(top) != root_) top = Parent(top);
  const int position = SiblingPosition(top);
  if (Parent(top) != root_ || position < 0) return;
  // Example: 5 top-level items and a change under position 1 give Touch(1, 3).
  Touch(static_cast<std::size_t>(position), Children(root_).size() - 1 - static_cast<std::size_t>(position));
}

std::unique_ptr<CMenuItem> CMenuTreeView::ItemsOf(std::span<const NodeId> siblings) const {
  std::unique_ptr<CMenuItem> first;
  // Each pending entry is a list of sibling nodes and the link that their chain hangs on.
  std::vector<std::pair<std::span<const NodeId>, std::unique_ptr<CMenuItem>*>> pending;
  pending.emplace_back(siblings, &first);
  while (!pending.empty()) {
    // slot is the owner still to fill. The pointers pushed stay valid because items are
    // heap-allocated and never moved, and the spans point into nodes_, which this const method
    // leaves alone.
    auto [nodes, slot] = pending.back();
    pending.pop_back();
    for (NodeId id : nodes) {
      // at() throws for an id with no node, so each listed child must exist.
      const Node& node = nodes_.at(id);
      *slot = std::make_unique<CMenuItem>();
      CMenuItem& item = **slot;
      item.text = node.text;
      item.link = node.link;
      item.target = node.target;
      if (!node.children.empty()) pending.emplace_back(node.children, &item.firstChild);
      slot = &item.next;
    }
  }
  return first;
}

bool CMenuTreeView::TreeToData(CMenuData& data) const {
  // The root is replaced before the check, so an empty tree still leaves the data holding a fresh
  // root alone.
  data.root = std::make_unique<CMenuItem>();
  const Node* root = Find(root_);
  if (root == nullptr || root->children.empty()) return false;
  data.root->next = ItemsOf(root->children);
  return true;
}

bool CMenuTreeView::Shows(NodeId top, const CMenuItem& item) const {
  const Node& first = nodes_.at(top);
  // Most items have no submenu: compared without a work list.
  if (first.children.empty() && !item.firstChild)
    return first.text == item.text && first.link == item.link && first.target == item.target;
  std::vector<std::pair<NodeId, const CMenuItem*>> work{{top, &item}};
  while (!work.empty()) {
    auto [id, shown] = work.back();
    work.pop_back();
    const Node& node = nodes_.at(id);
    if (node.text != shown->text || node.link != shown->link || node.target != shown->target) return false;
    const CMenuItem* child = shown->firstChild.get();
    for (NodeId below : node.children) {
      // The item has fewer children than the node.
      if (child == nullptr) return false;
      work.emplace_back(below, child);
      child = child->next.get();
    }
    // The item has more children than the node.
    if (child != nullptr) return false;
  }
  return true;
}

CKeptItems CMenuTreeView::UpdateData(CMenuData& data) {
  const Node* root = Find(root_);
  const CMenuItem* rootItem = data.root.get();
  // TreeToData gives a bare root: a root that carries anything is made again with everything.
  if (root == nullptr || rootItem == nullptr || rootItem->firstChild || !rootItem->text.IsEmpty() ||
      !rootItem->link.IsEmpty() || !rootItem->target.IsEmpty()) {
    TreeToData(data);
    MarkInSync(data);
    return {};
  }
  const std::vector<NodeId>& nodes = root->children;
  // Pointers to the top-level items, so that positions can be indexed and owners found.
  std::vector<CMenuItem*> items;
  for (CMenuItem* item = data.root->next.get(); item != nullptr; item = item->next.get())
    items.push_back(item);
  // The top-level items that the tree still shows at the front and at the back stay; those between
  // are made again from their nodes. Of the data the tree was last made equal to, the items no
  // operation touched since are known to be shown; the comparison starts after them.
  const bool known = sync_.data == &data && sync_.count == items.size();
  // Asks how many items at the front and at the back satisfy Shows. When the sync holds, the
  // untouched counts are passed as already known; otherwise nothing is.
  const win32::SameEnds ends = win32::CountSameEnds(
      items.size(), nodes.size(),
      [&](std::size_t item, std::size_t node) { return Shows(nodes[node], *items[item]); },
      known ? win32::SameEnds{sync_.front, sync_.back} : win32::SameEnds{});
  const std::size_t front = ends.front;
  const std::size_t back = ends.back;
  const auto slotBefore = [&](std::size_t position) {
    // The owner of the item at a position is the previous item's next, or data.root->next for
    // position 0.
    return position == 0 ? &data.root->next : &items[position - 1]->next;
  };
  // The back stretch is detached before the middle is freed, or the reset would free it too.
  // Example: 6 items with front 2 and back 1 detach item 5, so resetting item 1's next frees items
  // 2 to 4.
  std::unique_ptr<CMenuItem> kept = back > 0 ? std::move(*slotBefore(items.size() - back)) : nullptr;
  // The items vector is not read after this point, since its middle entries are about to dangle.
  std::unique_ptr<CMenuItem>* slot = slotBefore(front);
  // The items between, now cut off from those kept at the back; many are freed off the UI thread.
  if (items.size() - back - front >= kFreedAsideFrom)
    freeing_.Free(std::move(*slot));
  else
    slot->reset();
  *slot = ItemsOf(std::span<const NodeId>(nodes).subspan(front, nodes.size() - back - front));
  while (*slot) slot = &(*slot)->next;
  *slot = std::move(kept);
  MarkInSync(data);
  // These counts go back through OnItemChanged to the editor's Edit.
  return {front, back};
}

bool CMenuTreeView::OnItemChanged() {
  CKeptItems kept;
  return editor_.Edit(
      [this, &kept](CMenuData& data) {
        kept = UpdateData(data);
        return true;
      },
      &kept);
}

int CMenuTreeView::SiblingPosition(NodeId node) const {
  const Node* self = Find(node);
  const Node* parent = self != nullptr ? Find(self->parent) : nullptr;
  if (parent == nullptr) return -1;
  auto at = std::find(parent->children.begin(), parent->children.end(), node);
  return at == parent->children.end() ? -1 : static_cast<int>(at - parent->children.begin());
}

bool CMenuTreeView::AddUnder(NodeId parent, bool expandParent) {
  Node* up = Find(parent);
  if (up == nullptr) return false;
  // The new item always goes last among the parent's children. up stays valid across this insert.
  const NodeId added = NewNode(parent, kNewItemLabel, "", "");
  if (parent == root_)
    Touch(up->children.size() - 1, 0);
  else
    TouchItemOf(parent);
  if (expandParent) up->expanded = true;
  // The children are notified before the selection, so the widget already has the new node.
  NotifyChildren(parent);
  SelectNode(added);
  return OnItemChanged();
}

bool CMenuTreeView::OnAddItem() {
  const Node* selected = Find(selected_);
  // The root has parent 0, so with the root selected this returns false.
  if (selected == nullptr || selected->parent == 0) return false;
  return AddUnder(selected->parent, false);
}

bool CMenuTreeView::OnAddSubitem() {
  if (Find(selected_) == nullptr) return false;
  // This also works on the root, adding a top-level item.
  return AddUnder(selected_, true);
}

// Removes the node and every descendant. The caller must first take it out of its parent's list.
void CMenuTreeView::EraseSubtree(NodeId node) {
  std::vector<NodeId> pending{node};
  while (!pending.empty()) {
    const NodeId id = pending.back();
    pending.pop_back();
    auto found = nodes_.find(id);
    if (found == nodes_.end()) continue;
    pending.insert(pending.end(), found->second.children.begin(), found->second.children.end());
    nodes_.erase(found);
  }
}

bool CMenuTreeView::OnDeleteItem() {
  const Node* selected = Find(selected_);
  if (selected == nullptr || selected->parent == 0) return false;
  if (AfxMessageBox(kIdsConfirmDelete, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  const NodeId doomed = selected_;
  const NodeId parent = selected->parent;
  std::vector<NodeId>& siblings = Find(parent)->children;
  const auto position = static_cast<std::size_t>(SiblingPosition(doomed));
  // The next sibling takes the selection, else the previous one, else the parent.
  NodeId successor = parent;
  if (position + 1 < siblings.size())
    successor = siblings[position + 1];
  else if (position > 0)
    successor = siblings[position - 1];
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(position));
  if (parent == root_)
    Touch(position, siblings.size() - position);
  else
    TouchItemOf(parent);
  // selected points into the erased node, so it is not read after this line.
  EraseSubtree(doomed);
  NotifyChildren(parent);
  SelectNode(successor);
  return OnItemChanged();
}

bool CMenuTreeView::OnDeleteAllItems() {
  Node* root = Find(root_);
  if (root == nullptr || root->children.empty()) return false;
  if (AfxMessageBox(kIdsConfirmDeleteAll, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  // Every node but the root goes: the nodes are handed whole to be freed off the UI thread.
  Node kept = std::move(*root);
  kept.children.clear();
  freeing_.Free(std::make_unique<std::unordered_map<NodeId, Node>>(std::move(nodes_)));
  // The map is reset to an empty state after the move before the root is put back.
  nodes_ = {};
  nodes_.emplace(root_, std::move(kept));
  Touch(0, 0);
  NotifyTree();
  SelectNode(root_);
  return OnItemChanged();
}

bool CMenuTreeView::Move(int step) {
  const Node* selected = Find(selected_);
  const int position = SiblingPosition(selected_);
  if (selected == nullptr || position < 0) return false;
  std::vector<NodeId>& siblings = Find(selected->parent)->children;
  const int other = position + step;
  // Neither the root (position -1) nor an edge item can move past the ends.
  if (other < 0 || other >= static_cast<int>(siblings.size())) return false;
  std::swap(siblings[static_cast<std::size_t>(position)], siblings[static_cast<std::size_t>(other)]);
  if (selected->parent == root_) {
    const auto first = static_cast<std::size_t>(std::min(position, other));
    // Two slots changed, and the items after them are kept. Example: with 6 items, moving position
    // 3 down gives Touch(3, 1).
    Touch(first, siblings.size() - 2 - first);
  } else {
    TouchItemOf(selected->parent);
  }
  NotifyChildren(selected->parent);
  // The selection stays on the moved node, but its move buttons depend on its new position.
  UpdateControls(selected_);
  return OnItemChanged();
}

bool CMenuTreeView::OnMoveUp() {
  return Move(-1);
}

bool CMenuTreeView::OnMoveDown() {
  return Move(1);
}

void CMenuTreeView::SelectNode(NodeId node) {
  // An unknown node leaves the selection as it was.
  if (Find(node) == nullptr) return;
  selected_ = node;
  UpdateControls(node);
  if (node == root_ && linkPanel_ != nullptr) linkPanel_->ClearDescription();
  NotifySelection();
}

void CMenuTreeView::SetExpanded(NodeId node, bool expanded) {
  if (Node* found = Find(node)) found->expanded = expanded;
}

void CMenuTreeView::UpdateControls(NodeId node) {
  const Node* found = Find(node);
  if (found == nullptr) return;
  buttons_.addSubitem = true;
  if (node == root_) {
    buttons_.addItem = buttons_.remove = buttons_.moveUp = buttons_.moveDown = false;
    // At the root, only add subitem, plus delete all when items exist, are enabled.
    buttons_.removeAll = !found->children.empty();
    if (linkPanel_ != nullptr) linkPanel_->ShowNothing();
    return;
  }
  const int position = SiblingPosition(node);
  const std::size_t siblings = Children(found->parent).size();
  buttons_.addItem = buttons_.remove = buttons_.removeAll = true;
  buttons_.moveUp = position > 0;
  // Down is enabled only for a known position that is not the last.
  buttons_.moveDown = position >= 0 && static_cast<std::size_t>(position) + 1 < siblings;
  if (linkPanel_ != nullptr) linkPanel_->ShowItem(found->text, found->link, found->target);
}

bool CMenuTreeView::IsButtonEnabled(int buttonId) const {
  switch (buttonId) {
    case kIdAddItem:
      return buttons_.addItem;
    case kIdAddSubitem:
      // Before the first fill, root_ is 0 and there is nowhere to add.
      return buttons_.addSubitem && root_ != 0;
    case kIdDeleteItem:
      return buttons_.remove;
    case kIdDeleteAllItems:
      return buttons_.removeAll;
    case kIdMoveUp:
      return buttons_.moveUp;
    case kIdMoveDown:
      return buttons_.moveDown;
    default:
      return false;
  }
}

bool CMenuTreeView::SetSelectedText(const CString& text) {
  Node* node = Find(selected_);
  if (node == nullptr || selected_ == root_) return false;
  node->text = text;
  TouchItemOf(selected_);
  // Only the text is shown in the tree, so only the text notifies. The data is not changed here;
  // the touch waits for the next UpdateData.
  NotifyText(selected_);
  return true;
}

bool CMenuTreeView::SetSelectedLink(const CString& link) {
  Node* node = Find(selected_);
  if (node == nullptr || selected_ == root_) return false;
  node->link = link;
  TouchItemOf(selected_);
  return true;
}

bool CMenuTreeView::SetSelectedTarget(const CString& target) {
  Node* node = Find(selected_);
  if (node == nullptr || selected_ == root_) return false;
  node->target = target;
  TouchItemOf(selected_);
  return true;
}

NodeId CMenuTreeView::Parent(NodeId node) const {
  const Node* found = Find(node);
  return found != nullptr ? found->parent : 0;
}

const std::vector<NodeId>& CMenuTreeView::Children(NodeId node) const {
  const Node* found = Find(node);
  return found != nullptr ? found->children : kNoChildren;
}

const CString& CMenuTreeView::Text(NodeId node) const {
  const Node* found = Find(node);
  return found != nullptr ? found->text : kNoText;
}

const CString& CMenuTreeView::Link(NodeId node) const {
  const Node* found = Find(node);
  return found != nullptr ? found->link : kNoText;
}

const CString& CMenuTreeView::Target(NodeId node) const {
  const Node* found = Find(node);
  return found != nullptr ? found->target : kNoText;
}

bool CMenuTreeView::IsExpanded(NodeId node) const {
  const Node* found = Find(node);
  return found != nullptr && found->expanded;
}

int CMenuTreeView::Image(NodeId node) const {
  // The root always gets image 1, expanded or not.
  return node == root_ || IsExpanded(node) ? 1 : 0;
}

void CMenuTreeView::NotifyTree() {
  // Without a listener, notifications are dropped.
  if (listener_ != nullptr) listener_->OnTreeChanged();
}

void CMenuTreeView::NotifyText(NodeId node) {
  if (listener_ != nullptr) listener_->OnNodeTextChanged(node);
}

void CMenuTreeView::NotifyChildren(NodeId parent) {
  if (listener_ != nullptr) listener_->OnChildrenChanged(parent);
}

void CMenuTreeView::NotifySelection() {
  if (listener_ != nullptr) listener_->OnSelectionChanged(selected_);
}

}  // namespace zentrix::editor
