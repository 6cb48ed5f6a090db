/*
 * Each context added goes onto the movie's list, its position noted by element and by timeline.
 * Dropping one deletes it and leaves a null in its place, so every stored position stays valid.
 * Compact erases the nulls in one pass. Records taken from an allowance also come out of the
 * shared picture budget when there is one.
 */
#include "swf/reader/read_state.h"

#include <algorithm>

#include "swf/reader/parse_contexts.h"
#include "swf/tags/bitmap_tags.h"

using namespace SWFMovieData;

bool CRecordAllowance::TakeShared(uint64_t bytes) noexcept {
  // With no shared budget, only the allowance's own room limits what is taken.
  return !shared_ || shared_->Take(bytes);
}

void CContextIndex::AddElementContext(const Element* element, const CMovieClip* timeline,
                                      CElementContext* context) {
  const size_t at = movie_.elementContexts.size();
  movie_.elementContexts.push_back(context);
  elementAt_[element] = at;
  elementsOf_[timeline].push_back(at);
}

void CContextIndex::AddLabelContext(const CMovieClip* timeline, CFrameContext* context) {
  labelsOf_[timeline].push_back(movie_.frameContexts.size());
  movie_.frameContexts.push_back(context);
}

bool CContextIndex::DropElement(const Element* element) {
  auto it = elementAt_.find(element);
  if (it == elementAt_.end()) return false;
  CElementContext*& context = movie_.elementContexts[it->second];
  delete context;
  context = nullptr;
  elementAt_.erase(it);
  dropped_ = true;
  return true;
}

void CContextIndex::DropTimeline(const CMovieClip* timeline) {
  if (auto it = elementsOf_.find(timeline); it != elementsOf_.end()) {
    for (size_t at : it->second) {
      CElementContext*& context = movie_.elementContexts[at];
      if (!context) continue;
      // Erasing the element's entry keeps a later DropElement from deleting this context a second
      // time.
      if (auto* named = dynamic_cast<CNamedElementContext*>(context)) elementAt_.erase(named->element);
      delete context;
      context = nullptr;
      dropped_ = true;
    }
    elementsOf_.erase(it);
  }
  if (auto it = labelsOf_.find(timeline); it != labelsOf_.end()) {
    for (size_t at : it->second) {
      delete movie_.frameContexts[at];
      movie_.frameContexts[at] = nullptr;
      dropped_ = true;
    }
    labelsOf_.erase(it);
  }
}

void CContextIndex::Compact() {
  // Nothing was dropped, so the lists hold no nulls and the maps stay usable.
  if (!dropped_) return;
  std::erase(movie_.elementContexts, nullptr);
  std::erase(movie_.frameContexts, nullptr);
  // Erasing shifted the positions the maps hold, so they are cleared; contexts added earlier can
  // no longer be dropped.
  elementAt_.clear();
  elementsOf_.clear();
  labelsOf_.clear();
  dropped_ = false;
}
