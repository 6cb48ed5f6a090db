#pragma once
// Clip paths from the text and closed outlines of a run of drawing records, kept as data in one
// list per program: each path one figure (alternate fill) of lines and cubic curves in integer
// coordinates, as a graphics path would receive them.
#include <vector>

#include "shapes/draw/draw_record.h"
#include "shapes/draw/traced_path.h"

class CRegionNode;

struct ClipPathSegment {
  enum Kind { kLine, kBezier };
  Kind kind = kLine;
  // kLine: start, end; kBezier: start, control 1, control 2, end.
  TracedPoint points[4];
  bool operator==(const ClipPathSegment&) const = default;
};

class CPathNode {
 public:
  std::vector<ClipPathSegment> segments;  // one figure, closed
  bool alternateFill = true;
  CPathNode* next = nullptr;
};

// From first to last inclusive along the next links (or to the end of the list when last is not
// on it): every text record and every closed record that has edges adds its edges to one figure,
// each straight edge as a line from its start to its anchor, each curve as a cubic curve through
// its cubic controls. When a figure was made it is appended to the list; clear empties the list
// first.
void BuildClipPath(const CDDrawRecord* first, const CDDrawRecord* last, bool clear);
// BuildClipPath on the run of the node's last group whose first record is a text record or a
// closed record; nothing when no group qualifies.
void BuildRegionClipPaths(const CRegionNode* node, bool clear);

// The list: emptied, appended to (taking ownership), its first node (null when empty). One list for
// the whole program, changed under a lock; a node handed out stays valid until the list is freed.
void FreePathList();
void AppendPath(CPathNode* node);
CPathNode* GetPathList();
