/*
 * Builds nodes in place inside raw 128-node blocks and marks each inArena, so NodeDelete only
 * destroys it; the destructor frees the blocks.
 */
#include "compiler/src/ast.h"

#include <new>

namespace cobbald {

NodeArena::~NodeArena() {
  for (Node* block : blocks_) ::operator delete(block);
}

NodePtr NodeArena::make(NodeKind kind, SourcePos pos) {
  // used_ starts at kBlockNodes, so the first call allocates the first block.
  if (used_ == kBlockNodes) {
    blocks_.push_back(static_cast<Node*>(::operator new(kBlockNodes * sizeof(Node))));
    used_ = 0;
  }
  Node* n = new (blocks_.back() + used_) Node(kind, pos);
  ++used_;
  n->inArena = true;
  return NodePtr(n);
}

}  // namespace cobbald
