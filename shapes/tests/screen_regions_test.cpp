// Screen regions of drawing records and region nodes, built on a drawing surface, and the gizmo's
// fill hit test over them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"
#include "shapes/tests/draw_fixtures.h"

namespace {

CRect Box(const CRgn& region) {
  CRect box;
  region.GetRgnBox(&box);
  return box;
}

TEST(ScreenRegions, RecordRegionIsItsTracedOutline) {
  CDC dc(100, 100);
  std::unique_ptr<CDDrawRecord> square(SquareRecord(10, 10, 30, 30));
  square->BuildRegion(&dc);
  EXPECT_EQ(square->regionValid, 1);
  EXPECT_EQ(Box(square->region), CRect(10, 10, 30, 30));
  EXPECT_TRUE(square->region.PtInRegion(20, 20));
  EXPECT_FALSE(square->region.PtInRegion(35, 20));
  // The surface is left as it was: nothing drawn, the pen restored, no path left behind.
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));
  EXPECT_FALSE(dc.StrokePath());

  // Without a device context (the editor's screen) the region is freed and not rebuilt.
  square->BuildRegion(nullptr);
  EXPECT_EQ(square->regionValid, 0);
  EXPECT_TRUE(square->region.IsEmpty());
}

TEST(ScreenRegions, RecordRegionFollowsCurvesGroupsAndSkipsOpenOrUnfilledPaths) {
  CDC dc(100, 100);
  // A lens: a straight base from (0, 40) to (80, 40) and a curve back over the top to y = 10.
  std::unique_ptr<CDDrawRecord> lens(new CDDrawRecord);
  lens->fill.type = kFillSolid;
  lens->closed = 1;
  lens->AppendEdge(StraightEdge(0, 40, 80, 40));
  lens->AppendEdge(CubicEdge(80, 40, 80, 0, 0, 0, 0, 40));
  lens->BuildRegion(&dc);
  EXPECT_EQ(Box(lens->region), CRect(0, 10, 80, 40));
  EXPECT_TRUE(lens->region.PtInRegion(40, 12));
  EXPECT_FALSE(lens->region.PtInRegion(4, 12));

  // A ring: an outer and an inner square of one group make one figure with a hole.
  std::unique_ptr<CDDrawRecord> ring(SquareRecord(0, 0, 60, 60, 5));
  ring->next = SquareRecord(20, 20, 40, 40, 5);
  ring->BuildRegion(&dc);
  EXPECT_TRUE(ring->region.PtInRegion(10, 10));
  EXPECT_FALSE(ring->region.PtInRegion(30, 30));
  DeleteDrawRecordList(ring->next);
  ring->next = nullptr;

  struct Case {
    const char* name;
    uint8_t closed;
    int32_t fillType;
  };
  for (const Case& c : {Case{"open", 0, kFillSolid}, Case{"unfilled", 1, kFillNone}}) {
    std::unique_ptr<CDDrawRecord> record(SquareRecord(10, 10, 30, 30));
    record->closed = c.closed;
    record->fill.type = c.fillType;
    record->BuildRegion(&dc);
    EXPECT_EQ(record->regionValid, 0) << c.name;
    EXPECT_TRUE(record->region.IsEmpty()) << c.name;
  }
}

// Records of one run along next links, kept alive for a node's groups.
struct RecordRun {
  std::unique_ptr<CDDrawRecord, void (*)(CDDrawRecord*)> first{nullptr, DeleteDrawRecordList};
  CDDrawRecord* last = nullptr;
  void Add(CDDrawRecord* record) {
    if (last) {
      last->next = record;
    } else {
      first.reset(record);
    }
    last = record;
  }
};

// A square record with its region built, or (text) a glyph outline record without a region.
CDDrawRecord* Square(CDC& dc, int left, int top, char kind) {
  CDDrawRecord* record = SquareRecord(left, top, left + 10, top + 10);
  if (kind == 'r') record->BuildRegion(&dc);
  if (kind == 't') record->type = kDrawTextGlyphs;
  return record;
}

