#pragma once
// The item tree of the editor's left column, without its widget: the nodes under "Root" with their
// item copies (text, link, target), the selection, the expanded marks, the enabled state of the six
// buttons, and the six item operations. Every operation that changes the items ends in the
// item-changed road: the menu data's items are rebuilt from the tree through the editor's one edit
// path (one undo entry per operation). The widget shows the nodes and forwards clicks; it writes
// nothing itself.
#include <cstddef>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "editor/logic/edit_host.h"
#include "editor/logic/freeing_thread.h"
#include "platform/mfc/cstring.h"

class CMenuData;
class CMenuItem;
struct CKeptItems;

namespace zentrix::editor {

class CMenuEditor;
class CInfoView;

// Dialog ids of the six buttons.
inline constexpr int kIdAddItem = 1003;
inline constexpr int kIdAddSubitem = 1027;
inline constexpr int kIdDeleteItem = 1004;
inline constexpr int kIdDeleteAllItems = 1028;
inline constexpr int kIdMoveUp = 1029;
inline constexpr int kIdMoveDown = 1031;

// A node of the tree; 0 is no node.
using NodeId = int;

// Told when the tree's nodes or its selection change, so the widget can follow.
class ITreeViewListener {
 public:
  virtual ~ITreeViewListener() = default;
  // Any node may have changed: the tree was filled again, or emptied.
  virtual void OnTreeChanged() = 0;
  // Only the node's text changed.
  virtual void OnNodeTextChanged(NodeId node) {
    (void)node;
    OnTreeChanged();
  }
  // Only the children of `parent` changed: added, removed or put in another order (each with its
  // subtree as it was), and the parent's expanded mark.
  virtual void OnChildrenChanged(NodeId parent) {
    (void)parent;
    OnTreeChanged();
  }
  virtual void OnSelectionChanged(NodeId node) = 0;
};

class CMenuTreeView : public IMenuDataListener {
 public:
  CMenuTreeView(CMenuEditor& editor, CInfoView* linkPanel);
  ~CMenuTreeView() override;
  CMenuTreeView(const CMenuTreeView&) = delete;
  CMenuTreeView& operator=(const CMenuTreeView&) = delete;

  void SetListener(ITreeViewListener* listener) { listener_ = listener; }
  // The panel that shows the selected item; it commits its edits to this tree.
  void SetLinkPanel(CInfoView* linkPanel);
  CInfoView* LinkPanel() const { return linkPanel_; }
  CMenuEditor& Editor() const { return editor_; }

  // Refills the tree from the menu data: "Root" with the top-level items below it, expanded and
  // selected. The walk is iterative, whatever the depth of the menu.
  bool RebuildTree(const CMenuData& data);
  // Rebuilds the data's items from the tree: a new empty root followed by the top-level items.
  // False when the tree has no items (the data then holds the root only).
  bool TreeToData(CMenuData& data) const;
  // Makes the data's items what TreeToData would make them, touching only what differs: the
  // top-level items (with their submenus) that the tree still shows at the front and at the back
  // stay as they are, those between are made again from their nodes. The road of every operation.
  // Answers how many top-level items it kept at the front and at the back.
  //
  // The tree remembers which top-level items its operations touched since it last made the data
  // equal to its nodes (a fill from the data, or this update), so only the items next to those are
  // compared, not every item of a large menu. That holds while the data's items change only
  // through this tree, or are replaced as a whole and the tree refilled from them; data the tree
  // does not know (another object, another number of items) is compared item by item.
  CKeptItems UpdateData(CMenuData& data);
  // Undo and Redo: the tree follows the restored data, changing only the nodes of the items that
  // differ (menu_tree_restore.cpp): the nodes of the `kept` top-level items stay as they are, and
  // of the others, a node whose item is still there (moved, or with other texts or children) stays
  // too. The listener hears of each changed text and list of children. The selection stays on the
  // same item when its siblings are as many as before (an undone move), else at the same place, or,
  // where that place is gone, at the item before it, else at its parent; the branches above the
  // selection open, and the nodes kept keep their open marks.
  void OnMenuDataReplaced(const CMenuData& data, const CKeptItems& kept) override;

  // ---- the six operations (buttons and the frame's Edit commands) ----
  bool OnAddItem();
  bool OnAddSubitem();
  bool OnDeleteItem();      // asks first (string 144)
  bool OnDeleteAllItems();  // asks first (string 42)
  bool OnMoveUp();
  bool OnMoveDown();
  // The road after every change: the data from the tree, the script, the preview, one undo entry.
  bool OnItemChanged();

  // ---- selection and expansion (notifications of the widget) ----
  void SelectNode(NodeId node);
  void SetExpanded(NodeId node, bool expanded);
  // Enables the buttons and fills the link panel for a node.
  void UpdateControls(NodeId node);
  bool IsButtonEnabled(int buttonId) const;

