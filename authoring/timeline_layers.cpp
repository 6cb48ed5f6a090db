// Making, naming and deleting the layers of a timeline.
#include "authoring/editing_context.h"
#include "authoring/free_name.h"
#include "authoring/span_refresh.h"
#include "authoring/timeline.h"
#include "platform/ui/message_box.h"

namespace {
using authoring_names::FreeName;
using authoring_names::NumberedName;

// Drops every guide link of the element.
void ClearGuideLink(CSymbol& e) {
  // Besides the link values, the element's geometry is invalidated so it is rebuilt without the
  // guide.
  e.followsGuide = 0;
  e.guideLayerId = 0;
  e.guideFrameNumber = 0;
  e.guideElementId = 0;
  e.guidePointX = -1.0;
  e.guidePointY = -1.0;
  e.InvalidateGeometry();
}
}  // namespace

// The match ignores case, so "layer 1" counts as taken when "Layer 1" exists.
bool CCyObject::LayerNameExists(const CString& text) const {
  for (const CLayer* l = layers; l; l = l->next) {
    if (l->name.CompareNoCase(text) == 0) return true;
  }
  return false;
}

// A positive n numbers the name, and otherwise the next layer id does. FreeName gets
// LayerNameExists as its test of which names are taken.
CString CCyObject::MakeLayerName(int n) const {
  const int number = n > 0 ? n : static_cast<int>(nextLayerId);
  return FreeName(NumberedName("Layer %d", number), [this](const CString& t) { return LayerNameExists(t); });
}

CString CCyObject::MakeFolderName(int n) const {
  const int number = n > 0 ? n : static_cast<int>(nextLayerId);
  return FreeName(NumberedName("Folder %d", number), [this](const CString& t) { return LayerNameExists(t); });
}

// Clears the frame selection and every selected row, then selects this single row and makes it
// both the current and the anchor row.
void CCyObject::ShowRowAsCurrent(int row) {
  view.ClearFrameSelection();
  view.ClearSelectedRows(true);
  view.SelectRow(row, 0);
  view.currentRow = row;
  view.anchorRow = row;
}

// Position 1, or an empty timeline, puts the layer at the head of the list. A larger position
// makes it that layer in order, or the last layer if the list is shorter. Position 0 makes it the
// second layer. Returns null after showing a message when the name is taken or ids are used up.
CLayer* CCyObject::CreateLayer(const CString& layerName, int position, bool ownLength) {
  // For position 0 with no current layer, the first layer becomes the reference below.
  if (position == 0 && layers && !currentLayer) currentLayer = layers;
  CString newName = layerName;
  if (newName.IsEmpty()) {
    // Folders are subtracted so they do not use up layer numbers: with nextLayerId 5 and one
    // folder the base name is "Layer 4". The id limit is checked only on this path.
    newName = MakeLayerName(static_cast<int>(nextLayerId) - folderCount);
    if (nextLayerId > kMaxLayerId) {
      AfxMessageBox("Too many layers! Can't Create any more.(error 0x00010) ", MB_OK | MB_ICONERROR);
      return nullptr;
    }
  } else {
    // Here the names are compared exactly, with case, unlike LayerNameExists.
    for (const CLayer* l = layers; l; l = l->next) {
      if (l->name == newName) {
        AfxMessageBox("The name already exists! Can't Create the layer.(error 0x00010) ",
                      MB_OK | MB_ICONERROR);
        return nullptr;
      }
    }
  }
  auto* layer = new CLayer;
  layer->name = newName;
  layer->id = static_cast<int32_t>(nextLayerId++);
  layer->timelineId = id;
  layer->displayBits = kLayerDisplayBits;

  // The reference is the layer at the given row, or the current layer for position 0. The new
  // layer takes its masked or guided relation, its folder and its depth, so it joins the same
  // group.
  const CLayer* reference = position > 0 ? FindLayer(view.LayerIdAtRow(position)) : currentLayer;
  if (reference && reference->kind == kLayerMasked) {
    layer->kind = kLayerMasked;
    layer->maskId = reference->maskId;
  } else if (reference && reference->kind == kLayerGuided) {
    layer->kind = kLayerGuided;
    layer->guideId = reference->guideId;
  }
  if (reference) {
    layer->parentFolder = reference->parentFolder;
    layer->depth = reference->depth;
  }
  layer->ExtendToTimelineLength(ownLength);

  if (!layers || position == 1) {
    layer->next = layers;
    layers = layer;
  } else {
    CLayer* before = layers;
    for (int count = 2; before->next && count < position; ++count) before = before->next;
    layer->next = before->next;
    before->next = layer;
  }
  RenumberLayers();
  currentLayer = layer;
  currentLayerId = layer->id;
  ShowRowAsCurrent(position);
  return layer;
}

// Resets viewSet and the current and marked frames to 1 for a new timeline. Button timelines get a
// frame width of 48.
void CCyObject::CreateFirstLayer(bool ownLength) {
  CreateLayer(CString(), 1, ownLength);
  viewSet = 0;
  SetCurrentFrame(1);
  markFrame = 1;
  view.Rebuild(this);
  if (kind == kTimelineButton) view.frameWidth = 48;
}

