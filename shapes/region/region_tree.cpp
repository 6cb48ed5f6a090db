/*
 * Owns, copies, relinks and updates region trees. Nodes own their child nodes and groups; groups
 * own nested nodes but only point into a run of drawing records. Appends use the head's prev as a
 * cached tail, which RelinkRegionTree restores for a whole tree along with parents and record
 * owners. Update walks top down, recomputing enabled and, for nodes with children, the region
 * through UpdateRegion, which unites record regions or a traced text path on the device context.
 */
#include "shapes/region/region_tree.h"

#include "platform/gdi/dc.h"
#include "shapes/geometry/screen_int.h"
#include "shapes/model/linked_chain.h"

namespace {
// Appends at the end of a list whose first item holds the last one in prev (as RelinkRegionTree
// leaves it, and as every append keeps it), so a run of appends walks nothing. A list linked by
// other means is walked once from the last item known, which the append then records.
template <class T>
void AppendTo(T*& head, T* item) {
  // Cleared so an item still linked into another list does not drag that tail along.
  item->next = nullptr;
  if (!head) {
    // A lone item is its own last, so the next append finds it through prev.
    item->prev = item;
    head = item;
    return;
  }
  // prev is null on a head linked by other means. Walking on from the cached last also reaches
  // items that were linked past it directly.
  T* last = head->prev ? head->prev : head;
  while (last->next) last = last->next;
  last->next = item;
  item->prev = last;
  head->prev = item;
}

// Calls f on every record of the run first ... last (stopping early if the run is broken).
template <class F>
void ForEachRunRecord(const CRegionGroup& group, F f) {
  for (CDDrawRecord* r = group.first; r; r = r->next) {
    f(*r);
    // Tested after f, so last is included.
    if (r == group.last) break;
  }
}
}  // namespace

CRegionGroup::~CRegionGroup() {
  DeleteRegionNodeList(children);
}

void CRegionGroup::AppendChild(CRegionNode* node) {
  AppendTo(children, node);
}

CRegionNode::~CRegionNode() {
  DeleteRegionNodeList(children);
  DeleteChain(groups);
}

void CRegionNode::AppendChild(CRegionNode* node) {
  AppendTo(children, node);
}

void CRegionNode::AppendGroup(CRegionGroup* group) {
  AppendTo(groups, group);
}

void DeleteRegionNodeList(CRegionNode* first) {
  DeleteChain(first);
}

CRegionGroup* CopyRegionGroup(const CRegionGroup* group) {
  if (!group) return nullptr;
  auto* copy = new CRegionGroup;
  // The copy shares the original's records; only the nested nodes are copied. The copied lists'
  // prev links stay null, so the first later append walks them once.
  copy->first = group->first;
  copy->last = group->last;
  CRegionNode** tail = &copy->children;
  for (const CRegionNode* child = group->children; child; child = child->next) {
    *tail = CopyRegionNode(child);
    tail = &(*tail)->next;
  }
  return copy;
}

CRegionNode* CopyRegionNode(const CRegionNode* node) {
  if (!node) return nullptr;
  auto* copy = new CRegionNode;
  copy->visible = node->visible;
  copy->layerKind = node->layerKind;
  copy->enabled = node->enabled;
  copy->flags = node->flags;
  // The parent is copied as it stands, so a copied subtree root still names the original's parent.
  // Nested copies are repointed to the copy below.
  copy->parent = node->parent;
  CRegionGroup** groupTail = &copy->groups;
  for (const CRegionGroup* group = node->groups; group; group = group->next) {
    CRegionGroup* groupCopy = CopyRegionGroup(group);
    // For a childless group, the shared records are re-owned: after copying they name the copy as
    // owner, not the original.
    if (groupCopy->children) {
      for (CRegionNode* child = groupCopy->children; child; child = child->next) child->parent = copy;
    } else {
      ForEachRunRecord(*groupCopy, [copy](CDDrawRecord& r) { r.ownerNode = copy; });
    }
    *groupTail = groupCopy;
    groupTail = &groupCopy->next;
  }
  CRegionNode** childTail = &copy->children;
  for (const CRegionNode* child = node->children; child; child = child->next) {
    CRegionNode* childCopy = CopyRegionNode(child);
    childCopy->parent = copy;
    *childTail = childCopy;
    childTail = &childCopy->next;
  }
  return copy;
}

CRegionGroup* CopyRegionGroupList(const CRegionGroup* first) {
  CRegionGroup* head = nullptr;
  CRegionGroup** tail = &head;
  for (const CRegionGroup* group = first; group; group = group->next) {
    *tail = CopyRegionGroup(group);
    tail = &(*tail)->next;
  }
  return head;
}

CRegionNode* CopyRegionNodeList(const CRegionNode* first) {
  CRegionNode* head = nullptr;
  CRegionNode** tail = &head;
  for (const CRegionNode* node = first; node; node = node->next) {
    *tail = CopyRegionNode(node);
    tail = &(*tail)->next;
  }
  return head;
}

void CRegionNode::Update(CRegionNode* node, CDC* dc) {
  if (!node) return;
  // It is recomputed only for nodes with children, so a leaf is left at 0 rather than kRegionBuilt
  // or kRegionNone.
  node->regionState = 0;
  node->enabled = 1;
  if (node->children) {
    // A node with children stays enabled only when it is visible and it or a direct child has
    // kRegionEnableFlag set. For example, flags 0 on the node and 0x10 on one child keeps enabled
    // at 1.
    bool flagged = (node->flags & kRegionEnableFlag) != 0;
    for (const CRegionNode* child = node->children; child; child = child->next) {
      flagged = flagged || (child->flags & kRegionEnableFlag) != 0;
    }
    if (!flagged) node->enabled = 0;
    if (node->visible == 0) node->enabled = 0;
    // This reads only the node's own groups, so computing it before the children are updated
    // changes nothing.
    node->regionState = node->UpdateRegion(dc);
    for (CRegionNode* child = node->children; child; child = child->next) Update(child, dc);
  }
  // Nodes nested in groups are updated even when the node itself has no children.
  for (CRegionGroup* group = node->groups; group; group = group->next) {
    if (group->children) UpdateRegionNodeList(group->children, dc);
  }
}