  // ---- item copy of the selected node (the link panel's commits) ----
  // Sets the selected node's label and text; false when no item node is selected.
  bool SetSelectedText(const CString& text);
  bool SetSelectedLink(const CString& link);
  bool SetSelectedTarget(const CString& target);

  // ---- what the widget shows ----
  NodeId Root() const { return root_; }
  NodeId Selected() const { return selected_; }
  NodeId Parent(NodeId node) const;
  const std::vector<NodeId>& Children(NodeId node) const;
  const CString& Text(NodeId node) const;
  const CString& Link(NodeId node) const;
  const CString& Target(NodeId node) const;
  bool IsExpanded(NodeId node) const;
  // The node's image: 1 for the root and for an expanded node, 0 for a collapsed one.
  int Image(NodeId node) const;
  std::size_t NodeCount() const { return nodes_.size(); }

 private:
  struct Node {
    CString text;
    CString link;
    CString target;
    NodeId parent = 0;
    std::vector<NodeId> children;
    bool expanded = false;
  };
  struct Buttons {
    bool addItem = false;
    bool addSubitem = true;
    bool remove = false;
    bool removeAll = false;
    bool moveUp = false;
    bool moveDown = false;
  };

  // The chain of items made from sibling nodes and their subtrees.
  std::unique_ptr<CMenuItem> ItemsOf(std::span<const NodeId> siblings) const;
  // Whether the node's subtree shows the item and its submenu exactly (texts, links, targets, shape).
  bool Shows(NodeId top, const CMenuItem& item) const;
  NodeId NewNode(NodeId parent, const CString& text, const CString& link, const CString& target);
  // The nodes of an item and its submenu; the top node is not yet among the parent's children.
  NodeId NewSubtree(NodeId parent, const CMenuItem& item);
  // What Undo and Redo changed, told to the listener once the nodes are all in place.
  struct Followed {
    std::vector<NodeId> texts;
    std::vector<NodeId> lists;
  };
  // Makes the parent's children from `from` on, but for the last `keptBack`, show the chain of
  // items that begins at `first` (and as many as `count` of them), keeping the nodes of the items
  // still there; the children of the nodes kept are followed in turn.
  void FollowItems(NodeId parent, std::size_t from, std::size_t keptBack, const CMenuItem* first,
                   std::size_t count, Followed& followed);
  // The selection after Undo or Redo (see OnMenuDataReplaced), from where it was.
  struct Place {
    std::vector<int> path;
    CString text;
    CString link;
    CString target;
    std::size_t siblings = 0;
  };
  Place PlaceOf(NodeId node) const;
  NodeId NodeAfterRestore(const Place& was) const;
  // The nodes of the data, root expanded; nothing notified, nothing selected.
  void FillTree(const CMenuData& data);
  // A node's positions among its siblings from the root down; empty for the root.
  std::vector<int> PathOf(NodeId node) const;
  // The node at a path; where the path leads past the last child, that child (the item before the
  // place), and where it leads below a node without children, that node.
  NodeId NodeAt(const std::vector<int>& path) const;
  void Clear();
  void EraseSubtree(NodeId node);
  // The tree's nodes now show `data`'s items exactly.
  void MarkInSync(const CMenuData& data);
  // An operation changed the top-level items from `first` on, and left the last `keptAfter` of them
  // (counted after the operation) as they were.
  void Touch(std::size_t first, std::size_t keptAfter);
  // An operation changed the node's subtree, and so the top-level item that holds it.
  void TouchItemOf(NodeId node);
  // The position of a node among its parent's children; -1 for the root or an unknown node.
  int SiblingPosition(NodeId node) const;
  bool Move(int step);
  bool AddUnder(NodeId parent, bool expandParent);
  Node* Find(NodeId node);
  const Node* Find(NodeId node) const;
  void NotifyTree();
  void NotifyText(NodeId node);
  void NotifyChildren(NodeId parent);
  void NotifySelection();

  CMenuEditor& editor_;
  CInfoView* linkPanel_ = nullptr;
  ITreeViewListener* listener_ = nullptr;
  std::unordered_map<NodeId, Node> nodes_;
  NodeId root_ = 0;
  NodeId selected_ = 0;
  NodeId nextId_ = 1;
  Buttons buttons_;
  // The data the nodes were last made equal to, its number of top-level items then, and how many
  // of those at the front and at the back no operation has touched since.
  struct Sync {
    const CMenuData* data = nullptr;
    std::size_t count = 0;
    std::size_t front = 0;
    std::size_t back = 0;
  };
  Sync sync_;
  // Frees the nodes and items of a whole menu let go of (delete all) off the UI thread.
  CFreeingThread freeing_;
};

}  // namespace zentrix::editor
