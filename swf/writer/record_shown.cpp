// What a layer's record shows on a frame: its elements after the folded moves, their names and
// clip actions, a shape tween's step, where its videos started.
#include "swf/writer/record_shown.h"

#include <algorithm>

#include "swf/tags/place_object_tags.h"

using namespace SWFMovieData;

// The folded move stands for the record's last element only, so it wins only when e is that
// element (a record of 3 elements with e = 2); a move without a matrix or a colour transform
// leaves that field null rather than falling back to the element's own.
ShownState ShownAtEnd(const FoldedMove* end, const Frame* record, const Element* element, size_t e) {
  if (end && record && e + 1 == record->elements.size())
    return {end->hasMatrix ? &end->matrix : nullptr, end->hasColorTransform ? &end->colorTransform : nullptr};
  if (!element) return {};
  return {element->matrix, element->colorTransform};
}

void SetNameAndClipActions(TagPlaceObject2& tag, const Element& element) {
  if (!element.instanceName.IsEmpty()) {
    tag.hasName = 1;
    tag.name = element.instanceName;
  }
  if (element.clipActions.data && element.clipActions.length) {
    tag.hasClipActions = 1;
    tag.clipActions = element.clipActions;
  }
}

// Walks back from record k, clamped to the last record, to the nearest non-null record that is not
// a change record; for records [key starting at 5, change, change] and k = 2, it passes j = 2 and
// 1 and answers 5.
uint32_t VideoStart(const Layer& layer, size_t k) {
  for (size_t j = std::min(k, layer.frames.size() - 1) + 1; j-- > 0;) {
    const Frame* frame = layer.frames[j];
    if (frame && frame->type != kFrameChange) return frame->start;
  }
  return layer.frames.front() ? layer.frames.front()->start : 1;
}

CVideo* AsVideo(CSymbol* symbol) {
  return symbol && symbol->GetKind() == kKindVideo ? static_cast<CVideo*>(symbol) : nullptr;
}

// For a record starting at 10, the next at 20 and f = 14, the ratio is (14 - 10 + 1) * 65536 / 10
// = 32768; the 64-bit product keeps the multiplication from overflowing before the division.
bool ShapeTweenRatio(const Frame& record, const Frame* next, uint32_t f, uint16_t& ratio) {
  if (record.type != kFrameShapeTween || !next || next->start <= record.start || f + 1 <= record.start)
    return false;
  ratio = static_cast<uint16_t>((static_cast<uint64_t>(f - record.start + 1) * 65536u) /
                                (next->start - record.start));
  return true;
}
