#pragma once
// The view state of a timeline's layer-and-frame panel: one row per layer, the current and
// selected rows, selected frame ranges and the panel's metrics. No panel draws it here; the
// timeline and layer operations keep it up to date.
#include <cstdint>

#include "authoring/selection.h"
#include "platform/mfc/geometry.h"

class CCyObject;

// One selected row.
struct CRowNode {
  int32_t row = -1;
  int32_t flag = 1;
  CRowNode* next = nullptr;
};

// Pixels of the panel's header above the first row.
constexpr int32_t kTimelineHeaderHeight = 23;

class CTimeLine {
 public:
  CTimeLine() = default;
  virtual ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // One row per layer of the timeline, the current row, frames, layout and tween marks.
  void Rebuild(CCyObject* shown);
  void LayoutRows();
  // Marks the tween bytes of the current layer of the timeline being edited (none here).
  void MarkTweens();
  // The layer id of row n (1-based); -1 when there is none.
  int32_t LayerIdAtRow(int n) const;
  void ClearSelectedRows(bool resetAnchor);
  void ClearFrameSelection();
  // Appends a selected row.
  void SelectRow(int32_t row, int32_t flag);
  // LayerIdAtRow of every selected row, in list order.
  template <class Array>
  void CollectSelectedLayerIds(Array& ids) const {
    for (const CRowNode* n = selectedRows; n; n = n->next) ids.push_back(LayerIdAtRow(n->row));
  }
  // Everything but the timeline pointer; the current row unit is found again by its layer id.
  void Assign(const CTimeLine& other);

  CCyObject* timeline = nullptr;
  uint32_t backgroundColour = 0xEAEAEA;
  int32_t rowCount = 0;
  int32_t currentRow = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t areaValues[4] = {};
  int32_t rowHeight = 19;
  int32_t firstVisibleRow = 1;
  int32_t startValue = 1;
  int32_t frameWidth = 8;
  int32_t widthValue = 600;
  int32_t markFrame = -1;
  int32_t currentFrame = 0;
  CLayerUnit* rows = nullptr;  // owned
  CLayerUnit* currentUnit = nullptr;
  int32_t furtherValues[5] = {};
  CSelFrames* frameSelection = nullptr;  // owned
  int32_t moreValues[8] = {};
  CRowNode* selectedRows = nullptr;  // owned
  int32_t anchorRow = -1;
  int32_t built = 0;
  CRect rects[3];
};
