#include "swf/reader/display_layer_order.h"

#include <algorithm>
#include <utility>

void CDisplayLayerOrder::Add(uint32_t depth, SWFMovieData::Layer* layer, bool masked, bool passMasked) {
  seed_ ^= seed_ << 13, seed_ ^= seed_ >> 17, seed_ ^= seed_ << 5;
  nodes_.push_back(Node{int64_t(depth), masked, layer, seed_});
  const int32_t fresh = int32_t(nodes_.size() - 1);
  Update(fresh);
  root_ = Insert(root_, fresh, passMasked);
}

int64_t CDisplayLayerOrder::Most(int32_t n, bool unmasked) const {
  if (n < 0) return -1;
  return unmasked ? nodes_[size_t(n)].mostUnmasked : nodes_[size_t(n)].most;
}

void CDisplayLayerOrder::Update(int32_t n) {
  Node& node = nodes_[size_t(n)];
  node.most = std::max({node.depth, Most(node.child[0], false), Most(node.child[1], false)});
  node.mostUnmasked = std::max(
      {node.masked ? int64_t(-1) : node.depth, Most(node.child[0], true), Most(node.child[1], true)});
}

// Inserts into the subtree at `at`, none of whose earlier layers stops the new one; answers the
// subtree's new root. The new layer goes left of the first layer that stops it.
int32_t CDisplayLayerOrder::Insert(int32_t at, int32_t fresh, bool passMasked) {
  if (at < 0) return fresh;
  const int64_t depth = nodes_[size_t(fresh)].depth;
  const Node& node = nodes_[size_t(at)];
  const bool stops = node.depth > depth && !(passMasked && node.masked);
  const int side = Most(node.child[0], passMasked) > depth || stops ? 0 : 1;
  const int32_t child = Insert(node.child[side], fresh, passMasked);
  nodes_[size_t(at)].child[side] = child;
  if (nodes_[size_t(child)].priority > nodes_[size_t(at)].priority) {
    // The child rises above this node, keeping the order.
    nodes_[size_t(at)].child[side] = nodes_[size_t(child)].child[1 - side];
    nodes_[size_t(child)].child[1 - side] = at;
    Update(at);
    Update(child);
    return child;
  }
  Update(at);
  return at;
}

std::vector<SWFMovieData::Layer*> CDisplayLayerOrder::Layers() const {
  std::vector<SWFMovieData::Layer*> layers;
  layers.reserve(nodes_.size());
  std::vector<int32_t> path;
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

void CMaskCoverage::Change(uint32_t at, int32_t amount) {
  for (size_t i = size_t(at) + 1; i <= counts_.size(); i += i & (~i + 1)) counts_[i - 1] += amount;
}

void CMaskCoverage::AddMask(uint32_t depth, uint32_t clipDepth) {
  if (counts_.empty()) counts_.assign(size_t(1) << 16, 0);
  if (clipDepth <= depth) return;  // covers nothing
  Change(depth + 1, 1);
  if (clipDepth < 0xFFFF) Change(clipDepth + 1, -1);
}

bool CMaskCoverage::Covers(uint32_t depth) const {
  if (counts_.empty()) return false;
  int32_t sum = 0;
  for (size_t i = std::min<size_t>(depth, 0xFFFF) + 1; i > 0; i -= i & (~i + 1)) sum += counts_[i - 1];
  return sum > 0;
}
