// Glyph outlines through FreeType: faces by family and style, synthetic bold and italic, the
// default-font fallback, metrics in the 1024 em, and the outline callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/fonts/font_face.h"
#include "swf/fonts/ft_library.h"
#include "swf/fonts/system_font_list.h"

namespace {

using SWFMovieData::EdgePoint;

// Starts at the opposite extremes, so the first point sets all four sides. An empty point list
// leaves min above max.
struct Box {
  int32_t xmin = INT32_MAX, xmax = INT32_MIN, ymin = INT32_MAX, ymax = INT32_MIN;
};

Box BoundsOf(const std::vector<EdgePoint>& points) {
  Box box;
  for (const EdgePoint& p : points) {
    box.xmin = std::min(box.xmin, p.x);
    box.xmax = std::max(box.xmax, p.x);
    box.ymin = std::min(box.ymin, p.y);
    box.ymax = std::max(box.ymax, p.y);
  }
  return box;
}

struct Glyph {
  std::vector<EdgePoint> points;
  double advance = 0;
};

// Open may clear the request bits of styles the opened file already has. What remains is passed to
// GetGlyphOutline, so only that much is synthesised.
Glyph Outline(const char* family, uint8_t style, uint16_t code) {
  FontFace face;
  // A copy, because Open rewrites the request it is given.
  uint8_t request = style;
  EXPECT_EQ(face.Open(family, request), 1) << family;
  Glyph glyph;
  OutlineBuilder builder(glyph.points);
  glyph.advance = face.GetGlyphOutline(builder, &code, request);
  return glyph;
}

// Points match only with the same count and the same x, y, flags and style change, in the same
// order.
bool SamePoints(const std::vector<EdgePoint>& a, const std::vector<EdgePoint>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const EdgePoint& p, const EdgePoint& q) {
           return p.x == q.x && p.y == q.y && p.flags == q.flags && p.styleChange == q.styleChange;
         });
}

TEST(FontFace, OpensTheFileOfTheRequestedStyleAndClearsTheRequest) {
  struct Case {
    uint8_t style;
    uint8_t ownStyle;
  };
  // Each style from 0 to 3 has its own DejaVu Sans file, so Open picks that file and clears the
  // whole request.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    FontFace face;
    uint8_t request = c.style;
    ASSERT_EQ(face.Open("DejaVu Sans", request), 1);
    EXPECT_EQ(request, 0) << "nothing left to synthesise";
    EXPECT_EQ(face.OwnStyle(), c.ownStyle);
    EXPECT_EQ(face.Family(), "DejaVu Sans");
  }
  // A family with only a regular file keeps the request: bold and italic are synthesised.
  FontFace math;
  // Bold and italic together; this family has only a regular file, so nothing can be cleared.
  uint8_t request = 3;
  ASSERT_EQ(math.Open("DejaVu Math TeX Gyre", request), 1);
  EXPECT_EQ(request, 3);
  EXPECT_EQ(math.OwnStyle(), 0);
}

TEST(FontFace, MetricsAreScaledToTheEmOfAscentPlusDescent) {
  FontFace face;
  uint8_t request = 0;
  ASSERT_EQ(face.Open("DejaVu Sans", request), 1);
  // 1901 / (1901 + 483) * 1024, 483 / 2384 * 1024, 336 / 2384 * 1024, truncated.
  EXPECT_EQ(face.Ascent(), 816);
  EXPECT_EQ(face.Descent(), 207);
  EXPECT_EQ(face.Leading(), 144);
}

