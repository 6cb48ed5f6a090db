#pragma once
// A node of two ids, listed by timelines.
#include <cstdint>

struct CIdPairNode {
  int32_t first = 0;
  int32_t second = 0;
  CIdPairNode* next = nullptr;
};

// Sets both values and clears next.
inline void InitIdPairNode(CIdPairNode& node, int32_t first, int32_t second) {
  node.first = first;
  node.second = second;
  node.next = nullptr;
}
// Both values 0, next null.
inline void ClearPairNode(CIdPairNode& node) {
  InitIdPairNode(node, 0, 0);
}
// A new node with the same values, unlinked.
inline CIdPairNode* ClonePairNode(const CIdPairNode& node) {
  return new CIdPairNode{node.first, node.second, nullptr};
}
