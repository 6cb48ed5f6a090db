// Copying, cutting and pasting a timeline's layers through the project's clipboard.
#include "authoring/clipboard.h"
#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/timeline.h"

namespace {
// Returns the name unchanged when no layer of this timeline has it (LayerNameExists ignores case),
// else "name copy", else the first free of "name copy 1", "name copy 2" and so on. For example,
// with "Sky" and "Sky copy" both taken the result is "Sky copy 1". The loop ends only when it
// finds a free name.
CString PastedName(const CCyObject& timeline, const CString& name) {
  if (!timeline.LayerNameExists(name)) return name;
  const CString copy = name + " copy";
  if (!timeline.LayerNameExists(copy)) return copy;
  for (int i = 1;; ++i) {
    CString candidate;
    candidate.Format("%s copy %d", name.GetString(), i);
    if (!timeline.LayerNameExists(candidate)) return candidate;
  }
}

// The relation of a layer inserted below `above` (null: at the top).
void TakeRelationFrom(CLayer& layer, const CLayer* above) {
  // With no layer above, the pasted layer becomes a plain top-level layer with no guide, mask or
  // folder link.
  if (!above) {
    layer.kind = kLayerNormal;
    layer.guideId = layer.maskId = layer.parentFolder = -1;
    layer.depth = 0;
    return;
  }
  // Below a mask or masked layer the pasted layer joins that mask, and below a guide or guided
  // layer it joins that guide. For example, below a masked layer whose maskId is 7 it becomes
  // masked with maskId 7. Below a folder it stays normal but carries the folder's guide and mask
  // ids.
  switch (above->kind) {
    case kLayerMask:
    case kLayerMasked:
      layer.kind = kLayerMasked;
      layer.maskId = above->kind == kLayerMask ? above->id : above->maskId;
      layer.guideId = -1;
      break;
    case kLayerGuide:
    case kLayerGuided:
      layer.kind = kLayerGuided;
      layer.guideId = above->kind == kLayerGuide ? above->id : above->guideId;
      layer.maskId = -1;
      break;
    case kLayerFolder:
      layer.kind = kLayerNormal;
      layer.guideId = above->guideId;
      layer.maskId = above->maskId;
      break;
    default:
      return;  // below a normal layer the buffered values stay
  }
  // Each case that reaches here takes the above layer's parent and depth. Below a folder, this
  // makes the pasted layer the folder's sibling, not its child.
  layer.parentFolder = above->parentFolder;
  layer.depth = above->depth;
}
}  // namespace

// Only the kind, the view settings, the script and the number of layers are compared; the layers
// themselves are not.
bool CCyObject::IsEqual(const CCyObject& other) const {
  return kind == other.kind && viewSet == other.viewSet && offsetX == other.offsetX &&
         offsetY == other.offsetY && originX == other.originX && originY == other.originY &&
         zoom == other.zoom && registrationX == other.registrationX && registrationY == other.registrationY &&
         script == other.script && CountLayers() == other.CountLayers();
}

// Replaces the project's layer buffer with a clone of the current layer and a library buffer of
// what the layer depends on, gathered from the current movie. The library buffer also records the
// source movie's number. Nothing happens without a current movie and layer.
void CCyObject::CopyLayerToClipboard() {
  CMovie* movie = GetCurrentMovie();
  const CLayer* layer = GetCurrentLayer();
  if (!movie || !layer) return;
  CProject& project = TheProject();
  project.ClearLayerBuffer();
  auto library = std::make_unique<CLibraryBuffer>();
  library->sourceMovieNumber = movie->movieNumber;
  CGComExporter exporter(movie);
  exporter.AddLayerDependencies(*layer);
  exporter.CollectClipboard(*library);
  project.SetLayerBuffer(new CLayerBuffer(std::unique_ptr<CLayer>(layer->Clone()), std::move(library)),
                         movie);
}

void CCyObject::CutLayer() {
  const CLayer* layer = GetCurrentLayer();
  if (!GetCurrentMovie() || !layer) return;
  // The copy must come before DeleteLayer, which frees the layer. DeleteLayer refuses when the
  // timeline has a single layer, so a cut of the only layer still fills the buffer but keeps the
  // layer.
  CopyLayerToClipboard();
  DeleteLayer(layer->id);
}

// The buffer is cloned, not consumed, so the same layer can be pasted again. Returns null without
// a movie, without a complete buffer, or when layer ids are used up; the id check comes before any
// allocation.
CLayer* CCyObject::PasteLayer() {
  CMovie* movie = GetCurrentMovie();
  const CLayerBuffer* buffer = TheProject().GetLayerBuffer();
  if (!movie || !buffer || !buffer->layer || !buffer->library) return nullptr;
  if (nextLayerId > kMaxLayerId) return nullptr;
  std::unique_ptr<CLayer> layer(buffer->layer->Clone());
  layer->name = PastedName(*this, layer->name);
  layer->id = static_cast<int32_t>(nextLayerId++);
  layer->timelineId = id;

  // The new layer goes just before the current layer in the list. `above` is the layer before that
  // spot, and with no current layer it is the last layer, so the paste lands at the end.
  CLayer* below = GetCurrentLayer();
  CLayer* above = nullptr;
  for (CLayer* l = layers; l && l != below; l = l->next) above = l;
  TakeRelationFrom(*layer, above);

  // Each frame and element is rebound to the new id, and every element's guide link is reset, so
  // no element follows a guide it had before the copy.
  for (CFrame* f = layer->frames; f; f = f->next) {
    f->layerId = layer->id;
    for (CSymbol* e = f->elements; e; e = e->next) {
      e->layerId = layer->id;
      e->guideLayerId = e->guideFrameNumber = e->guideElementId = -1;
      e->guidePointX = e->guidePointY = 0.0;
      e->followsGuide = 0;
    }
  }
  CPasteGComImporter importer(movie, buffer->library.get());
  importer.RemapLayer(*layer);

  // From here the timeline's list owns the layer. The link walk stops at the same `below` as the
  // search above, so the layer lands right after `above`.
  CLayer* pasted = layer.release();
  CLayer** link = &layers;
  while (*link && *link != below) link = &(*link)->next;
  pasted->next = *link;
  *link = pasted;
  RenumberLayers();
  return pasted;
}
