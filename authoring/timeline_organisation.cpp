// Organising a timeline's layers: folders, guide and mask relations, display bits, ruler guides
// and a few element and view operations.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "authoring/timeline.h"
#include "platform/ui/message_box.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace {
// Cleared when a layer becomes a guide or guided layer, and set again when it is released.
constexpr int32_t kGuideBit = 0x10;
// The limit on ids for new folders is kept apart from kMaxLayerId.
constexpr uint32_t kMaxFolderLayerId = 32766;

// Returns the layer just before `layer` in the list, or null when it is first. When `layer` is not
// in the list, the result is the last layer.
CLayer* LayerAbove(CLayer* first, const CLayer* layer) {
  CLayer* above = nullptr;
  for (CLayer* l = first; l && l != layer; l = l->next) above = l;
  return above;
}

// Calls apply on every layer whose parent folder is `folderId`, and descends into the child
// folders that `descend` accepts, depth first in the layers' order. Each folder is entered once (a
// folder that names itself or an ancestor as its parent in a damaged file ends there). The layers
// are grouped by parent once, and the folders being walked wait in a list of their own, not in
// calls: a file's folders may nest as deep as it has layers.
template <class Apply, class Descend>
void ForEachInFolder(CLayer* layers, int32_t folderId, Apply apply, Descend descend) {
  // A layer that names itself as its own parent is left out, so a folder is never its own child.
  std::map<int32_t, std::vector<CLayer*>> children;
  for (CLayer* l = layers; l; l = l->next) {
    if (l->id != l->parentFolder) children[l->parentFolder].push_back(l);
  }
  // The starting folder counts as entered, so a child that names it as its parent is not walked
  // into again.
  std::set<int32_t> entered{folderId};
  struct Walk {
    const std::vector<CLayer*>* inside;
    std::size_t next;
  };
  std::vector<Walk> walks;
  // Only folders with children get a walk, so an empty folder pushes nothing.
  auto enter = [&](int32_t id) {
    const auto found = children.find(id);
    if (found != children.end()) walks.push_back({&found->second, 0});
  };
  enter(folderId);
  while (!walks.empty()) {
    Walk& walk = walks.back();
    if (walk.next == walk.inside->size()) {
      walks.pop_back();
      continue;
    }
    CLayer& l = *(*walk.inside)[walk.next++];
    apply(l);
    // A folder's contents are walked right after it, before its next sibling, because its walk
    // goes on top of the stack.
    if (l.IsFolder() && descend(l) && entered.insert(l.id).second) enter(l.id);
  }
}

// Every folder takes the collapsed value, and every layer inside a folder is hidden (or shown) with
// it.
void SetAllFolders(CLayer* layers, uint8_t collapsed) {
  // Only layers whose parent is a folder take the value. A layer whose parent id names no folder
  // keeps its hiddenByFolder.
  std::set<int32_t> folders;
  for (CLayer* f = layers; f; f = f->next) {
    if (!f->IsFolder()) continue;
    f->collapsed = collapsed;
    folders.insert(f->id);
  }
  for (CLayer* l = layers; l; l = l->next) {
    if (folders.count(l->parentFolder) != 0) l->hiddenByFolder = collapsed;
  }
}

// A line on x = 0 is refused unless y is past originY, and a line on y = 0 is refused unless x is
// past originX. With origin (10, 10), (0, 5) is refused and (0, 20) is kept.
bool IsRefusedGuideLine(int32_t x, int32_t y, double originX, double originY) {
  return (x == 0 && !(y > originY)) || (y == 0 && !(x > originX));
}
}  // namespace