// Only layers after the mask in the list are examined. With clearGuideLinksCompletely, only
// keyframes are marked changed, and guide-following elements on them lose their whole link.
// Otherwise every element in every frame just stops following its guide, and its link values stay.
void CCyObject::ReleaseMask(CLayer* mask, bool clearGuideLinksCompletely) {
  SpanRefreshScope refresh;  // one refill for every layer released
  for (CLayer* l = mask->next; l; l = l->next) {
    if (l->kind != kLayerMasked || l->maskId != mask->id) continue;
    l->kind = kLayerNormal;
    l->maskId = 0;
    for (CFrame* f = l->frames; f; f = f->next) {
      if (clearGuideLinksCompletely) {
        if (!f->IsKeyframe()) continue;
        f->changed = 1;
        for (CSymbol* e = f->elements; e; e = e->next) {
          if (e->followsGuide) ClearGuideLink(*e);
        }
      } else {
        if (f->IsKeyframe()) f->changed = 1;
        for (CSymbol* e = f->elements; e; e = e->next) e->followsGuide = 0;
      }
    }
    l->RefreshSpans();
  }
}

// Only layers after the guide are examined. The released layers get guide id 0 and keep their
// display bits.
void CCyObject::ReleaseGuide(CLayer* guide) {
  for (CLayer* l = guide->next; l; l = l->next) {
    if (l->kind == kLayerGuided && l->guideId == guide->id) {
      l->kind = kLayerNormal;
      l->guideId = 0;
    }
  }
}

namespace {
int AskFolderDeletion() {
  return AfxMessageBox("Delete the folder and all the layers in it?", MB_OKCANCEL | MB_ICONQUESTION);
}

// Deletes from first through last along the next links. The loop stops at a null link if last is
// never reached.
void DeleteRange(CLayer* first, CLayer* last) {
  for (CLayer* l = first; l;) {
    CLayer* following = l->next;
    const bool done = l == last;
    delete l;
    if (done) break;
    l = following;
  }
}
}  // namespace

// Returns 0 when it has deleted something or found nothing to delete. It returns the message box
// answer when a folder deletion is refused. It does nothing when the timeline has fewer than two
// layers.
int CCyObject::DeleteLayer(int32_t layerId) {
  if (!layers || !layers->next) return 0;
  ClearCurrentSelection();

  // When the head is a folder, the range runs on through every following layer whose parent folder
  // is non-zero.
  if (layers->id == layerId) {
    CLayer* first = layers;
    if (first->kind == kLayerMask) ReleaseMask(first, true);
    if (first->kind == kLayerGuide) ReleaseGuide(first);
    CLayer* last = first;
    if (first->kind == kLayerFolder) {
      if (first->next->parentFolder == first->id) {
        const int answer = AskFolderDeletion();
        if (answer != IDOK) return answer;
      }
      while (last->next && last->next->parentFolder != 0) last = last->next;
    }
    // For example, with layers F, then A and B inside F, deleting F would take B too. Instead B is
    // kept as the new head, only F and A are deleted, and B loses any mask or guide relation.
    if (!last->next) {
      // The range would empty the timeline: its last layer stays as the new first layer.
      CLayer* keep = last;
      last = first;
      while (last->next != keep) last = last->next;
      if (keep->kind == kLayerMasked || keep->kind == kLayerGuided) {
        keep->kind = kLayerNormal;
        keep->maskId = 0;
        keep->guideId = 0;
      }
    }
    CLayer* newFirst = last->next;
    last->next = nullptr;
    DeleteRange(first, last);
    layers = newFirst;
    // The new head is made a shown top-level layer.
    newFirst->hiddenByFolder = 0;
    newFirst->parentFolder = 0;
    newFirst->depth = 0;
    RenumberLayers();
    currentLayer = layers;
    currentLayerId = layers->id;
    ShowRowAsCurrent(currentLayer->position);
    return 0;
  }

  // When the target is not the head, a folder's range covers the following layers deeper than it.
  CLayer* before = layers;
  while (before->next && before->next->id != layerId) before = before->next;
  CLayer* target = before->next;
  if (!target) return 0;
  if (target->kind == kLayerMask) ReleaseMask(target, false);
  if (target->kind == kLayerGuide) ReleaseGuide(target);
  CLayer* last = target;
  if (target->kind == kLayerFolder) {
    if (target->next && target->next->parentFolder == target->id) {
      const int answer = AskFolderDeletion();
      if (answer != IDOK) return answer;
    }
    while (last->next && last->next->depth > target->depth) last = last->next;
  }
  CLayer* after = last->next;
  before->next = after;
  last->next = nullptr;
  DeleteRange(target, last);
  RenumberLayers();
  // The layer after the removed range becomes current, or the one before it when the range ended
  // the list.
  currentLayer = after ? after : before;
  currentLayerId = currentLayer->id;
  ShowRowAsCurrent(currentLayer->position);
  return 0;
}
