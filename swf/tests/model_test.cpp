// The movie description's records and helpers: bounds, copies, colours, comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/gdiplus/bitmap.h"
#include "swf/model/placement_compare.h"
#include "swf/tests/movie_fixtures.h"

namespace {

using namespace swf_test;

// The outline spans x 100 to 300 and y 50 to 200, and the expected box puts each edge one above
// those extremes, 101 to 301 and 51 to 201. A line style of width 20 then moves every edge out by
// the full 20, so 101 becomes 81 and 301 becomes 321.
TEST(Model, ComputeShapeBoundsGrowsByTheWidestLine) {
  CShape shape;
  shape.outline = {{100, 200, 0, kEdgeMoveTo}, {300, 50, 0, 0}};
  EXPECT_EQ(ComputeShapeBounds(shape), (Rect{101, 301, 51, 201}));
  shape.lineStyles.resize(1);
  shape.lineStyles[0].width = 20;
  EXPECT_EQ(ComputeShapeBounds(shape), (Rect{81, 321, 31, 221}));
}

// At its midpoint the quadratic curve's y is 0.25·0 + 0.5·400 + 0.25·0 = 200, well short of the
// control's 400. The range 190 to 201 lets the sampling miss the true peak by a little, but it
// must not reach the control point.
TEST(Model, ComputeShapeBoundsSamplesCurvesOutsideTheBox) {
  CShape shape;
  // A curve from (0,0) over control (100,400) to (200,0): the control lies outside, the curve
  // peaks at y = 200.
  shape.outline = {{0, 0, 0, kEdgeMoveTo}, {100, 400, 0, kEdgeCurveControl}, {200, 0, 0, 0}};
  Rect r = ComputeShapeBounds(shape);
  EXPECT_EQ(r.xmin, 1);
  EXPECT_EQ(r.xmax, 201);
  EXPECT_GE(r.ymax, 190);
  EXPECT_LE(r.ymax, 201);
}

// Assignment carries scaleX and translateY over, while b keeps its own rotationX of 7.
// Self-assignment must leave the terms as they were.
TEST(Model, MatrixCopiesOnlyTheAffineTerms) {
  Matrix a;
  a.scaleX = 2;
  a.translateY = 5;
  a.rotationX = 45;
  Matrix b;
  b.rotationX = 7;
  b = a;
  EXPECT_EQ(b.scaleX, 2);
  EXPECT_EQ(b.translateY, 5);
  EXPECT_EQ(b.rotationX, 7);
  b = b;
  EXPECT_EQ(b.scaleX, 2);
}

// In 0x80FF0000 the top byte becomes alpha 128 and the 0xFF byte becomes the blue channel. A
// clipped bitmap counts as a bitmap fill and a focal gradient does not.
TEST(Model, RgbaFromPackedAndBitmapFills) {
  RGBA c = RGBA::FromPacked(0x80FF0000u);
  EXPECT_EQ(c, RGBA(0, 0, 255, 128));
  FillStyle f;
  f.type = kFillClippedBitmap;
  EXPECT_TRUE(f.IsBitmapFill());
  f.type = kFillFocalRadialGradient;
  EXPECT_FALSE(f.IsBitmapFill());
}

// A record of a kind a movie owns that counts its own destruction.
int g_modelRecordsDestroyed = 0;
template <class Record>
struct DestroyCounted : Record {
  // Because of override, the base destructor is virtual, so deleting through a base pointer still
  // reaches this count.
  ~DestroyCounted() override { ++g_modelRecordsDestroyed; }
};

// The symbols, the scenes' layers with their frames and elements, the clips' kept frame tags and the
// reader's contexts all go with the movie, each once (the sanitizer build also sees leaks, double
// frees and what the records own: matrices, colour transforms, sounds, actions).
TEST(Model, DestroyingAMovieReleasesEverything) {
  // Deleting a movie that has neither properties nor scenes must not fail.
  delete new CMovie();  // no properties, no scenes
  g_modelRecordsDestroyed = 0;
  CMovie* movie = NewMovie();
  // Every element placed below refers to this symbol id r.
  const uint32_t r = movie->properties->AddSymbol(new DestroyCounted<CShape>());
  movie->properties->AddSymbol(new DestroyCounted<CShape>());
  int made = 2;
  // There are 2 scenes × 2 layers × 2 frames, each frame adding a frame and an element, which
  // gives 16. A frame tag context in each scene adds 2 and the two reader contexts add 2 more.
  // With the 2 shapes that makes 22.
  for (CMovieClip* clip : {AddScene(movie), AddScene(movie)}) {
    for (int l = 0; l < 2; ++l) {
      Layer* layer = AddLayer(clip, 3);
      for (uint32_t start : {1u, 3u}) {
        auto* frame = new DestroyCounted<Frame>();
        frame->start = start;
        layer->frames.push_back(frame);
        auto* element = new DestroyCounted<Element>();
        element->symbol = r;
        element->matrix = new Matrix();
        element->colorTransform = new ColorTransform();
        frame->elements.push_back(element);
        frame->sound = new SoundInfo();
        SetActions(frame, {0x00});
        made += 2;
      }
    }
    clip->frameTagContexts.push_back(new DestroyCounted<CFrameTagContext>());
    ++made;
  }
  movie->elementContexts.push_back(new DestroyCounted<CElementContext>());
  movie->frameContexts.push_back(new DestroyCounted<CFrameContext>());
  made += 2;
  // The weak pointer expires only when the movie, which takes ownership through release, lets go
  // of the last shared owner of the bitmap.
  auto picture = std::make_unique<CPicture>();
  picture->bitmap = std::make_shared<Gdiplus::Bitmap>(2, 2, Gdiplus::PixelFormat32bppARGB);
  const std::weak_ptr<Gdiplus::Bitmap> bitmap = picture->bitmap;
  movie->properties->AddSymbol(picture.release());
  // Nothing may be destroyed before the movie itself is deleted.
  ASSERT_EQ(g_modelRecordsDestroyed, 0);
  delete movie;
  EXPECT_EQ(g_modelRecordsDestroyed, made);
  EXPECT_TRUE(bitmap.expired());
}

TEST(PlacementCompare, ChangeTestsTable) {
  Matrix identity, moved;
  moved.translateX = 1;
  Matrix decomposedOnly;
  decomposedOnly.rotationX = 30;
  // Two nulls count as unchanged, and a null against any matrix counts as changed. A difference in
  // rotationX alone is not a change; a moved translation is. A nonzero add term in either
  // direction changes a colour transform.
  EXPECT_FALSE(MatrixChanged(nullptr, nullptr));
  EXPECT_TRUE(MatrixChanged(nullptr, &identity));
  EXPECT_TRUE(MatrixChanged(&identity, nullptr));
  EXPECT_FALSE(MatrixChanged(&identity, &decomposedOnly));
  EXPECT_TRUE(MatrixChanged(&identity, &moved));
  ColorTransform a, b;
  b.greenAdd = 1;
  EXPECT_TRUE(ColorTransformChanged(&a, &b));
  b = ColorTransform();
  b.blueAdd = -1;
  EXPECT_TRUE(ColorTransformChanged(&a, &b));
  EXPECT_FALSE(ColorTransformChanged(&a, &a));
}

TEST(PlacementCompare, DecomposeTable) {
  struct Case {
    float scaleX, skew0, skew1, scaleY;
    float rotX, rotY, sx, sy;
  } cases[] = {
      {1, 0, 0, 1, 0, 0, 1, 1},
      {0, 0, 0, 1, -90, 0, 0, 1},
      {-1, 0, 0, 1, 180, 0, 1, 1},
  };
  // A scaleX of 0 decomposes to a rotation of -90 with scales 0 and 1. A flip by scaleX -1 comes
  // out as a half turn of 180 with both scales 1.
  for (const auto& c : cases) {
    Matrix m;
    m.scaleX = c.scaleX;
    m.rotateSkew0 = c.skew0;
    m.rotateSkew1 = c.skew1;
    m.scaleY = c.scaleY;
    DecomposeMatrix(m);
    EXPECT_NEAR(m.rotationX, c.rotX, 1e-3);
    EXPECT_NEAR(m.rotationY, c.rotY, 1e-3);
    EXPECT_NEAR(m.scaleFactorX, c.sx, 1e-6);
    EXPECT_NEAR(m.scaleFactorY, c.sy, 1e-6);
  }
}

TEST(PlacementCompare, TranslationStepTolerance) {
  auto at = [](float x) {
    Matrix m;
    m.translateX = x;
    return m;
  };
  struct Case {
    float a, b, c;
    bool continues;
  } cases[] = {
      {0, 20, 59, true},      // step 20: irregularity 19 passes
      {0, 20, 60, false},     // irregularity 20 fails
      {0, 21, 42, true},      // step 21: relative rule
      {0, 21, 43, false},     // 1/21 is above 2 %
      {0, -100, -219, true},  // negative steps take the absolute rule
      {0, -100, -220, false},
  };
  // Each case predicts c as b + (b − a). For 0 and 20 that is 40, so 59 is 19 off and passes,
  // while 60 is 20 off and fails.
  for (const auto& c : cases)
    EXPECT_EQ(MatrixStepContinues(at(c.a), at(c.b), at(c.c), 1), c.continues)
        << c.a << " " << c.b << " " << c.c;
}

TEST(PlacementCompare, LinearTweenOfAlpha) {
  auto frameWith = [](uint32_t start, float alphaAdd) {
    auto* f = new Frame();
    f->start = start;
    auto* e = new Element();
    e->colorTransform = new ColorTransform();
    e->colorTransform->alphaAdd = alphaAdd;
    f->elements.push_back(e);
    return std::unique_ptr<Frame>(f);
  };
  auto first = frameWith(1, 0);
  auto last = frameWith(2, 10);
  auto ok = frameWith(3, 21.00001f);
  auto bad = frameWith(3, 21.1f);
  // Alpha adds of 0 and 10 predict 20 at frame 3. 21.00001 is 1.00001 off and still passes; 21.1
  // fails.
  EXPECT_TRUE(IsLinearTween(*first, *last, *ok->elements[0]));
  EXPECT_FALSE(IsLinearTween(*first, *last, *bad->elements[0]));
}

}  // namespace