// Refused when the current layer is masked or guided. The folder goes just before the current
// layer, or at the end without one, and takes its position, parent and depth. The id limit applies
// only to unnamed folders.
CLayer* CCyObject::CreateFolder(const CString& folderName) {
  CLayer* reference = GetCurrentLayer();
  if (reference && (reference->kind == kLayerMasked || reference->kind == kLayerGuided)) return nullptr;
  CString newName = folderName;
  if (newName.IsEmpty()) {
    newName = MakeFolderName(folderCount + 1);
    if (nextLayerId > kMaxFolderLayerId) {
      AfxMessageBox("Too many layers! Can't Create any more.(error 0x00010) ", MB_OK | MB_ICONERROR);
      return nullptr;
    }
  } else if (LayerNameExists(newName)) {
    AfxMessageBox("The name already exists! Can't Create the layer.(error 0x00010) ", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  auto* folder = new CLayer;
  folder->name = newName;
  folder->id = static_cast<int32_t>(nextLayerId++);
  folder->timelineId = id;
  folder->displayBits = kLayerDisplayBits;
  folder->kind = kLayerFolder;
  if (reference) {
    folder->position = reference->position;
    folder->parentFolder = reference->parentFolder;
    folder->depth = reference->depth;
  }
  // The count also shifts the default layer numbers of CreateLayer and AppendLayer.
  ++folderCount;
  CLayer** link = &layers;
  while (*link && *link != reference) link = &(*link)->next;
  folder->next = *link;
  *link = folder;
  currentLayer = folder;
  currentLayerId = folder->id;
  RenumberLayers();
  return folder;
}

CLayer* CCyObject::AppendLayer() {
  // Read before the append, because the append makes the new layer the last.
  const bool numbered = KnowsLastLayer() && layerEnd.numbered;
  CLayer* last = LastLayer();
  if (!last) return nullptr;
  if (nextLayerId > kMaxLayerId) {
    AfxMessageBox("Too many layers! Can't Create any more.(error 0x00010) ", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  auto* layer = new CLayer;
  layer->name.Format("Layer %d", static_cast<int>(nextLayerId) - folderCount);
  layer->id = static_cast<int32_t>(nextLayerId++);
  layer->timelineId = id;
  layer->position = last->position + 1;
  // The new layer joins the last layer's mask or guide, folder and depth.
  if (last->kind == kLayerMasked) {
    layer->kind = kLayerMasked;
    layer->maskId = last->maskId;
  } else if (last->kind == kLayerGuided) {
    layer->kind = kLayerGuided;
    layer->guideId = last->guideId;
  }
  layer->parentFolder = last->parentFolder;
  layer->depth = last->depth;
  layer->ExtendToTimelineLength(false);
  last->next = layer;
  currentLayer = layer;
  currentLayerId = layer->id;
  // In the numbered case only the recorded last layer moves, and nothing is renumbered.
  if (numbered) {
    layerEnd.last = layer;  // the others keep their positions, and it takes the next
    // The kept drawings of what places the timeline show it without the new layer.
    placedDrawings.Changed();
  } else {
    RenumberLayers();
  }
  return layer;
}

// Accepts a normal or guided layer. When a guided layer becomes a guide, the run of guided layers
// directly below it follows it instead. For example, with A, B and C guided by G, making B a guide
// leaves A with G and gives C to B.
CLayer* CCyObject::MakeGuide() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || (layer->kind != kLayerNormal && layer->kind != kLayerGuided)) return nullptr;
  if (layer->kind == kLayerGuided) {
    for (CLayer* l = layer->next; l && l->kind == kLayerGuided; l = l->next) l->guideId = layer->id;
  }
  layer->kind = kLayerGuide;
  layer->guideId = 0;
  layer->displayBits &= ~kGuideBit;
  placedDrawings.Changed();
  return layer;
}

// Unlike the overload taking a layer, this scans the whole list for layers guided by this one and
// sets the guide bit on each.
CLayer* CCyObject::ReleaseGuide() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || layer->kind != kLayerGuide) return nullptr;
  layer->kind = kLayerNormal;
  layer->displayBits |= kGuideBit;
  for (CLayer* l = layers; l; l = l->next) {
    if (l->kind != kLayerGuided || l->guideId != layer->id) continue;
    l->kind = kLayerNormal;
    l->guideId = 0;
    l->displayBits |= kGuideBit;
  }
  placedDrawings.Changed();
  return layer;
}

// Only a normal layer directly below a guide or guided layer qualifies. It takes that guide's id.
CLayer* CCyObject::MakeGuided() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || layer->kind != kLayerNormal) return nullptr;
  const CLayer* above = LayerAbove(layers, layer);
  if (!above || (above->kind != kLayerGuide && above->kind != kLayerGuided)) return nullptr;
  layer->kind = kLayerGuided;
  layer->guideId = above->kind == kLayerGuide ? above->id : above->guideId;
  layer->displayBits &= ~kGuideBit;
  placedDrawings.Changed();
  return layer;
}

// Releases this layer and the unbroken run of guided layers below it; layers above it stay guided.
CLayer* CCyObject::ReleaseGuided() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || layer->kind != kLayerGuided) return nullptr;
  for (CLayer* l = layer; l && l->kind == kLayerGuided; l = l->next) {
    l->kind = kLayerNormal;
    l->guideId = 0;
    l->displayBits |= kGuideBit;
  }
  placedDrawings.Changed();
  return layer;
}

