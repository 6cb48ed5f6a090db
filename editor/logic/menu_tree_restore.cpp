// Undo and Redo in the item tree: the nodes follow the restored data, and only those of the items
// that differ change, so that the widget redoes only their rows.
#include <algorithm>
#include <limits>
#include <utility>

#include "editor/logic/menu_tree_view.h"
#include "menu/data/menu_data.h"
#include "menu/data/menu_snapshot.h"
#include "platform/win32/same_ends.h"

namespace zentrix::editor {
namespace {

// Up to this many changed siblings, each item is looked for among the nodes that changed (an undone
// move finds its node again); past it, nodes are reused in order, or made again.
constexpr std::size_t kMatchedAtMost = 16;

}  // namespace

void CMenuTreeView::OnMenuDataReplaced(const CMenuData& data, const CKeptItems& kept) {
  const CMenuItem* rootItem = data.root.get();
  Node* root = Find(root_);
  if (root == nullptr || rootItem == nullptr) {
    FillTree(data);
    NotifyTree();
    SelectNode(root_);
    return;
  }
  const Place was = PlaceOf(selected_);
  root->link = rootItem->link;
  root->target = rootItem->target;
  // The kept items are known to be shown while the nodes equal the data they were last made equal
  // to, in number and in the items no operation touched since.
  std::size_t count = 0;
  for (const CMenuItem* item = rootItem->next.get(); item != nullptr; item = item->next.get()) ++count;
  const std::size_t shown = root->children.size();
  const bool known = sync_.count == shown;
  const std::size_t front = known ? std::min({kept.front, sync_.front, shown, count}) : 0;
  const std::size_t back = known ? std::min({kept.back, sync_.back, shown - front, count - front}) : 0;
  const CMenuItem* first = rootItem->next.get();
  for (std::size_t at = 0; at < front; ++at) first = first->next.get();
  Followed followed;
  FollowItems(root_, front, back, first, count - front - back, followed);

  selected_ = NodeAfterRestore(was);
  for (NodeId up = Parent(selected_); up != 0; up = Parent(up)) {
    Node* node = Find(up);
    if (node->expanded) continue;
    node->expanded = true;
    followed.lists.push_back(up);
  }
  MarkInSync(data);
  for (NodeId node : followed.texts) NotifyText(node);
  std::sort(followed.lists.begin(), followed.lists.end());
  followed.lists.erase(std::unique(followed.lists.begin(), followed.lists.end()), followed.lists.end());
  for (NodeId parent : followed.lists) NotifyChildren(parent);
  SelectNode(selected_);
}

void CMenuTreeView::FollowItems(NodeId parent, std::size_t from, std::size_t keptBack, const CMenuItem* first,
                                std::size_t count, Followed& followed) {
  struct Pending {
    NodeId parent;
    std::size_t from;
    std::size_t keptBack;
    const CMenuItem* first;
    std::size_t count;
  };
  std::vector<Pending> pending{{parent, from, keptBack, first, count}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    std::vector<const CMenuItem*> items;
    for (const CMenuItem* item = at.first; item != nullptr && items.size() < at.count;
         item = item->next.get())
      items.push_back(item);
    std::vector<NodeId>& children = Find(at.parent)->children;
    const std::vector<NodeId> nodes(children.begin() + static_cast<std::ptrdiff_t>(at.from),
                                    children.end() - static_cast<std::ptrdiff_t>(at.keptBack));
    // The siblings that still show their items at the front and at the back stay as they are.
    const win32::SameEnds ends = win32::CountSameEnds(
        nodes.size(), items.size(),
        [&](std::size_t node, std::size_t item) { return Shows(nodes[node], *items[item]); });
    const std::size_t front = ends.front;
    const std::size_t back = ends.back;
    const std::size_t old = nodes.size() - front - back;
    const std::size_t wanted = items.size() - front - back;
    if (old == 0 && wanted == 0) continue;
    std::vector<NodeId> made(wanted, 0);
    if (old == wanted && old <= kMatchedAtMost) {
      // The same number of siblings changed: an item shown whole by one of them takes that node (an
      // undone move); the others take the remaining nodes in order, with their texts set and their
      // children followed in turn.
      std::vector<bool> used(old, false);
      for (std::size_t j = 0; j < wanted; ++j)
        for (std::size_t i = 0; i < old && made[j] == 0; ++i)
          if (!used[i] && Shows(nodes[front + i], *items[front + j])) {
            made[j] = nodes[front + i];
            used[i] = true;
          }
      std::size_t next = 0;
      for (std::size_t j = 0; j < wanted; ++j) {
        if (made[j] != 0) continue;
        while (used[next]) ++next;
        used[next] = true;
        made[j] = nodes[front + next];
        Node& node = *Find(made[j]);
        const CMenuItem& item = *items[front + j];
        if (node.text != item.text) followed.texts.push_back(made[j]);
        node.text = item.text;
        node.link = item.link;
        node.target = item.target;
        pending.push_back({made[j], 0, 0, item.firstChild.get(), std::numeric_limits<std::size_t>::max()});
      }
    } else {
      for (std::size_t j = 0; j < wanted; ++j) made[j] = NewSubtree(at.parent, *items[front + j]);
      for (std::size_t i = 0; i < old; ++i) EraseSubtree(nodes[front + i]);
    }
    if (std::equal(made.begin(), made.end(), nodes.begin() + static_cast<std::ptrdiff_t>(front),
                   nodes.end() - static_cast<std::ptrdiff_t>(back)))
      continue;
    const auto begin = children.begin() + static_cast<std::ptrdiff_t>(at.from + front);
    children.insert(children.erase(begin, begin + static_cast<std::ptrdiff_t>(old)), made.begin(),
                    made.end());
    followed.lists.push_back(at.parent);
  }
}

CMenuTreeView::Place CMenuTreeView::PlaceOf(NodeId node) const {
  Place place;
  place.path = PathOf(node);
  place.text = Text(node);
  place.link = Link(node);
  place.target = Target(node);
  place.siblings = Children(Parent(node)).size();
  return place;
}

NodeId CMenuTreeView::NodeAfterRestore(const Place& was) const {
  NodeId selected = NodeAt(was.path);
  const auto same = [&was, this](NodeId node) {
    return Text(node) == was.text && Link(node) == was.link && Target(node) == was.target;
  };
  if (selected != root_ && !same(selected) && Children(Parent(selected)).size() == was.siblings) {
    for (NodeId sibling : Children(Parent(selected)))
      if (same(sibling)) selected = sibling;
  }
  return selected;
}

}  // namespace zentrix::editor
