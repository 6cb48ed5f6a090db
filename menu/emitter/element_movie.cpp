// A movie of one element, and the placements of a timeline's first frame.
#include <algorithm>
#include <cstdlib>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/emitter/emit_stack.h"
#include "menu/emitter/emit_units.h"
#include "menu/emitter/swf_emitter.h"
#include "swf/util/work_context.h"

namespace {

// Lends an element to a frame of a temporary movie and takes it back, also on an exception.
class LentElement {
 public:
  LentElement(CFrame* frame, CSymbol* element) : frame_(frame), element_(element), next_(element->next) {
    element_->next = nullptr;
    frame_->elements = element_;
  }
  ~LentElement() {
    frame_->elements = nullptr;
    element_->next = next_;
  }
  LentElement(const LentElement&) = delete;
  LentElement& operator=(const LentElement&) = delete;

 private:
  CFrame* frame_;
  CSymbol* element_;
  CSymbol* next_;
};

}  // namespace

SWFMovieData::CMovie* CSWFEmitter::EmitElementMovie(CSymbol* element, int width, int height) {
  if (!movie_ || !element) return nullptr;
  const emitter::ResetScope<DefinitionIndex> run(definitions_);
  StartEmission();
  description_->properties->backgroundColor = 0xFFFFFF;
  description_->properties->width = emitter::ToTwips(width);
  description_->properties->height = emitter::ToTwips(height);
  CMovie temporary;
  CCyObject* scene = temporary.AddScene(element->libraryName);
  if (!scene || !scene->layers || !scene->layers->frames) return description_;
  scene->offsetX = 1800.0;
  scene->offsetY = 1850.0;
  const int share = job_ ? (job_->GetRangeMax() - job_->GetRangeMin()) / 2 : 50;
  SWFMovieData::CMovieClip* clip = nullptr;
  {
    LentElement lent(scene->layers->frames, element);
    clip = EmitLayers(scene, share);
  }
  description_->scenes.push_back(clip);
  return description_;
}

std::vector<SWFMovieData::PlacedObject*> CSWFEmitter::CollectTimelineElements(CCyObject* timeline) {
  std::vector<SWFMovieData::PlacedObject*> records;
  if (!timeline || !description_) return records;
  // The movie may have been edited since the emission.
  const emitter::ResetScope<DefinitionIndex> run(definitions_);
  emitter::StackEntry<CCyObject> entry(timelines_, timeline);
  try {
    for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
      if (!layer->frames) continue;
      for (const CSymbol* element = layer->frames->elements; element; element = element->next)
        if (SWFMovieData::PlacedObject* record = EmitElement(*element)) records.push_back(record);
    }
    // Each put first: appended, and the list turned round once.
    std::reverse(records.begin(), records.end());
  } catch (...) {
    for (SWFMovieData::PlacedObject* record : records) {
      std::free(record->clipActions.data);
      delete record;
    }
    throw;
  }
  return records;
}
