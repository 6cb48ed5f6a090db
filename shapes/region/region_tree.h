#pragma once
// Fill-region trees: per layer a node holding groups of drawing records (one per placed element)
// and, for symbol instances, the nested nodes of the symbol's layers. A timeline assembles its
// layers' trees into one. Screen regions are built on a device context; the screen's is none, so
// in the editor the tree structure is built, copied and linked, and every region stays empty.
#include <cstdint>

#include "platform/gdi/region.h"
#include "shapes/draw/draw_record.h"
#include "shapes/draw/drawing_dc.h"
#include "shapes/draw/traced_path.h"

class CRegionNode;

class CRegionGroup {
 public:
  CRegionGroup() = default;
  ~CRegionGroup();
  CRegionGroup(const CRegionGroup&) = delete;
  CRegionGroup& operator=(const CRegionGroup&) = delete;

  // Takes ownership of a nested node, appended at the end without walking the list (the first
  // node's prev holds the last one).
  void AppendChild(CRegionNode* node);

  // The run first ... last along the records' next links; not owned.
  CDDrawRecord* first = nullptr;
  CDDrawRecord* last = nullptr;
  CRegionNode* children = nullptr;  // owned
  CRegionGroup* prev = nullptr;
  CRegionGroup* next = nullptr;
};

// regionState values.
constexpr uint8_t kRegionBuilt = 1;
constexpr uint8_t kRegionNone = 2;

class CRegionNode {
 public:
  CRegionNode() = default;
  ~CRegionNode();
  CRegionNode(const CRegionNode&) = delete;
  CRegionNode& operator=(const CRegionNode&) = delete;

  // Take ownership; appended at the end without walking the list: the first item's prev holds
  // the last one, as RelinkRegionTree leaves it.
  void AppendChild(CRegionNode* node);
  void AppendGroup(CRegionGroup* group);

  // Recomputes enabled and the region of the node and of everything below it.
  static void Update(CRegionNode* node, CDC* dc = GetDrawingDC());
  // The node's region from the run of its last group whose first record is a text record or has
  // a region: walking the run, each record's region is united into the node's region, and a text
  // record is traced with every record after it in the run into one path whose region is united,
  // which ends the walk. The first contribution replaces the region. kRegionBuilt when something
  // was united, else kRegionNone with the region freed; kRegionNone, nothing changed, without a
  // device context.
  uint8_t UpdateRegion(CDC* dc = GetDrawingDC());
  // The record's outline: a move to its first start, lines and cubic curves, closed when open.
  static void TraceOutline(TracedPath& path, const CDDrawRecord& record);

  uint8_t visible = 1;
  uint8_t layerKind = 0;
  CRegionNode* parent = nullptr;
  uint8_t enabled = 1;
  uint8_t regionState = 0;
  uint32_t flags = 0;
  CRgn region;                      // union of the node's outlines
  CRegionNode* children = nullptr;  // owned
  CRegionGroup* groups = nullptr;   // owned
  CRegionNode* prev = nullptr;      // the first node of a list holds the last one
  CRegionNode* next = nullptr;
};

// Layer flag bit that enables a node with children.
constexpr uint32_t kRegionEnableFlag = 0x10;

void DeleteRegionNodeList(CRegionNode* first);

CRegionGroup* CopyRegionGroup(const CRegionGroup* group);
// Copies groups and children; records of childless groups point at the copy.
CRegionNode* CopyRegionNode(const CRegionNode* node);
CRegionGroup* CopyRegionGroupList(const CRegionGroup* first);
CRegionNode* CopyRegionNodeList(const CRegionNode* first);

void UpdateRegionNodeList(CRegionNode* first, CDC* dc = GetDrawingDC());
// Sets parents, prev links and the records' owner nodes throughout; returns the last top node.
CRegionNode* RelinkRegionTree(CRegionNode* first);
// The childless group whose first record is the given one, depth first; null when none.
CRegionGroup* FindRegionGroup(CRegionNode* first, const CDDrawRecord* record);
