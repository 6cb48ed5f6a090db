// A layer's drawn elements painted into a device context: runs of records filled and stroked,
// clipped to a mask region; outlines alone; the united regions that clip the layers it masks.
#include "authoring/editor_hooks.h"
#include "authoring/record_painting.h"
#include "authoring/timeline.h"
#include "authoring/timeline_drawing.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

void CLayer::DrawRun(CDC* dc, const CDDrawRecord* first, const CDDrawRecord* last) const {
  if (!dc || !dc->IsValid()) return;
  const CDDrawRecord* previous = nullptr;
  for (const CDDrawRecord* r = first; r; previous = r, r = r->next) {
    CPen pen = LinePen(*r);
    if (r->fill.type == kFillBitmap) {
      // Bitmap fills are the screen's own business.
      DrawRecordHook(dc, r, &pen);
    } else if (StartsFigure(*r, previous) && PathOfFigure(*dc, *r, last)) {
      FillRegionPath(dc, EffectiveFillColour(*r));
    }
    StrokeRecordOutline(*dc, *r, pen);
    if (r == last) break;
  }
}

void CLayer::Draw(CDC* dc, const CRgn* mask) const {
  const CRegionNode* root = RegionNode();
  if (!dc || !dc->IsValid() || !root) return;
  const CallerClip callerClip(*dc);
  if (mask) dc->SelectClipRgn(mask);
  // The frame's first element lies on top: runs are painted from the last group to the first.
  std::vector<const CRegionGroup*> runs;
  for (const CRegionGroup* g = root->groups; g; g = g->next) runs.push_back(g);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) DrawRun(dc, (*it)->first, (*it)->last);
}

void CLayer::DrawOutline(CDC* dc, COLORREF colour) const {
  if (!dc || !dc->IsValid()) return;
  CPen pen(PS_SOLID, 1, colour);
  for (const CDDraw* drawing : DrawnElements()) {
    for (const CDDrawRecord* r = drawing->records; r; r = r->next) StrokeRecordOutline(*dc, *r, pen);
  }
}

bool CLayer::UniteRegions(CDC* dc, CRgn& united) const {
  united.DeleteObject();
  if (!dc || !dc->IsValid()) return false;
  bool any = false;
  for (const CDDraw* drawing : DrawnElements()) {
    const CDDrawRecord* previous = nullptr;
    for (const CDDrawRecord* r = drawing->records; r; previous = r, r = r->next) {
      if (!StartsFigure(*r, previous) || !PathOfFigure(*dc, *r)) continue;
      CRgn figure;
      // Only what can show on the surface: the united figures clip the layers they mask.
      if (!dc->TakePaintedRegion(figure)) continue;
      if (any)
        united.CombineRgn(&united, &figure, RGN_OR);
      else
        united.CopyRgn(&figure);
      any = true;
    }
  }
  return any;
}
