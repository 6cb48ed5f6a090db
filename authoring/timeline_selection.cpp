// Picking and selecting drawn elements of a timeline, and giving the current stroke and fill to
// the selected elements.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "authoring/definition_index.h"
#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/text.h"
#include "authoring/timeline.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/shape.h"

namespace {

constexpr int32_t kShownBit = 0x1;
constexpr int32_t kSelectableBits = 0x11;

bool Selectable(const CLayer& layer) {
  return (layer.displayBits & kSelectableBits) == kSelectableBits;
}

CPickedDDraw* NewRecord(const std::weak_ptr<CDDraw>& watch, const CDDraw& drawn, uint32_t kindBits) {
  auto* record =
      new CPickedDDraw(static_cast<uint32_t>(drawn.layerId), static_cast<uint32_t>(drawn.frameNumber),
                       static_cast<uint32_t>(drawn.elementId));
  record->kindBits = static_cast<uint8_t>(kindBits);
  record->drawn = watch;
  return record;
}

void MakeOnlyCurrent(CPickedDDraw* list, const CPickedDDraw* current) {
  for (CPickedDDraw* r = list; r; r = r->next) r->current = r == current ? 1 : 0;
}

// (layer id, frame number, element id) as a selection record holds them.
using SelectionKey = std::tuple<uint32_t, uint32_t, uint32_t>;

SelectionKey KeyOfRecord(const CPickedDDraw& record) {
  return {record.layerId, record.frameNumber, record.elementId};
}

SelectionKey KeyOfDrawn(const CDDraw& drawn) {
  return {static_cast<uint32_t>(drawn.layerId), static_cast<uint32_t>(drawn.frameNumber),
          static_cast<uint32_t>(drawn.elementId)};
}

bool Names(const CPickedDDraw& record, const CDDraw& drawn) {
  return record.GetDrawn() == &drawn || KeyOfRecord(record) == KeyOfDrawn(drawn);
}

// What the selection names, gathered once so that a run over many drawn elements asks each in one
// look-up: the drawn elements its records point at and the ids they hold.
class SelectionNames {
 public:
  explicit SelectionNames(const CPickedDDraw* selection) {
    for (const CPickedDDraw* r = selection; r; r = r->next) {
      if (const CDDraw* d = r->GetDrawn()) drawn_.insert(d);
      keys_.insert(KeyOfRecord(*r));
    }
  }
  // A record names the drawn element (as Names tells).
  bool Names(const CDDraw& drawn) const { return drawn_.count(&drawn) || keys_.count(KeyOfDrawn(drawn)); }
  // A record for the drawn element was added.
  void Add(const CDDraw& drawn) {
    drawn_.insert(&drawn);
    keys_.insert(KeyOfDrawn(drawn));
  }
  // A record holds these ids.
  bool NamesIds(const SelectionKey& key) const { return keys_.count(key) != 0; }

 private:
  std::set<const CDDraw*> drawn_;
  std::set<SelectionKey> keys_;
};

}  // namespace

CSymbol* CPickedDDraw::Resolve() const {
  const CCyObject* timeline = GetCurrentTimeline();
  const CLayer* layer = timeline ? timeline->FindLayer(static_cast<int32_t>(layerId)) : nullptr;
  const CFrame* frame = layer ? layer->GetFrame(static_cast<int>(frameNumber)) : nullptr;
  return frame ? frame->FindElement(static_cast<int32_t>(elementId)) : nullptr;
}

CDDraw* CLayer::HitDrawnElement(double x, double y, int& kind, int& orientation, bool testFill,
                                bool testStroke, uint32_t& kindBits) const {
  for (CDDraw* drawn : DrawnElements()) {
    if (!drawn->HitTest(x, y, kind, orientation, testFill, testStroke)) continue;
    const CFrame* frame = GetFrame(GetCurrentFrameIndex());
    kindBits = frame ? frame->GetElementKindBits(drawn->elementId) : 0;
    return drawn;
  }
  return nullptr;
}

void CCyObject::SelectAllOnFrame() {
  ClearSelection();
  for (const CLayer* l = layers; l; l = l->next) {
    const CFrame* frame = l->GetFrame(currentFrame);
    if (!Selectable(*l) || !frame || !frame->IsKeyframe()) continue;
    const std::map<int32_t, uint32_t> kindBits = frame->ElementKindBitsById();
    for (const std::shared_ptr<CDDraw>& drawn : l->LockDrawnElements()) {
      const auto bits = kindBits.find(drawn->elementId);
      CPickedDDraw* record = NewRecord(drawn, *drawn, bits == kindBits.end() ? 0 : bits->second);
      record->current = selection ? 0 : 1;  // the first record made
      record->next = selection;
      selection = record;
    }
  }
}