// Accepts a normal or masked layer, and the masked run directly below it moves to the new mask.
// Display bits stay as they are.
CLayer* CCyObject::MakeMask() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || (layer->kind != kLayerNormal && layer->kind != kLayerMasked)) return nullptr;
  if (layer->kind == kLayerMasked) {
    for (CLayer* l = layer->next; l && l->kind == kLayerMasked; l = l->next) l->maskId = layer->id;
  }
  layer->kind = kLayerMask;
  layer->maskId = 0;
  placedDrawings.Changed();
  return layer;
}

// The kind is made normal before the overload runs, which releases the masked layers below and
// clears their guide links completely.
CLayer* CCyObject::ReleaseMask() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || layer->kind != kLayerMask) return nullptr;
  layer->kind = kLayerNormal;
  ReleaseMask(layer, true);
  placedDrawings.Changed();
  return layer;
}

CLayer* CCyObject::MakeMasked() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || layer->kind != kLayerNormal) return nullptr;
  const CLayer* above = LayerAbove(layers, layer);
  if (!above || (above->kind != kLayerMask && above->kind != kLayerMasked)) return nullptr;
  layer->kind = kLayerMasked;
  layer->maskId = above->kind == kLayerMask ? above->id : above->maskId;
  placedDrawings.Changed();
  return layer;
}

CLayer* CCyObject::ReleaseMasked() {
  CLayer* layer = GetCurrentLayer();
  if (!layer || layer->kind != kLayerMasked) return nullptr;
  for (CLayer* l = layer; l && l->kind == kLayerMasked; l = l->next) {
    l->kind = kLayerNormal;
    l->maskId = 0;
  }
  placedDrawings.Changed();
  return layer;
}

// Only bits 0x1, 0x10 and 0x100 are accepted. Clearing keeps only these three bits: 0x1011 with
// 0x10 cleared becomes 0x001. For a folder, every layer nested in it takes the same change.
void CCyObject::SetLayerDisplayBit(CLayer* layer, int32_t bit, bool on) {
  if (!layer || (bit != 0x1 && bit != 0x10 && bit != 0x100)) return;
  auto apply = [bit, on](CLayer& l) {
    if (on)
      l.displayBits |= bit;
    else
      l.displayBits &= 0x111 & ~bit;
  };
  apply(*layer);
  if (!layer->IsFolder()) return;
  ForEachInFolder(layers, layer->id, apply, [](const CLayer&) { return true; });
}

// Shows the folder's direct contents and enters only subfolders that are themselves open, so a
// collapsed subfolder keeps its contents hidden.
void CCyObject::OpenFolder(CLayer* folder) {
  if (!folder || !folder->IsFolder()) return;
  folder->collapsed = 0;
  ForEachInFolder(
      layers, folder->id, [](CLayer& l) { l.hiddenByFolder = 0; },
      [](const CLayer& f) { return f.collapsed == 0; });
}

// A collapse value of 0 leaves the folder's collapsed value as it was. Contents at every depth are
// hidden.
void CCyObject::CloseFolder(CLayer* folder, uint8_t collapse) {
  if (!folder || !folder->IsFolder()) return;
  if (collapse != 0) folder->collapsed = collapse;
  ForEachInFolder(
      layers, folder->id, [](CLayer& l) { l.hiddenByFolder = 1; }, [](const CLayer&) { return true; });
}

void CCyObject::OpenAllFolders() {
  SetAllFolders(layers, 0);
}

void CCyObject::CloseAllFolders() {
  SetAllFolders(layers, 1);
}

// Counts the layers at or after the first visible row that no folder hides.
int CCyObject::CountRowsFrom() const {
  int n = 0;
  for (const CLayer* l = layers; l; l = l->next) {
    if (l->position >= view.firstVisibleRow && !l->hiddenByFolder) ++n;
  }
  return n;
}

// Returns null when either the frame or the element is null.
CSymbol* CCyObject::AddElementToFrame(CSymbol* element, CFrame* frame) {
  return frame && element ? frame->AddElement(element) : nullptr;
}

CSymbol* CCyObject::TakeElement(int32_t elementId, CFrame* frame) {
  return frame ? frame->TakeElement(elementId) : nullptr;
}

void CCyObject::DeleteElement(int32_t elementId, CFrame* frame) {
  if (frame) frame->DeleteElement(elementId);
}