// An entry whose only file path does not exist: LoadFace returns 0 and leaves the face closed.
TEST(FontFace, UnknownFamilyOrUnreadableFileFailsToOpen) {
  FontFamilyEntry missing;
  missing.name = "Missing";
  missing.ascent = 800;
  missing.descent = 200;
  missing.files.emplace_back("/no/such/dir/missing.ttf", 0, 0);
  FontFace face;
  EXPECT_EQ(face.LoadFace(missing, 0), 0);
  EXPECT_FALSE(face.IsOpen());

  const std::filesystem::path junk = zentrix::testing::OutputDir() / "junk.ttf";
  std::ofstream(junk) << "this is not a font";
  FontFamilyEntry broken = missing;
  broken.files[0].path = junk.string();
  // A face index of -1 asks LoadFace to find the index in a file that is not a font, which fails.
  broken.files[0].faceIndex = -1;
  EXPECT_EQ(face.LoadFace(broken, 0), 0);
  EXPECT_EQ(face.LoadFace(broken, 7), 0);  // no such file entry

  // With no face open, GetGlyphOutline returns 0 and adds no points.
  uint16_t code = 'A';
  std::vector<EdgePoint> points;
  OutlineBuilder builder(points);
  EXPECT_EQ(face.GetGlyphOutline(builder, &code, 0), 0);
  EXPECT_TRUE(points.empty());
}

TEST(FontFace, ZeroMetricsFamilyTakesTheFaceMetricsInstead) {
  const FontFamilyEntry* dejavu = CSystemFontList::GetInstance()->FindExactFamily("DejaVu Sans");
  ASSERT_NE(dejavu, nullptr);
  // The entry sets no ascent or descent, so the metrics must come from the opened face; 1024
  // bounds their sum.
  FontFamilyEntry zero;
  zero.name = "DejaVu Sans";
  zero.files.push_back(dejavu->files[0]);
  ASSERT_EQ(zero.files[0].style, 0);
  FontFace face;
  ASSERT_EQ(face.LoadFace(zero, 0), 1);
  EXPECT_GT(face.Ascent(), 0);
  EXPECT_GT(face.Descent(), 0);
  EXPECT_LE(face.Ascent() + face.Descent(), 1024);
}

// A copy, so the shared list's entry keeps its index. -1 marks the index as unknown, and LoadFace
// writes the index it finds back into the entry.
TEST(FontFace, UnresolvedFaceIndexIsFoundByFamilyNameAndStored) {
  const FontFamilyEntry* dejavu = CSystemFontList::GetInstance()->FindExactFamily("DejaVu Sans Condensed");
  ASSERT_NE(dejavu, nullptr);
  FontFamilyEntry copy = *dejavu;
  copy.files[0].faceIndex = -1;
  FontFace face;
  ASSERT_EQ(face.LoadFace(copy, 0), 1);
  // FreeType calls the face "DejaVu Sans"; the Windows family name is found in the name table.
  EXPECT_EQ(copy.files[0].faceIndex.load(), 0);
}

TEST(FontFace, SameFamilyTwiceSharesOneFreeTypeFace) {
  FontFace a, b;
  uint8_t s1 = 0, s2 = 0;
  ASSERT_EQ(a.Open("Liberation Serif", s1), 1);
  // The cache count is taken after the first open, so the second open of the same family must add
  // nothing to it.
  const std::size_t cached = CFTLibrary::GetInstance()->CachedFaceCount();
  ASSERT_EQ(b.Open("Liberation Serif", s2), 1);
  EXPECT_EQ(a.Face(), b.Face());
  EXPECT_EQ(CFTLibrary::GetInstance()->CachedFaceCount(), cached);
}

TEST(FontFace, OutlinePointsAreMovesLinesAndCurvesInTheEm) {
  const Glyph a = Outline("DejaVu Sans", 0, 'a');
  ASSERT_FALSE(a.points.empty());
  EXPECT_EQ(a.points.front().flags, kOutlineMoveTo);
  // Every point is a move, a line end or a curve control, and a control is always followed by the
  // end of its curve.
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const EdgePoint& p = a.points[i];
    ASSERT_TRUE(p.flags == kOutlineMoveTo || p.flags == kOutlineLineEnd || p.flags == kOutlineCurveControl);
    EXPECT_EQ(p.styleChange, 0);
    if (p.flags == kOutlineCurveControl) {
      ASSERT_LT(i + 1, a.points.size());
      EXPECT_EQ(a.points[i + 1].flags, kOutlineLineEnd);
    }
  }
  // DejaVu Sans 'a': advance 1255 of 2048 units; the glyph sits above the baseline (y down).
  EXPECT_EQ(a.advance, 1255 * 1024 / 2048);
  const Box box = BoundsOf(a.points);
  // y grows downward, so ymin below -500 puts the top of the glyph more than 500 em units above
  // the baseline, and ymax above -40 puts its bottom near the baseline.
  EXPECT_LT(box.ymin, -500);
  EXPECT_GT(box.ymax, -40);
  EXPECT_GE(box.xmin, 0);
  EXPECT_LT(box.xmax, 700);
}

