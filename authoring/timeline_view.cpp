/*
 * Keeps a timeline panel's view state in step with a timeline. Rebuild makes one owned row unit
 * per layer, in layer order, and finds the current layer's unit. It copies the current and marked
 * frames, then lays out the rows and marks tweens. LayoutRows gives each unit its rectangle from
 * top, rowHeight and firstVisibleRow. The row chain, the frame-range chain and the selected-row
 * chain are owned: the destructor, the clear methods and Assign free them, and Assign deep-copies
 * another view's chains.
 */
#include "authoring/timeline_view.h"

#include <map>

#include "authoring/editing_context.h"
#include "authoring/timeline.h"
#include "shapes/model/linked_chain.h"

CTimeLine::~CTimeLine() {
  DeleteChain(rows);
  DeleteChain(frameSelection);
  DeleteChain(selectedRows);
}

// shown is dereferenced with no check, so it must not be null; it also becomes the timeline that
// LayoutRows reads its layers from.
void CTimeLine::Rebuild(CCyObject* shown) {
  timeline = shown;
  DeleteChain(rows);
  currentUnit = nullptr;
  // tail always points at the link to fill next, so each new unit is appended in layer order
  // without walking the chain again.
  CLayerUnit** tail = &rows;
  const CLayer* current = shown->GetCurrentLayer();
  for (const CLayer* l = shown->layers; l; l = l->next) {
    *tail = new CLayerUnit(l->id);
    if (l == current) currentUnit = *tail;
    tail = &(*tail)->next;
  }
  built = 1;
  currentFrame = shown->currentFrame;
  markFrame = shown->markFrame;
  // With no current layer, currentRow is 0 and currentUnit stays null, because LayoutRows counts
  // rows from 1 and so matches none.
  currentRow = current ? current->position : 0;
  rowCount = shown->CountLayers();
  LayoutRows();
  MarkTweens();
}

void CTimeLine::LayoutRows() {
  // The layers by id, the first of an id as FindLayer finds it: one pass, not one per row.
  std::map<int32_t, const CLayer*> layersById;
  for (const CLayer* l = timeline ? timeline->layers : nullptr; l; l = l->next) layersById.emplace(l->id, l);
  // Row 1 starts above the header by the rows scrolled past: top 0, firstVisibleRow 3 and
  // rowHeight 19 give 0 + 23 - 38 = -15, so row 2 starts at 4 and row 3 at 23.
  int32_t y = top + kTimelineHeaderHeight - (firstVisibleRow - 1) * rowHeight;
  int row = 1;
  for (CLayerUnit* unit = rows; unit; unit = unit->next, ++row) {
    const auto found = layersById.find(unit->layerId);
    const CLayer* layer = found == layersById.end() ? nullptr : found->second;
    // A folder-hidden layer gets a zero-height rectangle one pixel left of the panel, and y does
    // not advance, so the rows below move up; a unit whose layer id is not found is laid out as
    // shown.
    if (layer && layer->hiddenByFolder) {
      unit->left = left - 1;
      unit->top = unit->bottom = y;
      unit->right = left + width - 1;
    } else {
      unit->left = left;
      unit->top = y;
      unit->right = left + width - 1;
      unit->bottom = y + rowHeight - 1;
      y += rowHeight;
    }
    // If currentRow matches no row, currentUnit keeps whatever value it had before.
    if (row == currentRow) currentUnit = unit;
  }
}

namespace {
// An element of the one keyframe is the tween partner of an element of the other, or both name
// the same partner.
bool Partners(const CFrame& key, const CFrame& next) {
  // Every pair is compared; the shared-partner test needs a nonzero id so that two elements
  // without a partner (0) do not count as partners.
  for (const CSymbol* a = key.elements; a; a = a->next) {
    for (const CSymbol* b = next.elements; b; b = b->next) {
      if (b->tweenPartnerId == a->id || a->tweenPartnerId == b->id ||
          (a->tweenPartnerId != 0 && a->tweenPartnerId == b->tweenPartnerId))
        return true;
    }
  }
  return false;
}
}  // namespace

