/*
 * Keeps a timeline's owned lists (layers, selection records, ruler-guide nodes, region tree),
 * answers layer and frame queries, holds the current layer and frame, and clones and archives the
 * timeline. Each list is singly linked, and appending walks a pointer-to-link tail to its end.
 * AddLayer and RenumberLayers record the first and last layer and whether positions run 1, 2, 3
 * ..., so LastLayer skips its walk until the list is changed by hand. Both also mark
 * placedDrawings changed. Serialize reads fields in the order it writes them, and data older than
 * kTimelineSelectionVersion gets a default current layer and mark frame.
 */
#include "authoring/timeline.h"

#include <memory>
#include <set>

#include "authoring/archive_counts.h"
#include "authoring/definition_uses.h"
#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "platform/mfc/archive.h"
#include "shapes/model/linked_chain.h"
#include "shapes/region/region_tree.h"

CCyObject::~CCyObject() {
  DeleteChain(layers);
  DeleteChain(selection);
  DeleteRegionNodeList(regionTree);
  DeleteChain(pairNodes);
}

void DeleteTimelineList(CCyObject*& first) {
  DeleteChain(first);
}

bool CCyObject::KnowsLastLayer() const {
  // The recorded last is still last only while the list starts at the recorded first layer and
  // nothing was linked after it; a layer linked in by hand at the head changes layers and fails
  // the first test.
  return layerEnd.last && layerEnd.first == layers && !layerEnd.last->next;
}

void CCyObject::AddLayer(CLayer* layer) {
  layer->next = nullptr;
  // Read before linking, because linking the layer makes KnowsLastLayer false until layerEnd is
  // reset below.
  const bool numbered = KnowsLastLayer() && layerEnd.numbered;
  CLayer* last = LastLayer();
  (last ? last->next : layers) = layer;
  // Still numbered only when the new position follows the old last: after 1, 2, 3, a layer at
  // position 4 keeps the flag, one at 7 clears it. On an empty list the flag holds only when the
  // layer's position is 1.
  layerEnd = {layers, layer, last ? numbered && layer->position == last->position + 1 : layer->position == 1};
  placedDrawings.Changed();
}

CLayer* CCyObject::FindLayer(int32_t layerId) const {
  for (CLayer* l = layers; l; l = l->next) {
    if (l->id == layerId) return l;
  }
  return nullptr;
}

CLayer* CCyObject::LastLayer() const {
  if (KnowsLastLayer()) return layerEnd.last;
  CLayer* l = layers;
  while (l && l->next) l = l->next;
  return l;
}

int CCyObject::CountLayers() const {
  return layers ? layers->CountList() : 0;
}

void CCyObject::RenumberLayers() {
  int32_t position = 1;
  CLayer* last = nullptr;
  for (CLayer* l = layers; l; l = l->next) {
    l->position = position++;
    last = l;
  }
  layerEnd = {layers, last, true};
  // The list changed: the kept drawings of what places the timeline show it as it was.
  placedDrawings.Changed();
}

// With layers of 3, 10 and 0 frames the answer is 10.
int CCyObject::GetFrameCount() const {
  int length = 0;
  for (const CLayer* l = layers; l; l = l->next) {
    const int n = l->CountFrames();
    if (n > length) length = n;
  }
  return length;
}

int CCyObject::FindFrameByLabel(const CString& text) const {
  for (const CLayer* l = layers; l; l = l->next) {
    for (const CFrame* f = l->frames; f; f = f->next) {
      if (f->label == text) return f->number;
    }
  }
  return 0;
}

int CCyObject::CountList() const {
  int n = 0;
  for (const CCyObject* t = this; t; t = t->next) ++n;
  return n;
}

// The previous layer is returned only when the id is found; otherwise the current layer still
// changes, to the first layer, and currentLayerId becomes -1 when there are no layers.
CLayer* CCyObject::SetCurrentLayer(int32_t layerId) {
  CLayer* previous = currentLayer;
  if (CLayer* found = FindLayer(layerId)) {
    currentLayer = found;
    currentLayerId = found->id;
    return previous;
  }
  currentLayer = layers;
  currentLayerId = layers ? layers->id : -1;
  return nullptr;
}

int32_t CCyObject::SetCurrentFrame(int32_t n) {
  const int32_t previous = currentFrame;
  currentFrame = n;
  // Every layer's own current frame is kept in step with the timeline's.
  for (CLayer* l = layers; l; l = l->next) l->SetCurrentFrame(n);
  return previous;
}

int32_t CCyObject::SetMarkFrame(int32_t n) {
  const int32_t previous = markFrame;
  markFrame = n;
  return previous;
}

void CCyObject::ClearElementCaches() {
  for (CLayer* l = layers; l; l = l->next) l->ClearElementCaches();
  ClearRegionTree();  // its groups point into the freed records
}

void CCyObject::ClearSelection() {
  DeleteChain(selection);
}

CPickedDDraw* CCyObject::CopySelection(const CPickedDDraw* list, bool clearFirst) {
  // The copies are made before the selection changes: the list may be this timeline's own.
  CPickedDDraw* copies = nullptr;
  CPickedDDraw** copyTail = &copies;
  for (const CPickedDDraw* r = list; r; r = r->next) {
    *copyTail = new CPickedDDraw(r->layerId, r->frameNumber, r->elementId);
    copyTail = &(*copyTail)->next;
  }
  if (clearFirst) ClearSelection();
  // The copies are appended after any records that remain; ids are not checked, so without
  // clearFirst the same element can be listed twice.
  CPickedDDraw** tail = &selection;
  while (*tail) tail = &(*tail)->next;
  *tail = copies;
  return selection;
}