CPickedDDraw* CCyObject::PickAt(double x, double y, int& kind, int& orientation, bool testFill,
                                bool testStroke, bool replace) {
  if (replace) ClearSelection();
  const CDDraw* hit = nullptr;
  const CLayer* hitLayer = nullptr;
  uint32_t kindBits = 0;
  for (const CLayer* l = layers; l && !hit; l = l->next) {
    if (Selectable(*l)) hit = l->HitDrawnElement(x, y, kind, orientation, testFill, testStroke, kindBits);
    hitLayer = l;
  }
  if (!hit) return nullptr;
  for (CPickedDDraw* r = selection; r; r = r->next) {
    if (Names(*r, *hit)) {
      RemoveSelection(r);
      break;
    }
  }
  CPickedDDraw* record = NewRecord(hitLayer->WatchDrawnElement(hit), *hit, kindBits);
  record->next = selection;
  selection = record;
  MakeOnlyCurrent(selection, record);
  return selection;
}

CDDraw* CCyObject::HitTest(double x, double y) const {
  int kind = 0;
  int orientation = 0;
  uint32_t kindBits = 0;
  for (const CLayer* l = layers; l; l = l->next) {
    if ((l->displayBits & kShownBit) == 0) continue;
    if (CDDraw* hit = l->HitDrawnElement(x, y, kind, orientation, true, true, kindBits)) return hit;
  }
  return nullptr;
}

CPickedDDraw* CCyObject::SelectInRect(const CRect& rect) {
  SelectionNames recorded(selection);
  for (const CLayer* l = layers; l; l = l->next) {
    if (!Selectable(*l)) continue;
    const CFrame* frame = l->GetFrame(currentFrame);
    std::map<int32_t, uint32_t> kindBits;
    bool kindBitsRead = false;
    for (const std::shared_ptr<CDDraw>& drawn : l->LockDrawnElements()) {
      const auto [minX, maxX] =
          std::minmax({drawn->handleX[0], drawn->handleX[1], drawn->handleX[2], drawn->handleX[3]});
      const auto [minY, maxY] =
          std::minmax({drawn->handleY[0], drawn->handleY[1], drawn->handleY[2], drawn->handleY[3]});
      if (minX < rect.left || maxX > rect.right || minY < rect.top || maxY > rect.bottom) continue;
      if (recorded.Names(*drawn)) continue;
      if (!kindBitsRead && frame) kindBits = frame->ElementKindBitsById();
      kindBitsRead = true;
      const auto bits = kindBits.find(drawn->elementId);
      CPickedDDraw* record = NewRecord(drawn, *drawn, bits == kindBits.end() ? 0 : bits->second);
      recorded.Add(*drawn);
      record->next = selection;
      selection = record;
    }
  }
  MakeOnlyCurrent(selection, selection);
  return selection;
}

namespace {

// The elements of the frames at the timeline's current frame number that have a selection record.
template <class Visit>
void ForSelectedElements(CCyObject& timeline, Visit visit) {
  const SelectionNames selected(timeline.selection);
  for (CLayer* l = timeline.layers; l; l = l->next) {
    CFrame* frame = l->GetFrame(timeline.currentFrame);
    if (!frame) continue;
    for (CSymbol* e = frame->elements; e; e = e->next) {
      if (selected.NamesIds({static_cast<uint32_t>(l->id), static_cast<uint32_t>(frame->number),
                             static_cast<uint32_t>(e->id)}))
        visit(*e);
    }
  }
}

}  // namespace

namespace {

// What giving a style to the selected elements changed, gathered while they are visited so that the
// styles given up are released and the instances invalidated once for all of them.
class StyleChanges {
 public:
  explicit StyleChanges(const CMovie& movie) : movie_(movie) {}

