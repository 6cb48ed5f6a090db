// Drawing helpers over the editing context's current movie, with and without one.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "authoring/movie.h"
#include "authoring/project.h"
#include "menu/drawing/current_movie_ops.h"
#include "menu/tests/drawing_test_pictures.h"
#include "platform/ui/message_box.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/fpoint.h"
#include "shapes/model/shape.h"

namespace zentrix::drawing_test {
namespace {

// Makes the movie current for the test and leaves no current movie behind.
class CurrentMovie {
 public:
  // The constructor makes the movie current and the destructor clears it again, so a test that
  // ends, even early through a failed assertion, leaves no current movie for the next test. The
  // first test below asserts exactly that.
  explicit CurrentMovie(CMovie* movie) { TheProject().SetCurrentMovie(movie); }
  ~CurrentMovie() { TheProject().SetCurrentMovie(nullptr); }
};

TEST(DrawingCurrentMovie, WithoutACurrentMovieNothingIsAdded) {
  ASSERT_EQ(TheProject().GetCurrentMovie(), nullptr);
  // With no current movie, each add call returns -1.
  EXPECT_EQ(AddShapeToCurrentMovie(new CGShape), -1);  // deleted (the sanitizer build checks)
  EXPECT_EQ(AddImageToCurrentMovie(new CGImage), -1);
  EXPECT_EQ(AddTextToCurrentMovie(nullptr), -1);
  // The style lookups return 0 instead of an id when there is no movie.
  EXPECT_EQ(FindOrAddSolidFill(0xFF), 0);
  EXPECT_EQ(FindOrAddSolidLine(0xFF), 0);
  EXPECT_FALSE(ShapeHasBitmapFill(1, nullptr, nullptr, nullptr));
  const auto png = WriteEncodedPicture("plain.png", Gdiplus::ImageFormatPNG, 2, 2, 0xFF000000);
  zentrix::ui::ScriptedResponder boxes;
  EXPECT_EQ(CreateImageFromFile(CString(png.parent_path().string().c_str()), "plain.png"), -1);
  EXPECT_TRUE(boxes.Texts().empty());  // the image was made; there was only no movie to take it
}

TEST(DrawingCurrentMovie, DefinitionsAndStylesGoToTheCurrentMovie) {
  CMovie movie;
  CurrentMovie current(&movie);
  // In a fresh movie, shapes get ids counting up from 1 in the order they are added.
  EXPECT_EQ(AddShapeToCurrentMovie(new CGShape), 1);
  EXPECT_EQ(AddShapeToCurrentMovie(new CGShape), 2);
  const int32_t fill = FindOrAddSolidFill(0x00FF00);
  EXPECT_GT(fill, 1);
  // Asking again for the same colour finds the existing fill and returns its id; no duplicate is
  // added.
  EXPECT_EQ(FindOrAddSolidFill(0x00FF00), fill);
  // The stored colour keeps the given 0x00FF00 in its low bytes, with 0x64 in the top byte.
  EXPECT_EQ(movie.fillStyles.Find(fill)->colour, 0x6400FF00u);
  const int32_t line = FindOrAddSolidLine(0x0000FF);
  EXPECT_EQ(FindOrAddSolidLine(0x0000FF), line);
  EXPECT_EQ(movie.lineStyles.Find(line)->width, 1.0f);

  const auto png = WriteEncodedPicture("wide.png", Gdiplus::ImageFormatPNG, 6, 4, 0xFF336699);
  const CString folder(png.parent_path().string().c_str());
  const int32_t image = CreateImageFromFile(folder, "wide.png");
  ASSERT_GT(image, 0);
  EXPECT_EQ(movie.FindImage(image)->name, "wide.png");
  // A positive image id gives a clipped bitmap fill, and the negated id gives a tiled one. The
  // tiles checks below show the difference.
  const int32_t clipped = movie.fillStyles.AddBitmap(image);
  const int32_t tiled = movie.fillStyles.AddBitmap(-image);
  int w = 0;
  int h = 0;
  bool tiles = true;
  ASSERT_TRUE(ShapeHasBitmapFill(clipped, &w, &h, &tiles));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
  EXPECT_FALSE(tiles);
  ASSERT_TRUE(ShapeHasBitmapFill(tiled, &w, &h, &tiles));
  EXPECT_TRUE(tiles);
  EXPECT_FALSE(ShapeHasBitmapFill(fill, &w, &h, &tiles));
  // Even with a bitmap id that matches no image, the fill still counts as a bitmap fill, but its
  // reported width is 0.
  movie.fillStyles.Find(tiled)->bitmapId = INT32_MIN;  // no such image
  ASSERT_TRUE(ShapeHasBitmapFill(tiled, &w, &h, &tiles));
  EXPECT_EQ(w, 0);

  zentrix::ui::ScriptedResponder boxes;
  // A missing file shows exactly one message box with this fixed text and returns -1.
  EXPECT_EQ(CreateImageFromFile(folder, "missing.png"), -1);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Failed to create image!"}));
}

TEST(DrawingCurrentMovie, EllipsePointsRunClockwiseFromTheLeftEnd) {
  // The odd points are expected at the tan(pi/8) and sin(pi/4) multiples of the radii. The even
  // points are the axis ends and the 45 degree points.
  const double t = std::tan(std::numbers::pi / 8);
  const double s = std::sin(std::numbers::pi / 4);
  struct Case {
    double rx, ry, usedRy;
  };
  // The cases show that ry is replaced by rx when it is within 1 of it: 10.5 and 11 become 10,
  // while 11.5 is kept.
  for (const Case& c : {Case{40, 20, 20}, Case{10, 10.5, 10}, Case{10, 11, 10}, Case{10, 11.5, 11.5}}) {
    SCOPED_TRACE(c.ry);
    CFPoint points[16];
    EllipsePoints(100, 50, c.rx, c.ry, points);
    // The table starts at the left end (-rx, 0) and goes through the top (negative y) to the right
    // end, then back along the bottom.
    const double expected[16][2] = {
        {-c.rx, 0},     {-c.rx, -c.usedRy * t}, {-c.rx * s, -c.usedRy * s}, {-c.rx * t, -c.usedRy},
        {0, -c.usedRy}, {c.rx * t, -c.usedRy},  {c.rx * s, -c.usedRy * s},  {c.rx, -c.usedRy * t},
        {c.rx, 0},      {c.rx, c.usedRy * t},   {c.rx * s, c.usedRy * s},   {c.rx * t, c.usedRy},
        {0, c.usedRy},  {-c.rx * t, c.usedRy},  {-c.rx * s, c.usedRy * s},  {-c.rx, c.usedRy * t},
    };
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(points[i].x, 100 + expected[i][0], 1e-9) << i;
      EXPECT_NEAR(points[i].y, 50 + expected[i][1], 1e-9) << i;
    }
    // The even points lie on the ellipse.
    for (int i = 0; i < 16; i += 2) {
      // Each even point is scaled by rx and the used ry, so it should give a unit-circle point.
      const double dx = (points[i].x - 100) / c.rx;
      const double dy = (points[i].y - 50) / c.usedRy;
      EXPECT_NEAR(dx * dx + dy * dy, 1.0, 1e-9) << i;
    }
  }
}

}  // namespace
}  // namespace zentrix::drawing_test