TEST(FontFace, SpaceHasNoPointsButItsAdvance) {
  const Glyph space = Outline("DejaVu Sans", 0, ' ');
  EXPECT_TRUE(space.points.empty());
  // 651 * 1024 / 2048 is 325 in integer arithmetic (325.5 truncated).
  EXPECT_EQ(space.advance, 651 * 1024 / 2048);
}

TEST(FontFace, BoldIsSynthesisedOnlyWhenTheFamilyHasNoBoldFile) {
  const Glyph regular = Outline("DejaVu Math TeX Gyre", 0, 'H');
  const Glyph bold = Outline("DejaVu Math TeX Gyre", 1, 'H');
  const Box r = BoundsOf(regular.points), b = BoundsOf(bold.points);
  // Emboldening by units/56 font units grows the outline on every side.
  EXPECT_GT(b.xmax - b.xmin, r.xmax - r.xmin);
  EXPECT_GT(b.ymax - b.ymin, r.ymax - r.ymin);
  // Synthesised bold widens the outline but leaves the advance as it was.
  EXPECT_EQ(bold.advance, regular.advance);

  // DejaVu Sans has a bold file: its outline is used as it is, nothing is added.
  const FontFamilyEntry* dejavu = CSystemFontList::GetInstance()->FindExactFamily("DejaVu Sans");
  const FontFileEntry& boldEntry = dejavu->files[1];  // files run regular, bold, italic, bold italic
  ASSERT_EQ(boldEntry.style, 1);
  FontFace boldFile;
  // The bold file opened directly, at face index 0, and outlined with request 0, so nothing is
  // synthesised.
  ASSERT_EQ(boldFile.OpenFile(boldEntry.path, 0), 1);
  std::vector<EdgePoint> direct;
  OutlineBuilder builder(direct);
  uint16_t code = 'H';
  boldFile.GetGlyphOutline(builder, &code, 0);
  EXPECT_TRUE(SamePoints(direct, Outline("DejaVu Sans", 1, 'H').points));
}

TEST(FontFace, ItalicShearsRightAndKeepsTheHeight) {
  const Glyph upright = Outline("DejaVu Math TeX Gyre", 0, 'I');
  const Glyph italic = Outline("DejaVu Math TeX Gyre", 2, 'I');
  // Shearing moves points without adding any, so the counts must match point for point.
  ASSERT_EQ(upright.points.size(), italic.points.size());
  const Box u = BoundsOf(upright.points), i = BoundsOf(italic.points);
  // The shear leaves y unchanged, so the top and the bottom agree within one unit.
  EXPECT_NEAR(i.ymin, u.ymin, 1);
  EXPECT_NEAR(i.ymax, u.ymax, 1);
  // The top of the I moves right by about 0.3 of its height.
  EXPECT_GT(i.xmax - u.xmax, (u.ymax - u.ymin) / 4);
}

