#include "authoring/item_drawing.h"

#include "authoring/timeline.h"

namespace {
struct ItemDrawing {
  int open = 0;
  int nesting = 0;
  DefinitionIndex index;
};
thread_local ItemDrawing itemDrawing;
}  // namespace

ItemDrawingScope::ItemDrawingScope() {
  if (itemDrawing.open++ == 0) {
    itemDrawing.index.Reset();
    itemDrawing.nesting = 0;
  }
}

ItemDrawingScope::~ItemDrawingScope() {
  if (--itemDrawing.open == 0) itemDrawing.index.Reset();
}

DefinitionIndex& ItemDrawingScope::Index() {
  return itemDrawing.index;
}

int& ItemDrawingScope::Nesting() {
  return itemDrawing.nesting;
}

TimelineBuildScope::TimelineBuildScope(CCyObject& timeline) : mark_(timeline.building) {}

TimelineBuildScope::~TimelineBuildScope() = default;