  // The shape an element shows first, or null.
  CGShape* ShapeOf(const CSymbol& e) {
    return e.IsShape() ? definitions_.Shape(movie_, e.FirstDefinitionId()) : nullptr;
  }
  // The text an element shows first, or null.
  CDText* TextOf(const CSymbol& e) {
    return e.FirstKind() == kUnitText ? definitions_.Text(movie_, e.FirstDefinitionId()) : nullptr;
  }
  // The text is changed: true the first time only, as a text shown by several elements needs its
  // characters changed once.
  bool Change(const CDText& text) { return texts_.insert(text.id).second; }
  // The shape's style (its fill or line id) becomes styleId.
  void Give(const CGShape& shape, int32_t& style, int32_t styleId) {
    if (style != styleId) givenUp_.insert(style);
    style = styleId;
    shapes_.insert(shape.id);
  }
  const std::set<int32_t>& GivenUp() const { return givenUp_; }
  // Every instance of a changed shape or text marked for a rebuild.
  void InvalidateInstances() const {
    InvalidateShapeInstances(shapes_);
    InvalidateTextInstances(texts_);
  }

 private:
  const CMovie& movie_;
  DefinitionIndex definitions_;
  std::set<int32_t> givenUp_;
  std::set<int32_t> shapes_;
  std::set<int32_t> texts_;
};

}  // namespace

void CCyObject::ApplyLineToSelection() {
  CMovie* movie = GetCurrentMovie();
  if (!movie) return;
  const int32_t styleId = CurrentLineStyleId();
  StyleChanges changes(*movie);
  ForSelectedElements(*this, [&](CSymbol& e) {
    CGShape* shape = changes.ShapeOf(e);
    if (!shape) return;
    changes.Give(*shape, shape->lineId, styleId);
    e.InvalidateGeometry();
  });
  ReleaseLineStyles(changes.GivenUp());
  changes.InvalidateInstances();
}

void CCyObject::ApplyFillToSelection() {
  CMovie* movie = GetCurrentMovie();
  if (!movie) return;
  const int32_t styleId = CurrentFillStyleId();
  const CFillStyle* style = movie->fillStyles.Find(styleId);
  const bool solid = style && style->type == kFillSolid;
  StyleChanges changes(*movie);
  ForSelectedElements(*this, [&](CSymbol& e) {
    if (e.FirstKind() == kUnitText) {
      CDText* text = solid ? changes.TextOf(e) : nullptr;
      if (!text) return;
      if (changes.Change(*text)) {
        for (CCharacter* c = text->characters; c; c = c->next) {
          c->colour = static_cast<int32_t>(GetCurrentFillColor());
          c->opacity = static_cast<uint8_t>(std::clamp(GetCurrentFillAlpha(), 0, 100));
        }
      }
      e.InvalidateGeometry();
      return;
    }
    CGShape* shape = changes.ShapeOf(e);
    if (!shape) return;
    changes.Give(*shape, shape->fillId, styleId);
    e.InvalidateGeometry();
  });
  ReleaseFillStyles(changes.GivenUp());
  changes.InvalidateInstances();
}

CDDraw* CCyObject::FindDrawnElement(int32_t layerId, int32_t frameNumber, int32_t elementId) const {
  const CLayer* layer = FindLayer(layerId);
  if (!layer) return nullptr;
  for (CDDraw* drawing : layer->DrawnElements()) {
    if (drawing->frameNumber == frameNumber && drawing->elementId == elementId) return drawing;
  }
  return nullptr;
}

void CCyObject::RefreshSelection() {
  // The drawn elements by the ids a record names, gathered in one pass: the first layer of an id
  // (as FindLayer finds it) and in it the first drawn element of a frame number and element id
  // (as FindDrawnElement finds it).
  std::map<SelectionKey, std::weak_ptr<CDDraw>> drawnByIds;
  std::set<int32_t> layersSeen;
  for (const CLayer* l = layers; l; l = l->next) {
    if (!layersSeen.insert(l->id).second) continue;
    for (const std::shared_ptr<CDDraw>& drawn : l->LockDrawnElements()) {
      drawnByIds.emplace(SelectionKey{static_cast<uint32_t>(l->id), static_cast<uint32_t>(drawn->frameNumber),
                                      static_cast<uint32_t>(drawn->elementId)},
                         drawn);
    }
  }
  for (CPickedDDraw** link = &selection; *link;) {
    CPickedDDraw* record = *link;
    const auto found = drawnByIds.find(KeyOfRecord(*record));
    if (found != drawnByIds.end()) {
      record->drawn = found->second;
      link = &record->next;
    } else {
      *link = record->next;
      delete record;
    }
  }
}
