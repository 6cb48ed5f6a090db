/*
 * Keeps display layers in order in an AVL tree whose nodes sit in an array and link by index, with
 * a map from depth to node for ranks. Add walks down using each subtree's greatest depths to find
 * the place, then climbs to the root, rebalancing each ancestor and relinking its parent.
 * CMaskCoverage records mask ranges in a sparse Fenwick tree, so each mask and each query touch
 * logarithmically many entries.
 */
#include "swf/reader/display_layer_order.h"

#include <algorithm>
#include <utility>

void CDisplayLayerOrder::Add(uint32_t depth, SWFMovieData::Layer* layer, bool masked, bool passMasked) {
  nodes_.push_back(Node{int64_t(depth), masked, layer});
  const int32_t fresh = int32_t(nodes_.size() - 1);
  nodeOfDepth_[depth] = fresh;
  Update(fresh);
  if (root_ < 0) {
    root_ = fresh;
    return;
  }
  // Down from the root to where the new layer goes: left of the first layer that stops it.
  int32_t at = root_;
  for (;;) {
    const Node& node = nodes_[size_t(at)];
    const bool stops = node.depth > int64_t(depth) && !(passMasked && node.masked);
    // The walk goes left when the node stops the layer or its left subtree holds a greater depth,
    // counting unmasked depths only when passing masked ones. Example: a root of depth 5 sends 3
    // left and 7 right.
    const int side = Most(node.child[0], passMasked) > int64_t(depth) || stops ? 0 : 1;
    if (node.child[side] < 0) {
      nodes_[size_t(at)].child[side] = fresh;
      nodes_[size_t(fresh)].parent = at;
      break;
    }
    at = node.child[side];
  }
  // Back up to the root, balancing each subtree on the way.
  while (at >= 0) {
    // The parent is read before the rotation changes it; its child link that pointed at `at` then
    // takes the new subtree root.
    const int32_t up = nodes_[size_t(at)].parent;
    const int32_t top = Rebalance(at);
    if (up < 0)
      root_ = top;
    else
      nodes_[size_t(up)].child[nodes_[size_t(up)].child[0] == at ? 0 : 1] = top;
    at = up;
  }
}

int64_t CDisplayLayerOrder::Most(int32_t n, bool unmasked) const {
  if (n < 0) return -1;
  return unmasked ? nodes_[size_t(n)].mostUnmasked : nodes_[size_t(n)].most;
}

// Children must be current first; Rotate updates n before c because n becomes c's child.
void CDisplayLayerOrder::Update(int32_t n) {
  Node& node = nodes_[size_t(n)];
  node.height = 1 + std::max(Height(node.child[0]), Height(node.child[1]));
  node.size = 1 + SizeOf(node.child[0]) + SizeOf(node.child[1]);
  node.most = std::max({node.depth, Most(node.child[0], false), Most(node.child[1], false)});
  node.mostUnmasked = std::max(
      {node.masked ? int64_t(-1) : node.depth, Most(node.child[0], true), Most(node.child[1], true)});
}

int32_t CDisplayLayerOrder::Rotate(int32_t n, int side) {
  const int32_t c = nodes_[size_t(n)].child[side];
  const int32_t moved = nodes_[size_t(c)].child[1 - side];
  nodes_[size_t(n)].child[side] = moved;
  if (moved >= 0) nodes_[size_t(moved)].parent = n;
  nodes_[size_t(c)].child[1 - side] = n;
  nodes_[size_t(c)].parent = nodes_[size_t(n)].parent;
  nodes_[size_t(n)].parent = c;
  Update(n);
  Update(c);
  return c;
}

int32_t CDisplayLayerOrder::Rebalance(int32_t n) {
  Update(n);
  const Node& node = nodes_[size_t(n)];
  const int32_t lean = Height(node.child[0]) - Height(node.child[1]);
  if (lean >= -1 && lean <= 1) return n;
  const int side = lean > 1 ? 0 : 1;
  const int32_t c = node.child[side];
  // A child that leans the other way turns first, so that one rotation at n balances it.
  if (Height(nodes_[size_t(c)].child[1 - side]) > Height(nodes_[size_t(c)].child[side]))
    nodes_[size_t(n)].child[side] = Rotate(c, 1 - side);
  return Rotate(n, side);
}

int64_t CDisplayLayerOrder::RankOf(uint32_t depth) const {
  const auto at = nodeOfDepth_.find(depth);
  if (at == nodeOfDepth_.end()) return -1;
  int32_t n = at->second;
  // The rank counts the nodes before this one: its left subtree, plus each ancestor reached from
  // the right together with that ancestor's left subtree.
  int64_t rank = SizeOf(nodes_[size_t(n)].child[0]);
  for (int32_t up = nodes_[size_t(n)].parent; up >= 0; n = up, up = nodes_[size_t(up)].parent)
    if (nodes_[size_t(up)].child[1] == n) rank += SizeOf(nodes_[size_t(up)].child[0]) + 1;
  return rank;
}

std::vector<SWFMovieData::Layer*> CDisplayLayerOrder::Layers() const {
  std::vector<SWFMovieData::Layer*> layers;
  layers.reserve(nodes_.size());
  std::vector<int32_t> path;
  // An in-order walk with an explicit stack in place of recursion.
  for (int32_t n = root_; n >= 0 || !path.empty();) {
    if (n >= 0) {
      path.push_back(n);
      n = nodes_[size_t(n)].child[0];
      continue;
    }
    n = path.back();
    path.pop_back();
    layers.push_back(nodes_[size_t(n)].layer);
    n = nodes_[size_t(n)].child[1];
  }
  return layers;
}

namespace {
// The tree's span: depths and clip depths are 16-bit.
constexpr size_t kMaskTreeSize = size_t(1) << 16;
}  // namespace

void CMaskCoverage::Change(uint32_t at, int32_t amount) {
  // The Fenwick index is at + 1, and i & (~i + 1) is its lowest set bit. Example: at 4 touches
  // entries 4, 5, 7, 15 and so on, up to the span.
  for (size_t i = size_t(at) + 1; i <= kMaskTreeSize; i += i & (~i + 1)) counts_[uint32_t(i - 1)] += amount;
}

void CMaskCoverage::AddMask(uint32_t depth, uint32_t clipDepth) {
  masked_ = true;
  if (clipDepth <= depth) return;  // covers nothing
  // +1 at depth + 1 and -1 at clipDepth + 1 make the prefix sum positive over depth+1..clipDepth.
  // Example: depth 3, clip 6 covers 4 to 6. Clip 0xFFFF has no end entry.
  Change(depth + 1, 1);
  if (clipDepth < 0xFFFF) Change(clipDepth + 1, -1);
}

bool CMaskCoverage::Covers(uint32_t depth) const {
  if (counts_.empty()) return false;
  int32_t sum = 0;
  // Depths are held at 0xFFFF, and the lowest bit is taken off each step down.
  for (size_t i = std::min<size_t>(depth, 0xFFFF) + 1; i > 0; i -= i & (~i + 1))
    if (const auto it = counts_.find(uint32_t(i - 1)); it != counts_.end()) sum += it->second;
  return sum > 0;
}
