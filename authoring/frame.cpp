/*
 * Keeps one frame of a layer: a singly linked list of placed elements (newest first), region links
 * and a placedDrawings marker. Adding, taking, moving, copying or deleting elements marks
 * placedDrawings changed, and adding or taking an element also drops its cached drawing. Frames
 * chain through next, and a keyframe's span is measured by walking on until the next keyframe.
 * Serialize writes the frame's fields, then an element count and the elements; reading appends the
 * elements it reads after any the frame already holds.
 */
#include "authoring/frame.h"

#include <memory>

#include "authoring/archive_counts.h"
#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "platform/mfc/archive.h"
#include "shapes/model/linked_chain.h"
#include "shapes/region/region_tree.h"

namespace {
constexpr int32_t kDefaultTweenValues[kTweenValueCount] = {1, 0, 1, 0, 0, 1, 0, 1, 0};
}

CFrame::CFrame() {
  for (int i = 0; i < kTweenValueCount; ++i) tweenValues[i] = kDefaultTweenValues[i];
}

CFrame::~CFrame() {
  DeleteElements();
  DeleteRegionLinks();
}

void CFrame::DropDrawingOf(CSymbol& element) {
  // A drawing names its element's id, layer and frame: one that joins or leaves a frame builds
  // its drawing anew, and the drawn elements that showed it here read nothing until rebuilt.
  if (!element.drawing) return;
  element.ClearDrawing();
  element.InvalidateGeometry();
}

void CFrame::DeleteRegionLinks() {
  DeleteChain(regionLinks);
  linkSources.Clear();
}

CSymbol* CFrame::AddElement(CSymbol* element, CMovie* movie) {
  // Each add takes a fresh id, so an element taken from one frame and added to another is
  // renumbered.
  element->id = static_cast<int32_t>(NextObjectId(movie));
  if (element->IsShape()) {
    // Shapes carry no library name. Other elements take theirs from an element found by
    // FindElementWithSameDefinition, when there is one.
    element->libraryName.Empty();
  } else if (const CSymbol* item = FindElementWithSameDefinition(element, movie)) {
    element->libraryName = item->libraryName;
  }
  element->frameNumber = number;
  element->layerId = layerId;
  DropDrawingOf(*element);
  // Pushed at the head, so the list runs from newest to oldest.
  element->next = elements;
  elements = element;
  changed = 1;
  placedDrawings.Changed();
  return element;
}

int CFrame::CountElements() const {
  return elements ? elements->CountList() : 0;
}

// Counts this frame and every frame after it in the chain.
int CFrame::CountList() const {
  int n = 0;
  for (const CFrame* f = this; f; f = f->next) ++n;
  return n;
}

CSymbol* CFrame::FindElement(int32_t elementId) const {
  for (CSymbol* e = elements; e; e = e->next) {
    if (e->id == elementId) return e;
  }
  return nullptr;
}

CSymbol* CFrame::TakeElement(int32_t elementId) {
  // Walking by link pointer lets the head be unlinked without a special case.
  for (CSymbol** link = &elements; *link; link = &(*link)->next) {
    if ((*link)->id == elementId) {
      CSymbol* found = *link;
      *link = found->next;
      found->next = nullptr;
      DropDrawingOf(*found);
      placedDrawings.Changed();
      // Out of the frame, it is no part of what places the frame's timeline.
      found->placedDrawings = PlacedDrawings();
      return found;
    }
  }
  return nullptr;
}

void CFrame::DeleteElement(int32_t elementId) {
  // When the id is not found, TakeElement gives null and deleting null does nothing.
  delete TakeElement(elementId);
}

void CFrame::DeleteElements() {
  if (!elements) return;
  DeleteElementList(elements);
  elements = nullptr;
  placedDrawings.Changed();
}

void CFrame::MoveElements(double dx, double dy) {
  for (CSymbol* e = elements; e; e = e->next) {
    e->positionX += dx;
    e->positionY += dy;
  }
  // Marked only when there were elements to move.
  if (elements) placedDrawings.Changed();
}

namespace {
// Any kind outside these five gives 0, which GetElementKindBits also gives for an id that is not
// present.
uint32_t KindBitsOfElement(const CSymbol& e) {
  switch (e.FirstKind()) {
    case kUnitShape:
      return kKindBitShape;
    case kUnitGraphic:
      return kKindBitGraphic;
    case kUnitButton:
      return kKindBitButton;
    case kUnitMovieClip:
      return kKindBitMovieClip;
    case kUnitTimeline256:
      return kKindBit256;
    default:
      return 0;
  }
}
}  // namespace

uint32_t CFrame::GetElementKindBits(int32_t elementId) const {
  const CSymbol* e = FindElement(elementId);
  return e ? KindBitsOfElement(*e) : 0;
}

std::map<int32_t, uint32_t> CFrame::ElementKindBitsById() const {
  std::map<int32_t, uint32_t> bits;
  // emplace keeps the first element of a repeated id.
  for (const CSymbol* e = elements; e; e = e->next) bits.emplace(e->id, KindBitsOfElement(*e));
  return bits;
}