TEST(FontFace, MissingCharacterComesFromTheDefaultFont) {
  const uint16_t snowman = 0x2603;  // in DejaVu Sans, not in Liberation Sans
  FontFace liberation;
  uint8_t request = 0;
  ASSERT_EQ(liberation.Open("Liberation Sans", request), 1);
  // The opened face lacks the character, so the outline must come from elsewhere.
  ASSERT_FALSE(liberation.HasGlyph(snowman));
  const Glyph fromDefault = Outline("DejaVu Sans", 0, snowman);
  const Glyph fallback = Outline("Liberation Sans", 0, snowman);
  ASSERT_FALSE(fallback.points.empty());
  EXPECT_TRUE(SamePoints(fallback.points, fromDefault.points));
  EXPECT_EQ(fallback.advance, fromDefault.advance);

  // Bold still to be synthesised (a family without a bold file): the default font's bold file
  // serves the character, nothing is synthesised on top.
  FontFace math;
  uint8_t bold = 1;
  ASSERT_EQ(math.Open("DejaVu Math TeX Gyre", bold), 1);
  // The request stays 1 because the family has no bold file: bold is still to be synthesised.
  ASSERT_EQ(bold, 1);
  ASSERT_FALSE(math.HasGlyph(snowman));
  const Glyph boldFallback = Outline("DejaVu Math TeX Gyre", 1, snowman);
  // The fallback uses DejaVu Sans bold, which differs from the regular outline used for the
  // request 0 fallback above.
  EXPECT_TRUE(SamePoints(boldFallback.points, Outline("DejaVu Sans", 1, snowman).points));
  EXPECT_FALSE(SamePoints(boldFallback.points, fromDefault.points));

  // Missing everywhere: the requested face's own missing-glyph shape.
  const Glyph nowhere = Outline("Liberation Sans", 0, 0xE000);
  EXPECT_FALSE(nowhere.points.empty());
  EXPECT_GT(nowhere.advance, 0);
}

TEST(FontFace, CubicBecomesTwoQuadraticsMeetingAtTheControlMidpoint) {
  std::vector<EdgePoint> points;
  OutlineBuilder builder(points);
  // Scale 0.5 from font units to output units.
  OutlineContext context{&builder, 0.5};
  const FT_Vector c1{10, 20}, c2{31, 41}, end{50, 61};
  ASSERT_EQ(OutlineCubicTo(&c1, &c2, &end, &context), 0);
  ASSERT_EQ(points.size(), 4u);
  // m = (20, 30) in font units, then scaled by 0.5 and y negated.
  const int32_t expected[4][3] = {{5, -10, 4}, {10, -15, 0}, {15, -20, 4}, {25, -30, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(points[i].x, expected[i][0]) << i;
    EXPECT_EQ(points[i].y, expected[i][1]) << i;
    EXPECT_EQ(points[i].flags, expected[i][2]) << i;
  }
  const FT_Vector odd{-3, 7};
  ASSERT_EQ(OutlineMoveTo(&odd, &context), 0);
  // -3 * 0.5 = -1.5 becomes -1, and 7 * 0.5 = 3.5 becomes 3, then -3 once y is negated.
  EXPECT_EQ(points.back().x, -1);  // truncated toward zero
  EXPECT_EQ(points.back().y, -3);
}

TEST(FontFace, ConcurrentBuildsGetTheSameOutlines) {
  const char* families[] = {"DejaVu Sans", "Liberation Sans", "DejaVu Serif", "Liberation Mono"};
  std::vector<std::vector<Glyph>> expected(4);
  for (int f = 0; f < 4; ++f) {
    // The reference outlines are made on this thread before any other starts: bold for codes 0x21
    // to 0x7E, 94 glyphs per family.
    for (uint16_t code = 0x21; code < 0x7F; ++code) expected[f].push_back(Outline(families[f], 1, code));
  }
  // One counter per thread, so no two threads write the same element.
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // Eight threads, two per family, each outline every reference glyph three times and compare
    // both the points and the advance.
    threads.emplace_back([&, t] {
      const int f = t % 4;
      for (int round = 0; round < 3; ++round) {
        for (uint16_t code = 0x21; code < 0x7F; ++code) {
          const Glyph g = Outline(families[f], 1, code);
          const Glyph& e = expected[f][code - 0x21];
          if (!SamePoints(g.points, e.points) || g.advance != e.advance) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