void CTimeLine::MarkTweens() {
  CLayer* layer = GetCurrentLayer();  // of the movie being edited; none on the editor's roads
  if (!layer) return;
  // After the last keyframe, every frame with a nonzero tween byte gets 1. Between two keyframes
  // whose elements are partners, such frames get 2, from the key up to but not including the next
  // one. Otherwise the frames are left as they are.
  for (CFrame* key = layer->FirstKeyframe(); key;) {
    CFrame* next = key->NextKeyframe();
    if (!next) {
      for (CFrame* f = key; f; f = f->next) {
        if (f->tween != 0) f->tween = 1;
      }
    } else if (Partners(*key, *next)) {
      for (CFrame* f = key; f != next; f = f->next) {
        if (f->tween != 0) f->tween = 2;
      }
    }
    key = next;
  }
}

int32_t CTimeLine::LayerIdAtRow(int n) const {
  // Rows count from 1: n of 0 or less, or past the last row, yields -1; n = 3 follows next twice.
  if (n < 1) return -1;
  const CLayerUnit* unit = rows;
  for (int i = 1; unit && i < n; ++i) unit = unit->next;
  return unit ? unit->layerId : -1;
}

void CTimeLine::ClearSelectedRows(bool resetAnchor) {
  DeleteChain(selectedRows);
  if (resetAnchor) anchorRow = -1;
}

void CTimeLine::ClearFrameSelection() {
  DeleteChain(frameSelection);
}

void CTimeLine::SelectRow(int32_t row, int32_t flag) {
  CRowNode** tail = &selectedRows;
  while (*tail) tail = &(*tail)->next;
  *tail = new CRowNode{row, flag, nullptr};
}

void CTimeLine::Assign(const CTimeLine& o) {
  // Without this early return, the chains would be freed before being copied from.
  if (&o == this) return;
  DeleteChain(rows);
  DeleteChain(frameSelection);
  DeleteChain(selectedRows);
  currentUnit = nullptr;
  CLayerUnit** rowTail = &rows;
  for (const CLayerUnit* u = o.rows; u; u = u->next) {
    *rowTail = u->Clone();
    // With duplicate layer ids, the last matching clone becomes currentUnit.
    if (o.currentUnit && o.currentUnit->layerId == u->layerId) currentUnit = *rowTail;
    rowTail = &(*rowTail)->next;
  }
  CSelFrames** rangeTail = &frameSelection;
  for (const CSelFrames* r = o.frameSelection; r; r = r->next) {
    *rangeTail = r->Clone();
    rangeTail = &(*rangeTail)->next;
  }
  CRowNode** nodeTail = &selectedRows;
  for (const CRowNode* n = o.selectedRows; n; n = n->next) {
    *nodeTail = new CRowNode{n->row, n->flag, nullptr};
    nodeTail = &(*nodeTail)->next;
  }
  backgroundColour = o.backgroundColour;
  rowCount = o.rowCount;
  currentRow = o.currentRow;
  left = o.left;
  top = o.top;
  width = o.width;
  for (int i = 0; i < 4; ++i) areaValues[i] = o.areaValues[i];
  rowHeight = o.rowHeight;
  firstVisibleRow = o.firstVisibleRow;
  startValue = o.startValue;
  frameWidth = o.frameWidth;
  widthValue = o.widthValue;
  markFrame = o.markFrame;
  currentFrame = o.currentFrame;
  for (int i = 0; i < 5; ++i) furtherValues[i] = o.furtherValues[i];
  for (int i = 0; i < 8; ++i) moreValues[i] = o.moreValues[i];
  anchorRow = o.anchorRow;
  built = o.built;
  for (int i = 0; i < 3; ++i) rects[i] = o.rects[i];
}
