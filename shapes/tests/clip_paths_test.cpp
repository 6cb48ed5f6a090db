// Clip paths from the text and closed outlines of a run of drawing records, in the program's list.
#include <gtest/gtest.h>

#include <vector>

#include "shapes/region/clip_paths.h"
#include "shapes/region/region_tree.h"
#include "shapes/tests/draw_fixtures.h"

namespace {

// a: a closed path of a line and a curve; b: an open path; c: a text outline of one line;
// d: a closed record without edges. Chained a, b, c, d.
struct Records {
  CDDrawRecord a, b, c, d;
  Records() {
    a.closed = 1;
    a.AppendEdge(StraightEdge(0.9, -0.9, 10.7, 0));
    a.AppendEdge(CubicEdge(10.7, 0, 12.2, 5.5, 8.1, 9.9, 0.9, -0.9));
    b.AppendEdge(StraightEdge(50, 50, 60, 60));
    c.type = kDrawTextGlyphs;
    c.AppendEdge(StraightEdge(-3.7, 2, 4, 2));
    d.closed = 1;
    a.next = &b;
    b.next = &c;
    c.next = &d;
  }
};

using Seg = ClipPathSegment;
Seg L(int x0, int y0, int x1, int y1) {
  return {Seg::kLine, {{x0, y0}, {x1, y1}, {}, {}}};
}

std::vector<std::vector<Seg>> PathList() {
  std::vector<std::vector<Seg>> paths;
  for (const CPathNode* node = GetPathList(); node; node = node->next) {
    EXPECT_TRUE(node->alternateFill);
    paths.push_back(node->segments);
  }
  return paths;
}

TEST(ClipPaths, TextAndClosedRecordsOfARunMakeOneFigure) {
  FreePathList();
  Records r;
  BuildClipPath(&r.a, &r.d, true);
  const Seg curve{Seg::kBezier, {{10, 0}, {12, 5}, {8, 9}, {0, 0}}};  // truncated toward zero
  const std::vector<Seg> figure = {L(0, 0, 10, 0), curve, L(-3, 2, 4, 2)};
  EXPECT_EQ(PathList(), (std::vector<std::vector<Seg>>{figure}));

  // A run with nothing that clips adds no path; a later run is appended; clear starts again.
  BuildClipPath(&r.b, &r.b, false);
  EXPECT_EQ(PathList().size(), 1u);
  BuildClipPath(&r.c, &r.c, false);
  EXPECT_EQ(PathList(), (std::vector<std::vector<Seg>>{figure, {L(-3, 2, 4, 2)}}));
  BuildClipPath(&r.c, &r.c, true);
  EXPECT_EQ(PathList(), (std::vector<std::vector<Seg>>{{L(-3, 2, 4, 2)}}));

  // A last record not on the run: the run goes to the end of the list.
  CDDrawRecord elsewhere;
  BuildClipPath(&r.b, &elsewhere, true);
  EXPECT_EQ(PathList(), (std::vector<std::vector<Seg>>{{L(-3, 2, 4, 2)}}));
  BuildClipPath(nullptr, nullptr, true);
  EXPECT_EQ(GetPathList(), nullptr);
}

TEST(ClipPaths, ANodeClipsWithItsLastTextOrClosedGroup) {
  FreePathList();
  Records r;
  r.a.next = nullptr;
  r.b.next = nullptr;
  r.c.next = nullptr;
  auto group = [](CDDrawRecord* record) {
    auto* g = new CRegionGroup;
    g->first = g->last = record;
    return g;
  };
  CRegionNode node;
  node.AppendGroup(group(&r.a));
  node.AppendGroup(group(&r.c));
  node.AppendGroup(group(&r.b));  // open: passed over
  BuildRegionClipPaths(&node, true);
  EXPECT_EQ(PathList(), (std::vector<std::vector<Seg>>{{L(-3, 2, 4, 2)}}));

  CRegionNode open;
  open.AppendGroup(group(&r.b));
  BuildRegionClipPaths(&open, true);  // nothing qualifies: the list is left alone
  EXPECT_EQ(PathList().size(), 1u);
  BuildRegionClipPaths(nullptr, true);
  EXPECT_EQ(PathList().size(), 1u);
  FreePathList();
  EXPECT_EQ(GetPathList(), nullptr);
}

}  // namespace
