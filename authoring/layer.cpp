/*
 * Implements a layer's owned, singly linked frame chain, with lookups by list position (GetFrame)
 * or by stored number (FindFrame), keyframe searches, appending, cloning and archiving. The drawn
 * elements and the region node are caches over the frames' drawings: clearing the element caches
 * drops both. Serialize writes the fields, then a frame count and each frame, and reads them back
 * in the same order.
 */
#include "authoring/layer.h"

#include <memory>

#include "authoring/archive_counts.h"
#include "platform/mfc/archive.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/linked_chain.h"
#include "shapes/region/region_tree.h"

// The region node is owned and deleted here; the drawn elements are not, as each element owns its
// drawing.
CLayer::~CLayer() {
  DeleteChain(frames);
  delete regionNode;
}

// This counts positions, not stored numbers: n = 3 follows two links from the head, and a list of
// 2 frames gives null.
CFrame* CLayer::GetFrame(int n) const {
  if (n < 1) return nullptr;
  CFrame* f = frames;
  for (int i = 1; f && i < n; ++i) f = f->next;
  return f;
}

CFrame* CLayer::FindFrame(int32_t n) const {
  for (CFrame* f = frames; f; f = f->next) {
    if (f->number == n) return f;
  }
  return nullptr;
}

int CLayer::CountFrames() const {
  return frames ? frames->CountList() : 0;
}

int CLayer::CountList() const {
  int n = 0;
  for (const CLayer* l = this; l; l = l->next) ++n;
  return n;
}

CFrame* CLayer::LastFrame() const {
  CFrame* f = frames;
  while (f && f->next) f = f->next;
  return f;
}

CFrame* CLayer::FirstKeyframe() const {
  for (CFrame* f = frames; f; f = f->next) {
    if (f->IsKeyframe()) return f;
  }
  return nullptr;
}

CFrame* CLayer::LastKeyframe() const {
  CFrame* last = nullptr;
  for (CFrame* f = frames; f; f = f->next) {
    if (f->IsKeyframe()) last = f;
  }
  return last;
}

// The frame directly before `frame` is never considered itself. With frames K1 K2 P and frame P,
// K1 is returned. Null when frame is the head or is not in the list.
CFrame* CLayer::PreviousKeyframe(const CFrame* frame) const {
  CFrame* found = nullptr;
  for (CFrame* f = frames; f; f = f->next) {
    if (f->next == frame) return found;  // f directly precedes the frame: frames before f counted
    if (f->IsKeyframe()) found = f;
  }
  return nullptr;
}

// Null for the head; for a frame not in the list, the loop ends holding the last frame.
CFrame* CLayer::PreviousFrame(const CFrame* frame) const {
  CFrame* previous = nullptr;
  for (CFrame* f = frames; f; f = f->next) {
    if (f == frame) return previous;
    previous = f;
  }
  return previous;
}

// A pointer to the link is walked to the end, so an empty and a non-empty list share one path. The
// placed drawings are outdated only when the frame becomes frame 1.
void CLayer::AddFrame(CFrame* frame) {
  frame->next = nullptr;
  CFrame** tail = &frames;
  while (*tail) tail = &(*tail)->next;
  *tail = frame;
  if (tail == &frames) placedDrawings.Changed();
}

// Any n up to 1 takes the head without walking, and past the end the last frame is taken.
// currentFrame records the frame's number field, 0 without frames.
CFrame* CLayer::SetCurrentFrame(int n) {
  CFrame* f = n <= 1 ? frames : GetFrame(n);
  if (!f) f = LastFrame();
  currentFrame = f ? f->number : 0;
  return f;
}

CSymbol* CLayer::TakeElementFromCurrentFrame(int32_t elementId) {
  CFrame* frame = currentFrame > 0 ? GetFrame(currentFrame) : nullptr;
  return frame ? frame->TakeElement(elementId) : nullptr;
}

void CLayer::SetView(double scrollX, double scrollY, double originX, double originY, double zoom,
                     int margin) {
  for (CDDraw* d : DrawnElements()) d->ApplyView(scrollX, scrollY, originX, originY, zoom, margin);
}

void CLayer::ClearElementCaches() {
  for (CFrame* f = frames; f; f = f->next) f->ClearElementCaches();
  // The drawn elements and the region groups were the caches just freed.
  DropDrawings();
  SetRegionNode(nullptr);
}

// The sources are replaced even when the node is unchanged, so RegionNode checks the latest
// drawings; passing the current node again does not delete it.
void CLayer::SetRegionNode(CRegionNode* node, const CDrawnElements& sources) {
  regionSources = sources;
  if (node == regionNode) return;
  delete regionNode;
  regionNode = node;
}

// Frames are copied in order through a tail pointer. The current frame, drawings, region node,
// next link and placed drawings keep their defaults.
CLayer* CLayer::Clone() const {
  auto* copy = new CLayer;
  copy->id = id;
  copy->timelineId = timelineId;
  copy->position = position;
  copy->name = name;
  copy->displayBits = displayBits;
  copy->reserved = reserved;
  copy->kind = kind;
  copy->excluded = excluded;
  copy->guideId = guideId;
  copy->maskId = maskId;
  copy->parentFolder = parentFolder;
  copy->depth = depth;
  copy->collapsed = collapsed;
  copy->hiddenByFolder = hiddenByFolder;
  copy->nextFrameId = nextFrameId;
  CFrame** tail = &copy->frames;
  for (const CFrame* f = frames; f; f = f->next) {
    *tail = f->CopyFrom(nullptr);
    tail = &(*tail)->next;
  }
  return copy;
}

// Loading must mirror storing field by field. nextFrameId travels as uint32_t and the three flags
// as bools, so any nonzero flag reloads as 1.
void CLayer::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << id << timelineId << position << name;
    ar << displayBits << kind << guideId << maskId << parentFolder << depth;
    ar << static_cast<uint32_t>(nextFrameId) << reserved;
    ar << (excluded != 0) << (collapsed != 0) << (hiddenByFolder != 0);
    ar << static_cast<int32_t>(CountFrames());
    for (CFrame* f = frames; f; f = f->next) f->Serialize(ar, version);
    return;
  }
  ar >> id >> timelineId >> position >> name;
  ar >> displayBits >> kind >> guideId >> maskId >> parentFolder >> depth;
  uint32_t storedNext = 0;
  ar >> storedNext >> reserved;
  nextFrameId = static_cast<int32_t>(storedNext);
  bool excludedFlag = false;
  bool collapsedFlag = false;
  bool hiddenFlag = false;
  ar >> excludedFlag >> collapsedFlag >> hiddenFlag;
  excluded = excludedFlag;
  collapsed = collapsedFlag;
  hiddenByFolder = hiddenFlag;
  const uint32_t count = ReadBoundedCount(ar);
  // Frames that are read are appended after any the layer already holds.
  CFrame** tail = &frames;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < count; ++i) {
    // Each frame stays in a unique_ptr while it is read, so a throw frees it; it is linked in only
    // once read.
    auto frame = std::make_unique<CFrame>();
    frame->Serialize(ar, version);
    *tail = frame.release();
    tail = &(*tail)->next;
  }
  // After loading, the current frame is the head's number, 0 when there are no frames.
  currentFrame = frames ? frames->number : 0;
}