namespace {
bool ContributesRegion(const CDDrawRecord* r) {
  return r && (r->type == kDrawTextGlyphs || r->regionValid);
}
}  // namespace

uint8_t CRegionNode::UpdateRegion(CDC* dc) {
  if (!dc) return kRegionNone;
  const CRegionGroup* chosen = nullptr;
  for (const CRegionGroup* g = groups; g; g = g->next) {
    if (ContributesRegion(g->first)) chosen = g;
  }
  bool united = false;
  // The first contribution is copied over the old region, so a region from an earlier update never
  // enters the union.
  auto unite = [&](const CRgn& contribution) {
    if (united) {
      region.CombineRgn(&region, &contribution, RGN_OR);
    } else {
      region.CopyRgn(&contribution);
    }
    united = true;
  };
  // With no chosen group the walk starts at null, nothing is united, and the region is freed
  // below.
  for (const CDDrawRecord* r = chosen ? chosen->first : nullptr; r; r = r->next) {
    if (r->type == kDrawTextGlyphs) {
      TracedPath path;
      // The trace takes the text record and every later record of the run up to chosen->last,
      // whatever their types.
      for (const CDDrawRecord* t = r; t; t = t->next) {
        TraceOutline(path, *t);
        if (t == chosen->last) break;
      }
      // CreateFromPath converts the path bracket closed by EndPath, so the begin, draw and end
      // steps must come first and in this order.
      dc->BeginPath();
      DrawTracedPath(path, *dc);
      dc->EndPath();
      CRgn traced;
      traced.CreateFromPath(dc);
      unite(traced);
      // Every later record of the run is already in the traced path, so the walk stops here.
      break;
    }
    if (r->regionValid) unite(r->region);
    if (r == chosen->last) break;
  }
  if (!united) region.DeleteObject();
  return united ? kRegionBuilt : kRegionNone;
}

void CRegionNode::TraceOutline(TracedPath& path, const CDDrawRecord& record) {
  const CDEdgeRecord* e = record.edges;
  if (!e) return;
  // Only the first edge's start is used; each edge continues from the previous anchor.
  TracedPoint start{ScreenInt(e->geometry.startX), ScreenInt(e->geometry.startY)};
  path.MoveTo(start.x, start.y);
  TracedPoint last = start;
  for (; e; e = e->next) {
    const DrawEdgeGeometry& g = e->geometry;
    TracedPoint anchor{ScreenInt(g.anchorX), ScreenInt(g.anchorY)};
    if (e->straight != 0) {
      path.LineTo(anchor.x, anchor.y);
    } else {
      path.BezierTo({ScreenInt(g.cubic1X), ScreenInt(g.cubic1Y)},
                    {ScreenInt(g.cubic2X), ScreenInt(g.cubic2Y)}, anchor);
    }
    last = anchor;
  }
  // Edges (0,0)->(10,0)->(10,5) get a closing line to (0,0); an outline already ending at (0,0)
  // gets none.
  if (!(last == start)) path.LineTo(start.x, start.y);
}

void UpdateRegionNodeList(CRegionNode* first, CDC* dc) {
  for (CRegionNode* node = first; node; node = node->next) CRegionNode::Update(node, dc);
}

namespace {
// Returns the list's last node. setParent is false only for the top list, so top nodes keep their
// parent.
CRegionNode* RelinkList(CRegionNode* first, CRegionNode* parent, bool setParent) {
  CRegionNode* last = nullptr;
  for (CRegionNode* node = first; node; node = node->next) {
    if (setParent) node->parent = parent;
    if (last) node->prev = last;
    last = node;
  }
  // The head's prev is set to the last node, the cached tail that AppendTo uses.
  if (first) first->prev = last;
  for (CRegionNode* node = first; node; node = node->next) {
    CRegionGroup* lastGroup = nullptr;
    for (CRegionGroup* group = node->groups; group; group = group->next) {
      if (lastGroup) group->prev = lastGroup;
      lastGroup = group;
      if (group->children) {
        // Nodes nested in a group get this node as parent, like its direct children.
        RelinkList(group->children, node, true);
      } else {
        ForEachRunRecord(*group, [node](CDDrawRecord& r) { r.ownerNode = node; });
      }
    }
    if (node->groups) node->groups->prev = lastGroup;
    RelinkList(node->children, node, true);
  }
  return last;
}

CRegionGroup* FindInList(CRegionNode* first, const CDDrawRecord* record) {
  for (CRegionNode* node = first; node; node = node->next) {
    for (CRegionGroup* group = node->groups; group; group = group->next) {
      // A group with nested nodes is searched only through them; its own first record is not
      // compared.
      if (group->children) {
        if (CRegionGroup* found = FindInList(group->children, record)) return found;
      } else if (group->first == record) {
        return group;
      }
    }
    if (CRegionGroup* found = FindInList(node->children, record)) return found;
  }
  return nullptr;
}
}  // namespace

CRegionNode* RelinkRegionTree(CRegionNode* first) {
  return RelinkList(first, nullptr, false);
}

CRegionGroup* FindRegionGroup(CRegionNode* first, const CDDrawRecord* record) {
  return record ? FindInList(first, record) : nullptr;
}
