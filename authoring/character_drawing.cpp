// A character's glyph outline filled on a device context.
#include "authoring/record_painting.h"
#include "authoring/text.h"
#include "platform/gdi/region.h"
#include "shapes/region/region_tree.h"

namespace {
// White characters would not show on the white page: they are filled in this colour instead.
constexpr COLORREF kColourForWhite = 0x3399;
}  // namespace

bool CCharacter::DrawOutline(CDC* dc, const CRect& clip) const {
  if (!dc || !dc->IsValid()) return false;
  CDDrawRecord* contours = nullptr;
  BuildDrawRecords(&contours);
  if (!contours) return false;
  TracedPath path;
  for (const CDDrawRecord* r = contours; r; r = r->next) CRegionNode::TraceOutline(path, *r);
  DeleteDrawRecordList(contours);
  dc->BeginPath();
  AddTracedPath(*dc, path);
  dc->EndPath();
  const COLORREF fill =
      (colour & 0xFFFFFF) == 0xFFFFFF ? kColourForWhite : ToColorRef(static_cast<uint32_t>(colour));
  CBrush brush(fill);
  const CallerClip callerClip(*dc);
  CRgn clipRegion;
  clipRegion.CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
  dc->SelectClipRgn(&clipRegion);
  const int previousMode = dc->SetPolyFillMode(WINDING);
  CBrush* previous = dc->SelectObject(&brush);
  const bool filled = dc->FillPath() != FALSE;
  dc->SelectObject(previous);
  dc->SetPolyFillMode(previousMode);
  return filled;
}
