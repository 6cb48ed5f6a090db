// The depths of a timeline's elements: each layer's block starts at its depth base, and a SWF
// timeline's depths end at 16 bits.
#include "swf/writer/timeline_state.h"

#include <algorithm>

#include "swf/writer/refusal.h"

using namespace SWFMovieData;

namespace {

uint64_t DepthAt(const std::vector<uint32_t>& depthBase, size_t L, size_t e) {
  return uint64_t{depthBase[L]} + e;
}

}  // namespace

const char* CCharacterBuilder::TimelineState::LayerName(size_t L) const {
  const Layer* at = L < clip->layers.size() ? clip->layers[L] : nullptr;
  return at ? at->name.GetString() : "";
}

uint16_t CCharacterBuilder::TimelineState::PlacedDepth(size_t L, size_t e) const {
  const uint64_t depth = DepthAt(depthBase, L, e);
  if (depth > kMaxDepth)
    RefuseMovie(PlacementBeyondDepthsReason(clip->name.GetString(), LayerName(L), frame + 1, depth));
  return static_cast<uint16_t>(depth);
}

uint16_t CCharacterBuilder::TimelineState::RemovedDepth(size_t L, size_t e) const {
  const uint64_t depth = DepthAt(depthBase, L, e);
  return depth > kMaxDepth ? 0 : static_cast<uint16_t>(depth);
}

uint16_t CCharacterBuilder::TimelineState::MaskClipDepth(size_t L) const {
  size_t j = L + 1;
  while (j < clip->layers.size() && clip->layers[j] && clip->layers[j]->IsMasked()) ++j;
  // Past kMaxDepth nothing is placed (every placement there is refused), so the last depth of all
  // masks the same.
  return static_cast<uint16_t>(std::min(depthBase[j] - 1, kMaxDepth));
}
