/*
 * Builds clip figures from runs of drawing records and keeps them in one program-wide list guarded
 * by a mutex. BuildClipPath gathers the edges of every clipping record of a run into a single node
 * and hands it to AppendPath, which takes ownership. BuildRegionClipPaths first picks the run from
 * a region node's groups. FreePathList deletes every node, so pointers from GetPathList must not
 * outlive it.
 */
#include "shapes/region/clip_paths.h"

#include <memory>
#include <mutex>

#include "shapes/geometry/screen_int.h"
#include "shapes/region/region_tree.h"

namespace {

struct PathList {
  std::mutex mutex;
  CPathNode* first = nullptr;
  CPathNode* last = nullptr;
};

PathList& ThePathList() {
  // A function-local static: it is built on first use, with thread-safe initialisation.
  static PathList list;
  return list;
}

// The tests expect ScreenInt to truncate toward zero: (10.7, -0.9) becomes (10, 0).
TracedPoint At(double x, double y) {
  return {ScreenInt(x), ScreenInt(y)};
}

bool Clips(const CDDrawRecord& record) {
  // A record without edges never clips, even when it is closed or text.
  return record.edges != nullptr && (record.type == kDrawTextGlyphs || record.closed == 1);
}

void AddEdges(CPathNode& path, const CDDrawRecord& record) {
  for (const CDEdgeRecord* e = record.edges; e; e = e->next) {
    const DrawEdgeGeometry& g = e->geometry;
    ClipPathSegment segment;
    if (e->straight != 0) {
      segment.kind = ClipPathSegment::kLine;
      segment.points[0] = At(g.startX, g.startY);
      segment.points[1] = At(g.anchorX, g.anchorY);
    } else {
      segment.kind = ClipPathSegment::kBezier;
      segment.points[0] = At(g.startX, g.startY);
      segment.points[1] = At(g.cubic1X, g.cubic1Y);
      segment.points[2] = At(g.cubic2X, g.cubic2Y);
      segment.points[3] = At(g.anchorX, g.anchorY);
    }
    path.segments.push_back(segment);
  }
}

}  // namespace

void FreePathList() {
  PathList& list = ThePathList();
  std::lock_guard lock(list.mutex);
  for (CPathNode* node = list.first; node;) {
    CPathNode* next = node->next;
    delete node;
    node = next;
  }
  list.first = list.last = nullptr;
}

// Clearing next keeps a node with a stale link from splicing other nodes into the list.
void AppendPath(CPathNode* node) {
  if (!node) return;
  node->next = nullptr;
  PathList& list = ThePathList();
  std::lock_guard lock(list.mutex);
  if (list.last) {
    list.last->next = node;
  } else {
    list.first = node;
  }
  list.last = node;
}

CPathNode* GetPathList() {
  PathList& list = ThePathList();
  std::lock_guard lock(list.mutex);
  return list.first;
}

void BuildClipPath(const CDDrawRecord* first, const CDDrawRecord* last, bool clear) {
  if (clear) FreePathList();
  // It is created only at the first clipping record, so a run with nothing to clip appends
  // nothing. The unique_ptr frees a partial figure if building throws.
  std::unique_ptr<CPathNode> path;
  for (const CDDrawRecord* record = first; record; record = record->next) {
    if (Clips(*record)) {
      if (!path) path = std::make_unique<CPathNode>();
      AddEdges(*path, *record);
    }
    // Tested after the record is handled, so last is included. A last that is never reached runs
    // the walk to the chain's end.
    if (record == last) break;
  }
  if (path) AppendPath(path.release());
}

void BuildRegionClipPaths(const CRegionNode* node, bool clear) {
  if (!node) return;
  const CRegionGroup* chosen = nullptr;
  // Each match overwrites chosen, so the last qualifying group wins. Only a group's first record
  // is tested.
  for (const CRegionGroup* group = node->groups; group; group = group->next)
    if (group->first && (group->first->type == kDrawTextGlyphs || group->first->closed == 1)) chosen = group;
  if (chosen) BuildClipPath(chosen->first, chosen->last, clear);
}