namespace {

using namespace swf_test;

std::unique_ptr<Frame> FrameWith(uint32_t start, const Matrix* m, const ColorTransform* cx) {
  auto frame = std::make_unique<Frame>();
  frame->start = start;
  auto* e = new Element();
  // Copies are made so that each frame's element holds its own matrix and transform. A null
  // argument leaves that pointer unset.
  if (m) e->matrix = new Matrix(*m);
  if (cx) e->colorTransform = new ColorTransform(*cx);
  frame->elements.push_back(e);
  return frame;
}

Matrix Rotation(double degrees) {
  Matrix m;
  const double r = degrees * 3.141592653589793 / 180;
  m.scaleX = static_cast<float>(std::cos(r));
  m.rotateSkew0 = static_cast<float>(std::sin(r));
  m.rotateSkew1 = static_cast<float>(-std::sin(r));
  m.scaleY = static_cast<float>(std::cos(r));
  return m;
}

TEST(PlacementCompare, RotationCrossingHalfTurnStartsANewKey) {
  // 150, 170, then 190 degrees: the decomposed angle jumps from 170 to -170.
  Matrix a = Rotation(150), b = Rotation(170), crossing = Rotation(190);
  // The step from 150 to 170 predicts 190, but 190 decomposes to -170, so the step breaks. From
  // 130 to 150 to 170 every angle stays below the half turn.
  EXPECT_FALSE(MatrixStepContinues(a, b, crossing, 1));
  Matrix c = Rotation(130), d = Rotation(150), e = Rotation(170);
  EXPECT_TRUE(MatrixStepContinues(c, d, e, 1));
}

TEST(PlacementCompare, MultiplierStepsAbsoluteAndRelativeRules) {
  struct Case {
    float step;      // per frame, first to last
    float nextStep;  // last to next
    bool continues;
  } cases[] = {
      {0.04f, 0.0436f, true},    // relative rule: 9 % off passes
      {0.04f, 0.0445f, false},   // 11 % off fails
      {0.039f, 0.0429f, true},   // absolute rule (9.98 after scaling): off by 0.0039 * 256 < 1.00001
      {0.039f, 0.0431f, false},  // off by 1.05 after scaling
  };
  for (const auto& c : cases) {
    ColorTransform a, b, n;
    a.alphaMult = 0.5f;
    // The multipliers run 0.5, then 0.5 + step, then that plus nextStep. For example, a step of
    // 0.04 gives 0.54 and then 0.5836 for the first case.
    b.alphaMult = 0.5f + c.step;
    n.alphaMult = b.alphaMult + c.nextStep;
    auto first = FrameWith(1, nullptr, &a), last = FrameWith(2, nullptr, &b),
         next = FrameWith(3, nullptr, &n);
    EXPECT_EQ(IsLinearTween(*first, *last, *next->elements[0]), c.continues) << c.step << " " << c.nextStep;
  }
}

}  // namespace
