#pragma once
// Hands a finished tag record to an output list as an owned chunk.
#include <cstdint>

#include "swf/tags/tag_base.h"
#include "swf/util/buf_manager.h"

// Appends the record the tag holds (header and body) as an owned chunk and drops it from the tag;
// answers its length (0 when the tag holds none).
inline uint32_t AppendRecord(BufManager& out, TagBase& tag) {
  if (!tag.GetRecord()) return 0;
  uint32_t n = tag.GetTotalSize();
  out.AddChunk(tag.GetRecord(), n, 1);
  tag.TagBase::Reset();
  return n;
}