void CCyObject::AddSelection(const CSymbol& element) {
  ClearCurrentSelection();
  // Every earlier record loses its current flag, so the appended record is the only current one.
  for (CPickedDDraw* r = selection; r; r = r->next) r->current = 0;
  CPickedDDraw** tail = &selection;
  while (*tail) tail = &(*tail)->next;
  *tail = new CPickedDDraw(static_cast<uint32_t>(element.layerId), static_cast<uint32_t>(element.frameNumber),
                           static_cast<uint32_t>(element.id));
  (*tail)->current = 1;
}

// A record that is not in the list is neither unlinked nor deleted.
void CCyObject::RemoveSelection(CPickedDDraw* record) {
  for (CPickedDDraw** link = &selection; *link; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      delete record;
      return;
    }
  }
}

int CCyObject::CountSelection() const {
  int n = 0;
  for (const CPickedDDraw* r = selection; r; r = r->next) ++n;
  return n;
}

bool CCyObject::UsesDefinition(int32_t elementKind, int32_t definitionId, const CMovie* movie, int) const {
  return CDefinitionUses(elementKind, definitionId, movie).TimelineUses(*this);
}

void CCyObject::RebuildRegionTree() {
  // The old tree is freed and its sources emptied first; the sources then gather the drawings of
  // each layer that has a region node, and RegionTree answers null once any of them is no longer
  // current.
  DeleteRegionNodeList(regionTree);
  regionTreeSources.Clear();
  for (const CLayer* l = layers; l; l = l->next) {
    if (l->RegionNode()) regionTreeSources.Append(l->RegionSources());
  }
  regionTree = CopyTimelineRegionTrees(*this);
  UpdateRegionNodeList(regionTree);
  RelinkRegionTree(regionTree);
}

void CCyObject::AddPairNode(CIdPairNode* node) {
  // Cleared so a node taken from another list brings no followers with it.
  node->next = nullptr;
  CIdPairNode** tail = &pairNodes;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
}

// layerEnd is not copied, so the copy's LastLayer walks its list until a member resets it.
CCyObject* CCyObject::Clone() const {
  auto* copy = new CCyObject;
  copy->id = id;
  copy->kind = kind;
  copy->name = name;
  copy->nextLayerId = nextLayerId;
  copy->currentLayerId = currentLayerId;
  copy->markFrame = markFrame;
  copy->currentFrame = currentFrame;
  copy->viewSet = viewSet;
  copy->offsetX = offsetX;
  copy->offsetY = offsetY;
  copy->originX = originX;
  copy->originY = originY;
  copy->registrationX = registrationX;
  copy->registrationY = registrationY;
  copy->zoom = zoom;
  copy->margin = margin;
  copy->script = script;
  copy->reserved = reserved;
  copy->view.Assign(view);
  // The copy's records are built fresh from the ids, so none of them is current.
  copy->CopySelection(selection, true);
  CLayer** tail = &copy->layers;
  for (const CLayer* l = layers; l; l = l->next) {
    *tail = l->Clone();
    tail = &(*tail)->next;
  }
  CIdPairNode** guideTail = &copy->pairNodes;
  for (const CIdPairNode* g = pairNodes; g; g = g->next) {
    *guideTail = ClonePairNode(*g);
    guideTail = &(*guideTail)->next;
  }
  return copy;
}

void CCyObject::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    // viewSet is written as a bool and read back into a bool, so any nonzero value loads as 1.
    ar << name << id << nextLayerId << folderCount << currentFrame << kind << (viewSet != 0);
    ar << offsetX << offsetY << originX << originY << zoom << margin << script;
    ar << registrationX << registrationY << reserved;
    ar << static_cast<int32_t>(CountLayers());
    for (CLayer* l = layers; l; l = l->next) l->Serialize(ar, version);
    ar << currentLayerId << markFrame << static_cast<int32_t>(CountSelection());
    for (CPickedDDraw* r = selection; r; r = r->next) r->Serialize(ar, version);
    return;
  }
  bool viewSetFlag = false;
  ar >> name >> id >> nextLayerId >> folderCount >> currentFrame >> kind >> viewSetFlag;
  viewSet = viewSetFlag;
  ar >> offsetX >> offsetY >> originX >> originY >> zoom >> margin >> script;
  ar >> registrationX >> registrationY >> reserved;
  const uint32_t layerCount = ReadBoundedCount(ar);
  // Loaded layers are appended after any layers already present rather than replacing them.
  CLayer** tail = &layers;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < layerCount; ++i) {
    // The unique_ptr frees the layer if its Serialize throws before it is linked in.
    auto layer = std::make_unique<CLayer>();
    layer->Serialize(ar, version);
    *tail = layer.release();
    tail = &(*tail)->next;
  }
  if (version >= kTimelineSelectionVersion) {
    ar >> currentLayerId >> markFrame;
    // Null when no loaded layer has the id; GetCurrentLayer then falls back to the first layer.
    currentLayer = FindLayer(currentLayerId);
    const uint32_t count = ReadBoundedCount(ar);
    CPickedDDraw** selectionTail = &selection;
    while (*selectionTail) selectionTail = &(*selectionTail)->next;
    for (uint32_t i = 0; i < count; ++i) {
      auto record = std::make_unique<CPickedDDraw>();
      record->Serialize(ar, version);
      *selectionTail = record.release();
      selectionTail = &(*selectionTail)->next;
    }
  } else {
    // Older data stores no current layer or mark frame: the first layer becomes current and the
    // mark frame is 1.
    currentLayer = layers;
    currentLayerId = layers ? layers->id : -1;
    markFrame = 1;
  }
  // A loaded timeline starts outside the movie's chain of open timelines.
  openNext = nullptr;
}
