/*
 * Parts of a selection: a picked drawing held weakly and stored as ids, and cloneable layer and
 * frame units. GetDrawn answers the drawing only while it exists and is not outdated.
 */
#include "authoring/selection.h"

#include "platform/mfc/archive.h"
#include "shapes/gizmo/ddraw.h"

CDDraw* CPickedDDraw::GetDrawn() const {
  std::shared_ptr<CDDraw> drawing = drawn.lock();
  return drawing && !drawing->drawnAt.Outdated() ? drawing.get() : nullptr;
}

void CPickedDDraw::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    // The fields are read back in the order stored, current as a bool, so it returns as 0 or 1.
    ar << layerId << frameNumber << elementId << (current != 0);
  } else {
    bool isCurrent = false;
    ar >> layerId >> frameNumber >> elementId >> isCurrent;
    current = isCurrent;
  }
}

CLayerUnit* CLayerUnit::Clone() const {
  auto* copy = new CLayerUnit(layerId);
  copy->left = left;
  copy->top = top;
  copy->right = right;
  copy->bottom = bottom;
  return copy;
}

CSelFrames* CSelFrames::Clone() const {
  auto* copy = new CSelFrames;
  for (int i = 0; i < 3; ++i) copy->values[i] = values[i];
  return copy;
}