CFrame* CFrame::NextKeyframe() const {
  for (CFrame* f = next; f; f = f->next) {
    if (f->IsKeyframe()) return f;
  }
  return nullptr;
}

// Counts this frame plus the non-keyframes after it. Example: a keyframe, three plain frames, then
// a keyframe gives 4.
int CFrame::SpanLength() const {
  int n = 1;
  for (const CFrame* f = next; f && !f->IsKeyframe(); f = f->next) ++n;
  return n;
}

// Inclusive of `last`; when `last` is not in the chain, it counts to the end. When `last` is this
// frame, the result is 1.
int CFrame::CountTo(const CFrame* last) const {
  int n = 0;
  for (const CFrame* f = this; f; f = f->next) {
    ++n;
    if (f == last) break;
  }
  return n;
}

bool CFrame::IsEqual(const CFrame& other) const {
  // A frame that continues its keyframe plays what that keyframe placed: it is never equal to a
  // keyframe, not even a blank one.
  if (IsKeyframe() != other.IsKeyframe()) return false;
  if (IsKeyframe()) {
    if (tween != other.tween || label != other.label || actions != other.actions) return false;
    for (int i = 0; i < kTweenValueCount; ++i) {
      if (tweenValues[i] != other.tweenValues[i]) return false;
    }
  }
  // Elements are compared by count only, not by content.
  return CountElements() == other.CountElements();
}

CFrame* CFrame::CopyFrom(CFrame* target) const {
  CFrame* copy = target;
  // A new frame takes this frame's layer. An existing target keeps its own layer, and its elements
  // are freed first.
  if (!copy) {
    copy = new CFrame;
    copy->layerId = layerId;
  } else {
    copy->DeleteElements();
  }
  copy->keyframe = keyframe;
  copy->number = number;
  copy->tween = tween;
  copy->changed = changed;
  copy->label = label;
  copy->actions = actions;
  for (int i = 0; i < kTweenValueCount; ++i) copy->tweenValues[i] = tweenValues[i];
  copy->soundRef = soundRef;
  // The copy is detached from any chain. Unlike CopyElementsFrom, the clones are not renumbered
  // here.
  copy->next = nullptr;
  CSymbol** tail = &copy->elements;
  for (const CSymbol* e = elements; e; e = e->next) {
    *tail = e->Clone();
    tail = &(*tail)->next;
  }
  // Only an existing target is marked; a new frame has no placed drawings to update.
  if (target) target->placedDrawings.Changed();
  return copy;
}

void CFrame::CopyElementsFrom(const CSymbol* first, bool clearFirst) {
  if (clearFirst) DeleteElements();
  CSymbol** tail = &elements;
  while (*tail) tail = &(*tail)->next;
  for (const CSymbol* source = first; source; source = source->next) {
    CSymbol* copy = source->Clone();
    copy->layerId = layerId;
    copy->frameNumber = number;
    copy->id = static_cast<int32_t>(NextObjectId(nullptr));
    // A copy points at its source's partner, or at the source itself when it had none. Example:
    // source id 7 with partner 0 gives partner 7, and a copy of that copy keeps 7.
    copy->tweenPartnerId = source->tweenPartnerId != 0 ? source->tweenPartnerId : source->id;
    copy->ClearDrawing();
    copy->InvalidateGeometry();
    *tail = copy;
    tail = &copy->next;
  }
  if (first) placedDrawings.Changed();
}

void CFrame::ClearElementCaches() {
  // Skipped while the frame is being built; elements still being built keep their caches too.
  if (building) return;
  for (CSymbol* e = elements; e; e = e->next) {
    if (e->building) continue;
    // Only the cache goes: nothing the element shows changed.
    e->ClearDrawing();
    e->needsRebuild = 0;
  }
  // The links point into the records just freed.
  DeleteRegionLinks();
}

void CFrame::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    // The number and layer are stored unsigned and cast back on reading, so their bits make the
    // round trip unchanged.
    ar << static_cast<uint32_t>(number) << keyframe << tween << static_cast<uint32_t>(layerId) << changed;
    ar << label << actions;
    for (int32_t value : tweenValues) ar << value;
    soundRef.Serialize(ar, version);
    ar << static_cast<int32_t>(CountElements());
    for (CSymbol* e = elements; e; e = e->next) e->Serialize(ar, version);
    return;
  }
  uint32_t storedNumber = 0;
  uint32_t storedLayer = 0;
  ar >> storedNumber >> keyframe >> tween >> storedLayer >> changed;
  number = static_cast<int32_t>(storedNumber);
  layerId = static_cast<int32_t>(storedLayer);
  ar >> label >> actions;
  for (int32_t& value : tweenValues) ar >> value;
  soundRef.Serialize(ar, version);
  const uint32_t count = ReadBoundedCount(ar);
  CSymbol** tail = &elements;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < count; ++i) {
    // If reading the element throws, unique_ptr frees the partly read element, which is not yet
    // linked into the list.
    auto element = std::make_unique<CSymbol>();
    element->Serialize(ar, version);
    *tail = element.release();
    tail = &(*tail)->next;
  }
}