// Takes the element from the current layer's frame at the current frame number.
CSymbol* CCyObject::TakeElementFromCurrentLayer(int32_t elementId) {
  CLayer* layer = GetCurrentLayer();
  CFrame* frame = layer ? layer->GetFrame(currentFrame) : nullptr;
  return frame ? frame->TakeElement(elementId) : nullptr;
}

// With an unknown id the current layer stays as it was.
CLayer* CCyObject::SelectLayer(int32_t layerId) {
  CLayer* layer = FindLayer(layerId);
  if (!layer) return nullptr;
  currentLayer = layer;
  currentLayerId = layerId;
  return layer;
}

// Stored on the timeline and passed to every layer. viewSet marks the view as set, and
// CreateFirstLayer clears it.
void CCyObject::SetView(double scrollX, double scrollY, double newOriginX, double newOriginY,
                        double zoomValue, int marginValue) {
  offsetX = scrollX;
  offsetY = scrollY;
  originX = newOriginX;
  originY = newOriginY;
  zoom = zoomValue;
  margin = marginValue;
  viewSet = 1;
  for (CLayer* l = layers; l; l = l->next)
    l->SetView(scrollX, scrollY, newOriginX, newOriginY, zoomValue, marginValue);
}

// An existing line at the same point is returned instead of a duplicate, and new lines go to the
// front of the list.
CIdPairNode* CCyObject::AddGuideLine(int32_t x, int32_t y) {
  if (IsRefusedGuideLine(x, y, originX, originY)) return nullptr;
  for (CIdPairNode* n = pairNodes; n; n = n->next) {
    if (n->first == x && n->second == y) return n;
  }
  auto* node = new CIdPairNode{x, y, pairNodes};
  pairNodes = node;
  return node;
}

// An unknown old point adds a new line. A move onto a refused point, or onto another line's point,
// deletes the line and returns null.
CIdPairNode* CCyObject::MoveGuideLine(int32_t oldX, int32_t oldY, int32_t x, int32_t y) {
  CIdPairNode** link = &pairNodes;
  while (*link && !((*link)->first == oldX && (*link)->second == oldY)) link = &(*link)->next;
  if (!*link) return AddGuideLine(x, y);
  CIdPairNode* node = *link;
  bool taken = false;
  for (const CIdPairNode* n = pairNodes; n; n = n->next)
    taken |= n != node && n->first == x && n->second == y;
  if (IsRefusedGuideLine(x, y, originX, originY) || taken) {
    *link = node->next;
    delete node;
    return nullptr;
  }
  node->first = x;
  node->second = y;
  return node;
}

// Fills box with the minimum x, minimum y, maximum x and maximum y over the drawn elements of
// layers with display bit 0x1. When there are none, box is untouched and the result is false.
bool CCyObject::GetDrawingBounds(double box[4]) const {
  bool any = false;
  double found[4] = {};
  for (const CLayer* l = layers; l; l = l->next) {
    if (!(l->displayBits & 0x1)) continue;
    for (const CDDraw* drawn : l->DrawnElements()) {
      if (!drawn) continue;
      const double values[4] = {drawn->min.x, drawn->min.y, drawn->max.x, drawn->max.y};
      for (int k = 0; k < 4; ++k) {
        if (!any)
          found[k] = values[k];
        else
          found[k] = k < 2 ? std::min(found[k], values[k]) : std::max(found[k], values[k]);
      }
      any = true;
    }
  }
  if (any) std::copy(found, found + 4, box);
  return any;
}

void CCyObject::ClearRegionTree() {
  DeleteRegionNodeList(regionTree);
  regionTree = nullptr;
  regionTreeSources.Clear();
}

uint32_t CCyObject::GetEffectiveColour(uint32_t colour, const std::vector<CColorTansform>& chain) {
  double red = colour & 0xFF;
  double green = (colour >> 8) & 0xFF;
  double blue = (colour >> 16) & 0xFF;
  double opacity = colour >> 24;
  for (const CColorTansform& t : chain) {
    red = red * t.redMultiplier / 100 + t.redOffset;
    green = green * t.greenMultiplier / 100 + t.greenOffset;
    blue = blue * t.blueMultiplier / 100 + t.blueOffset;
    opacity = opacity * t.alphaMultiplier / 100 + t.alphaOffset / 255.0 * 100;
  }
  auto clamp = [](double v, double high) { return static_cast<uint32_t>(std::clamp(v, 0.0, high)); };
  return clamp(red, 255) | clamp(green, 255) << 8 | clamp(blue, 255) << 16 | clamp(opacity, 100) << 24;
}
