#pragma once
// The order of a timeline's display layers while it is read, bottom first. A new depth's layer
// goes before the first layer of a greater depth, or, for a placement that passes over masked
// layers, before the first unmasked layer of a greater depth. Each addition and each rank takes
// logarithmic time whatever the order in which the depths arrive, and nothing recurses over the
// layers.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "swf/model/record_arena.h"

namespace SWFMovieData {
class Layer;
}

class CDisplayLayerOrder {
 public:
  // Adds the layer of a new depth. masked: the layer is masked or a mask; passMasked: masked
  // layers of greater depths do not stop the new layer from going above them.
  void Add(uint32_t depth, SWFMovieData::Layer* layer, bool masked, bool passMasked);
  size_t Size() const { return nodes_.size(); }
  // The layers in order, bottom first.
  std::vector<SWFMovieData::Layer*> Layers() const;
  // The place of a depth's layer in that order (0: bottom); -1 for a depth without a layer.
  int64_t RankOf(uint32_t depth) const;

 private:
  // A height-balanced (AVL) search tree in display order: each subtree knows its size, its
  // greatest depth and its greatest unmasked depth (-1: none), so the first layer above a depth is
  // found from the root, and the tree's height stays below 1.45 log2 of its size.
  struct Node {
    int64_t depth;
    bool masked;
    SWFMovieData::Layer* layer;
    int32_t child[2] = {-1, -1};  // before it, after it
    int32_t parent = -1;
    int32_t height = 1;
    int32_t size = 1;
    int64_t most = -1, mostUnmasked = -1;
  };
  void Update(int32_t n);
  int64_t Most(int32_t n, bool unmasked) const;
  int32_t Height(int32_t n) const { return n < 0 ? 0 : nodes_[size_t(n)].height; }
  int32_t SizeOf(int32_t n) const { return n < 0 ? 0 : nodes_[size_t(n)].size; }
  // Lifts n's child on `side` above n; answers the subtree's new root.
  int32_t Rotate(int32_t n, int side);
  // Restores the balance at n, whose subtrees are balanced; answers the subtree's new root.
  int32_t Rebalance(int32_t n);

  // Both from the record arena, charged to the read; an entry per layer, not per depth.
  std::vector<Node, SWFMovieData::RecordAllocator<Node>> nodes_;
  std::map<uint32_t, int32_t, std::less<>, SWFMovieData::RecordAllocator<std::pair<const uint32_t, int32_t>>>
      nodeOfDepth_;
  int32_t root_ = -1;
};

// Which depths the masks placed so far cover: a mask at depth d with clip depth c covers the
// depths above d up to c. Depths and clip depths are 16-bit.
class CMaskCoverage {
 public:
  bool Empty() const { return !masked_; }
  void AddMask(uint32_t depth, uint32_t clipDepth);
  bool Covers(uint32_t depth) const;

 private:
  // Prefix sums over the depths (a Fenwick tree) of +1 where a range starts and -1 after it ends,
  // holding only the tree's entries that a mask touched: a few dozen per mask, not one per depth.
  void Change(uint32_t at, int32_t amount);
  std::map<uint32_t, int32_t, std::less<>, SWFMovieData::RecordAllocator<std::pair<const uint32_t, int32_t>>>
      counts_;
  bool masked_ = false;
};