TEST(ScreenRegions, NodeRegionUnitesTheLastQualifyingGroup) {
  // Each group is a run of squares 10 pixels wide at x = 0, 20, 40, ... of row y: 'r' a record with
  // a region, 'n' one without, 't' a text record (traced with everything after it in its run).
  struct Case {
    const char* name;
    std::vector<std::string> groups;
    uint8_t state;
    std::string hits;  // for each square of each group in order: '1' in the node's region
  };
  const Case cases[] = {
      {"the last group with a region replaces what was there", {"r", "r"}, kRegionBuilt, "01"},
      {"a group whose first record has no region is passed over", {"r", "nr"}, kRegionBuilt, "100"},
      {"records with regions of one run unite", {"rnr"}, kRegionBuilt, "101"},
      {"a text record and the rest of its run are traced", {"rtnr"}, kRegionBuilt, "1111"},
      {"a text record first", {"tn", "n"}, kRegionBuilt, "110"},
      {"nothing qualifies: the region is freed", {"n", "nn"}, kRegionNone, "000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDC dc(200, 200);
    CRegionNode node;
    node.region.CreateRectRgn(150, 150, 160, 160);  // an old region
    std::vector<RecordRun> runs(c.groups.size());
    std::vector<CDDrawRecord*> squares;
    int x = 0;
    for (size_t g = 0; g < c.groups.size(); ++g) {
      for (char kind : c.groups[g]) {
        runs[g].Add(Square(dc, x, 10 + 20 * int(g), kind));
        squares.push_back(runs[g].last);
        x += 20;
      }
      auto* group = new CRegionGroup;
      group->first = runs[g].first.get();
      group->last = runs[g].last;
      node.AppendGroup(group);
    }
    EXPECT_EQ(node.UpdateRegion(&dc), c.state);
    std::string hits;
    for (const CDDrawRecord* r : squares) {
      const CDEdgeRecord* e = r->edges;
      hits += node.region.PtInRegion(int(e->geometry.startX) + 5, int(e->geometry.startY) + 5) ? '1' : '0';
    }
    EXPECT_EQ(hits, c.hits);
    EXPECT_FALSE(node.region.PtInRegion(155, 155));
  }
}

TEST(ScreenRegions, NodeUpdateBuildsRegionsOnTheSurfaceItIsGiven) {
  CDC dc(100, 100);
  RecordRun run;
  run.Add(Square(dc, 0, 0, 'r'));
  CRegionNode node;
  auto* group = new CRegionGroup;
  group->first = group->last = run.first.get();
  node.AppendGroup(group);
  node.AppendChild(new CRegionNode);  // only nodes with children build regions
  // Without a device context nothing is built and the old region stays.
  node.region.CreateRectRgn(50, 50, 60, 60);
  EXPECT_EQ(node.UpdateRegion(nullptr), kRegionNone);
  EXPECT_TRUE(node.region.PtInRegion(55, 55));
  UpdateRegionNodeList(&node, &dc);
  EXPECT_EQ(node.regionState, kRegionBuilt);
  EXPECT_TRUE(node.region.PtInRegion(5, 5));
  EXPECT_FALSE(node.region.PtInRegion(55, 55));
}

// A figure's region is built by its first record only: every ungrouped record, and the first
// record of each group, whatever kind of record came before it in that group; glyph records build
// none.
TEST(ScreenRegions, ApplyViewBuildsOneRegionPerFigure) {
  struct Part {
    int32_t group;
    bool glyphs;
    bool builds;
  } const parts[] = {
      {1, false, true}, {2, false, true},  {0, false, true},  {1, false, false}, {3, true, false},
      {0, false, true}, {3, false, false}, {2, false, false}, {4, false, true},  {4, false, false},
  };
  CDC dc(200, 40);
  CDDraw gizmo;
  CDDrawRecord** tail = &gizmo.records;
  double left = 0;
  for (const Part& part : parts) {
    *tail = SquareRecord(left, 10, left + 10, 20, part.group);
    if (part.glyphs) (*tail)->type = kDrawTextGlyphs;
    tail = &(*tail)->next;
    left += 15;
  }
  gizmo.CommitView(0, 0, 0, 0, 1);
  gizmo.ApplyView(0, 0, 0, 0, 1, 0, &dc);
  std::string built, expected;
  for (const CDDrawRecord* r = gizmo.records; r; r = r->next) built += r->regionValid ? 'r' : '-';
  for (const Part& part : parts) expected += part.builds ? 'r' : '-';
  EXPECT_EQ(built, expected);
}

TEST(ScreenRegions, GizmoFillHitAsksTheRegionForThePoint) {
  CDC dc(100, 100);
  CDDraw gizmo;
  gizmo.records = SquareRecord(10, 10, 30, 30);
  gizmo.CommitView(0, 0, 0, 0, 1);
  gizmo.ApplyView(0, 0, 0, 0, 1, 0, &dc);  // builds the record's region on the surface
  ASSERT_EQ(gizmo.records->regionValid, 1);
  const double xs[8] = {0, 100, 100, 0, 50, 100, 50, 0};
  const double ys[8] = {0, 0, 100, 100, 0, 50, 100, 50};
  std::copy(xs, xs + 8, gizmo.handleX);
  std::copy(ys, ys + 8, gizmo.handleY);
  int kind = 0, orientation = 0;
  EXPECT_TRUE(gizmo.HitTest(20, 20, kind, orientation, true, false));
  EXPECT_EQ(kind, 1);
  kind = 0;
  EXPECT_FALSE(gizmo.HitTest(60, 60, kind, orientation, true, false));
  EXPECT_EQ(kind, 0);
}

}  // namespace
