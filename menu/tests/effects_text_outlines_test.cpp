// Text outlines offered to effect plug-ins: runs, and the drawing records their outline paths make.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "menu/effects/text_outlines.h"
#include "platform/gdi/dc.h"
#include "platform/testing/growth_check.h"
#include "shapes/draw/draw_record.h"

namespace {

// One-letter names for the point types. The close flag is ORed onto the last point of a figure, as
// in L | C.
constexpr uint8_t M = kOutlineMoveTo;
constexpr uint8_t L = kOutlineLineTo;
constexpr uint8_t Bz = kOutlineBezierTo;
constexpr uint8_t C = kOutlineCloseFigure;

// Builds a run with text "A" whose points and types are filled in step, one type per point.
TextOutlineRun OutlineRun(std::initializer_list<std::pair<CPoint, uint8_t>> path) {
  TextOutlineRun run;
  run.text = "A";
  for (const auto& [point, type] : path) {
    run.points.push_back(point);
    run.types.push_back(type);
  }
  return run;
}

// Collects the records by walking their next links from the head given.
std::vector<CDDrawRecord*> Records(CDDrawRecord* first) {
  std::vector<CDDrawRecord*> records;
  for (CDDrawRecord* r = first; r; r = r->next) records.push_back(r);
  return records;
}

std::vector<const CDEdgeRecord*> Edges(const CDDrawRecord& record) {
  std::vector<const CDEdgeRecord*> edges;
  for (const CDEdgeRecord* e = record.edges; e; e = e->next) edges.push_back(e);
  return edges;
}

// Checks whether an edge is straight and its start and anchor coordinates; Bezier control points
// are checked separately.
void ExpectEdge(const CDEdgeRecord& e, bool straight, double x0, double y0, double x1, double y1) {
  EXPECT_EQ(e.straight, straight ? 1 : 0);
  EXPECT_EQ(e.geometry.startX, x0);
  EXPECT_EQ(e.geometry.startY, y0);
  EXPECT_EQ(e.geometry.anchorX, x1);
  EXPECT_EQ(e.geometry.anchorY, y1);
}

TEST(EffectsTextOutlines, NewRunHoldsWeight700AndAZeroedFont) {
  const TextOutlineRun run;
  EXPECT_EQ(run.weight, 700);
  EXPECT_TRUE(run.text.IsEmpty());
  EXPECT_EQ(run.PointCount(), 0);
  const OutlineFontDescription zero;
  // The whole font struct, padding included, compares equal to a zero-initialised one.
  EXPECT_EQ(std::memcmp(&run.font, &zero, sizeof zero), 0);
  EXPECT_EQ(run.font.weight + run.font.height + run.font.faceName[0], 0);
}

TEST(EffectsTextOutlines, OneRecordPerFigureWithAnEdgePerSegment) {
  // Run 1: a triangle closed away from its start, then a figure with a Bezier closed on its start.
  // Run 2 has no points; run 3 an open figure.
  const std::vector<TextOutlineRun> runs = {
      OutlineRun({{{10, 10}, M},
                  {{40, 10}, L},
                  {{25, 40}, L | C},
                  {{50, 10}, M},
                  {{50, 30}, Bz},
                  {{70, 30}, Bz},
                  {{70, 10}, Bz},
                  {{50, 10}, L | C}}),
      OutlineRun({}),
      OutlineRun({{{0, 0}, M}, {{5, 5}, L}}),
  };
  CDDrawRecord* list = nullptr;
  ASSERT_TRUE(BuildTextOutlineRecords(runs, &list));
  const std::vector<CDDrawRecord*> records = Records(list);
  // The empty second run makes no record. The three records are the triangle, the arch and run 3's
  // open figure.
  ASSERT_EQ(records.size(), 3u);
  for (const CDDrawRecord* r : records) {
    EXPECT_EQ(r->type, kDrawShapePath);
    EXPECT_EQ(r->fill.type, kFillSolid);
    // Every record gets the same solid fill, and its line has the same colour.
    EXPECT_EQ(r->fill.colour, 0x64FF0000u);
    EXPECT_EQ(r->line.colour, 0x64FF0000u);
  }

  CDDrawRecord& triangle = *records[0];
  EXPECT_EQ(triangle.geometry.startX, 10);
  EXPECT_EQ(triangle.geometry.startY, 10);
  EXPECT_EQ(triangle.closed, 1);
  const auto t = Edges(triangle);
  ASSERT_EQ(t.size(), 3u);  // two lines and the closing line back to the start
  ExpectEdge(*t[0], true, 10, 10, 40, 10);
  ExpectEdge(*t[1], true, 40, 10, 25, 40);
  // The triangle's last point, (25,40), is not its start, so a straight edge back to (10,10)
  // closes it.
  ExpectEdge(*t[2], true, 25, 40, 10, 10);

  CDDrawRecord& arch = *records[1];
  EXPECT_EQ(arch.geometry.startX, 50);
  EXPECT_EQ(arch.closed, 1);
  const auto a = Edges(arch);
  ASSERT_EQ(a.size(), 2u);  // closed on its start: no closing edge
  // The three Bezier points make one cubic edge. The first two, (50,30) and (70,30), are its
  // control points and the third, (70,10), is its anchor.
  ExpectEdge(*a[0], false, 50, 10, 70, 10);
  EXPECT_EQ(a[0]->geometry.cubic1X, 50);
  EXPECT_EQ(a[0]->geometry.cubic1Y, 30);
  EXPECT_EQ(a[0]->geometry.cubic2X, 70);
  EXPECT_EQ(a[0]->geometry.cubic2Y, 30);
  ExpectEdge(*a[1], true, 70, 10, 50, 10);

  const CDDrawRecord& open = *records[2];
  // An open figure gets no closing edge, only its one line.
  EXPECT_EQ(open.closed, 0);
  ASSERT_EQ(Edges(open).size(), 1u);
  ExpectEdge(*Edges(open)[0], true, 0, 0, 5, 5);

  // The records fill what their outlines enclose.
  CDC dc(100, 60);
  triangle.BuildRegion(&dc);
  arch.BuildRegion(&dc);
  EXPECT_EQ(triangle.regionValid, 1);
  EXPECT_TRUE(triangle.region.PtInRegion(25, 20));
  // (12,35) lies outside the triangle. Its left side from (10,10) to (25,40) crosses y = 35 at x =
  // 22.5.
  EXPECT_FALSE(triangle.region.PtInRegion(12, 35));
  EXPECT_EQ(arch.regionValid, 1);
  EXPECT_TRUE(arch.region.PtInRegion(60, 20));
  // The arch's curve reaches only y = 25, with the controls at y = 30, so (60,35) lies below the
  // filled area.
  EXPECT_FALSE(arch.region.PtInRegion(60, 35));
  DeleteDrawRecordList(list);
}

TEST(EffectsTextOutlines, RecordsAreAppendedAfterTheListsOwn) {
  auto* existing = new CDDrawRecord;
  CDDrawRecord* list = existing;
  ASSERT_TRUE(BuildTextOutlineRecords({OutlineRun({{{0, 0}, M}, {{9, 0}, L}, {{0, 9}, L | C}})}, &list));
  // The head of a list that is not empty stays where it is; new records go after its last record.
  EXPECT_EQ(list, existing);
  ASSERT_NE(existing->next, nullptr);
  EXPECT_EQ(existing->next->closed, 1);
  EXPECT_EQ(existing->next->next, nullptr);
  // An empty set of runs succeeds and adds nothing.
  EXPECT_TRUE(BuildTextOutlineRecords({}, &list));
  EXPECT_EQ(Records(list).size(), 2u);
  DeleteDrawRecordList(list);
}

TEST(EffectsTextOutlines, MalformedPathsAreToldAndAppendNothing) {
  const TextOutlineRun good = OutlineRun({{{0, 0}, M}, {{9, 0}, L}, {{0, 9}, L | C}});
  TextOutlineRun counts = good;
  // One type fewer than points; the fault names no point (-1).
  counts.types.pop_back();
  struct Case {
    const char* name;
    TextOutlineRun run;
    int point;
  };
  const Case cases[] = {
      {"counts differ", counts, -1},
      {"a line before any move", OutlineRun({{{0, 0}, L}, {{5, 5}, L}}), 0},
      {"a line after a closed figure", OutlineRun({{{0, 0}, M}, {{5, 0}, L | C}, {{5, 5}, L}}), 2},
      {"a Bezier of two points", OutlineRun({{{0, 0}, M}, {{1, 1}, Bz}, {{2, 2}, Bz}}), 1},
      {"a Bezier cut by a line", OutlineRun({{{0, 0}, M}, {{1, 1}, Bz}, {{2, 2}, L}, {{3, 3}, Bz}}), 1},
      {"an unknown type", OutlineRun({{{0, 0}, M}, {{1, 1}, 8}}), 1},
      {"a type of zero", OutlineRun({{{0, 0}, 0}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* existing = new CDDrawRecord;
    CDDrawRecord* list = existing;
    OutlineFault fault;
    // The first run is good: its records are not kept either.
    EXPECT_FALSE(BuildTextOutlineRecords({good, c.run}, &list, &fault));
    EXPECT_EQ(list, existing);
    EXPECT_EQ(existing->next, nullptr);
    // Runs are counted from 0, so the bad run is 1, after the good run 0.
    EXPECT_EQ(fault.run, 1);
    EXPECT_EQ(fault.point, c.point);
    EXPECT_STRNE(fault.reason, "");
    DeleteDrawRecordList(list);
  }
  // With no list pointer to write to, the call fails.
  EXPECT_FALSE(BuildTextOutlineRecords({good}, nullptr));
}

TEST(EffectsTextOutlines, GrowsInAStraightLine) {
  // One figure of n lines, and n closed figures of a line and a Bezier each.
  auto convert = [](const TextOutlineRun& run) {
    CDDrawRecord* list = nullptr;
    ASSERT_TRUE(BuildTextOutlineRecords({run}, &list));
    DeleteDrawRecordList(list);
  };
  const testing::GrowthCase cases[] = {
      {"text outline: one figure of n lines", 5000, [](std::size_t n) { return std::string(n, 'x'); },
       [&](const std::string& input) {
         TextOutlineRun run;
         run.points.push_back({0, 0});
         run.types.push_back(M);
         for (std::size_t i = 1; i <= input.size(); ++i) {
           // Points are laid out in rows of 640, so the coordinates stay small while n grows.
           run.points.push_back({static_cast<LONG>(i % 640), static_cast<LONG>(i / 640)});
           run.types.push_back(L);
         }
         // The last line closes the single figure.
         run.types.back() |= C;
         convert(run);
       }},
      {"text outline: n figures", 1000, [](std::size_t n) { return std::string(n, 'x'); },
       [&](const std::string& input) {
         TextOutlineRun run;
         for (std::size_t i = 0; i < input.size(); ++i) {
           // Figures stand 10 apart in x and start over every 100 figures.
           const LONG x = static_cast<LONG>(i % 100) * 10;
           for (const auto& [point, type] : std::initializer_list<std::pair<CPoint, uint8_t>>{
                    {{x, 0}, M}, {{x + 8, 0}, L}, {{x + 8, 8}, Bz}, {{x, 8}, Bz}, {{x, 0}, Bz | C}}) {
             run.points.push_back(point);
             run.types.push_back(type);
           }
         }
         convert(run);
       }},
  };
  // Each case is run at growing n, where n is the length of the input string.
  for (const auto& c : cases) testing::ExpectLinearGrowth(c);
}

}  // namespace
