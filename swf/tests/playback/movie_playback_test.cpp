// Movies written by BuildSWF from libravlin.so, played in the player: what they trace and show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/flashplayer/playback/playback.h"
#include "swf/tests/avm1_fixture.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/playback/build_and_play.h"

namespace {

using namespace swf_test;
using zentrix::playback::Rgba;

// Stage colours the pixel probes compare against exactly, with no tolerance.
constexpr Rgba kMovieWhite{255, 255, 255, 255};
constexpr Rgba kMovieRed{255, 0, 0, 255};
constexpr Rgba kMovieGreen{0, 255, 0, 255};
constexpr Rgba kMovieBlue{0, 0, 255, 255};

// A 200 x 150 pixel white stage at 12 frames per second.
CMovie* Stage(bool compressed) {
  // Px turns pixels into twips: 200 x 150 pixels is 4000 x 3000 twips. 0xFFFFFF gives a white
  // stage.
  return NewMovie(Px(200), Px(150), 0xFFFFFF, compressed);
}

// True when the line was traced at any position, however many other lines came around it.
bool Traced(const zentrix::playback::PlaybackResult& r, const std::string& line) {
  return std::find(r.traces.begin(), r.traces.end(), line) != r.traces.end();
}

// Nested clips with their own frame scripts, in both file forms.
TEST(MoviePlayback, NestedClipsTraceAndDraw) {
  // Each test runs once uncompressed (FWS) and once compressed (CWS). SCOPED_TRACE names the form
  // in any failure.
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "CWS" : "FWS");
    std::unique_ptr<CMovie> movie(Stage(compressed));
    // AddRect colours carry red in the low byte, as the pixel checks show: 0xFF0000FF is red,
    // 0xFFFF0000 is blue and 0xFF00FF00 is green.
    uint32_t red = AddRect(movie.get(), 0, 0, Px(40), Px(40), 0xFF0000FF);
    uint32_t innerNumber = 0, outerNumber = 0;
    CMovieClip* inner = AddClip(movie.get(), &innerNumber);
    Frame* innerFrame = AddFrame(AddLayer(inner, 1), 1);
    Place(innerFrame, red);
    SetActions(innerFrame, Avm1().Trace("inner").Stop().Bytes());
    CMovieClip* outer = AddClip(movie.get(), &outerNumber);
    Place(AddFrame(AddLayer(outer, 1), 1), innerNumber, Px(20), Px(20), "in");
    Frame* root = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
    // Outer sits at (20, 20) on the stage and inner at (20, 20) in outer, so the red square covers
    // pixels 40 to 80. That puts (60, 60) in red and (85, 60) and (10, 10) in white.
    Place(root, outerNumber, Px(20), Px(20), "out");
    // GetVariable on "out.in" yields the nested clip, and TraceTop prints its full path,
    // "_level0.out.in".
    SetActions(root, Avm1().Trace("root").PushString("out.in").GetVariable().TraceTop().Stop().Bytes());

    auto result = BuildAndPlay(movie.get(), compressed ? "nested_cws.swf" : "nested_fws.swf", 4);
    ASSERT_TRUE(result.loaded) << result.Describe();
    EXPECT_TRUE(Traced(result, "root")) << result.Describe();
    EXPECT_TRUE(Traced(result, "inner")) << result.Describe();
    EXPECT_TRUE(Traced(result, "_level0.out.in")) << result.Describe();
    EXPECT_EQ(result.PixelAt(60, 60), kMovieRed) << result.Describe();
    EXPECT_EQ(result.PixelAt(85, 60), kMovieWhite);
    EXPECT_EQ(result.PixelAt(10, 10), kMovieWhite);
  }
}

// A mask layer shows the masked layer below it only inside the mask.
TEST(MoviePlayback, MaskedLayerShowsOnlyInsideTheMask) {
  std::unique_ptr<CMovie> movie(Stage(false));
  // The mask covers the left half (x 0 to 100). Blue fills the whole stage but shows only inside
  // the mask. Green sits at x 150 to 200, y 0 to 50, on a layer without the masked flag, so it
  // shows anyway.
  uint32_t window = AddRect(movie.get(), 0, 0, Px(100), Px(150), 0xFF000000);
  uint32_t blue = AddRect(movie.get(), 0, 0, Px(200), Px(150), 0xFFFF0000);
  uint32_t green = AddRect(movie.get(), Px(150), 0, Px(50), Px(50), 0xFF00FF00);
  CMovieClip* scene = AddScene(movie.get());
  Place(AddFrame(AddLayer(scene, 2, kLayerFlagMasked | kLayerFlagMask | kLayerFlagNormal), 1), window);
  Place(AddFrame(AddLayer(scene, 2, kLayerFlagMasked | kLayerFlagNormal), 1), blue);
  Place(AddFrame(AddLayer(scene, 2, kLayerFlagNormal), 1), green);  // not masked
  auto result = BuildAndPlay(movie.get(), "mask.swf", 3);
  ASSERT_TRUE(result.loaded) << result.Describe();
  // (50, 75) is inside the mask, (150, 100) is outside the mask and below the green, and (175, 25)
  // is on the unmasked green.
  EXPECT_EQ(result.PixelAt(50, 75), kMovieBlue) << result.Describe();
  EXPECT_EQ(result.PixelAt(150, 100), kMovieWhite);
  EXPECT_EQ(result.PixelAt(175, 25), kMovieGreen);
}

// A mask layer of several elements masks with all of them, on the frame the movie stops at.
TEST(MoviePlayback, AMaskOfSeveralElementsShowsTheMaskedLayerInsideEach) {
  struct Case {
    const char* name;
    // Entry f lists the strips placed in frame f + 1's mask record, each strip 50 pixels wide. In
    // the second case, frame 2 puts strips at 50 and 150, covering 50 to 100 and 150 to 200. Since
    // the movie stops there, 75 and 175 show blue while 25 and 125 stay white.
    std::vector<std::vector<int32_t>> strips;  // per mask record (from frame 1 on): the strips' left edges
    std::vector<int32_t> inside, outside;      // pixel columns the blue shows at, and does not
  } cases[] = {
      {"two strips", {{0, 100}}, {25, 125}, {75, 175}},
      {"two strips, then two others", {{0, 100}, {50, 150}}, {75, 175}, {25, 125}},
      {"three strips, then one", {{0, 50, 100}, {150}}, {175}, {25, 75, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMovie> movie(Stage(false));
    const auto frames = static_cast<uint32_t>(c.strips.size());
    uint32_t strip = AddRect(movie.get(), 0, 0, Px(50), Px(150), 0xFF000000);
    uint32_t blue = AddRect(movie.get(), 0, 0, Px(200), Px(150), 0xFFFF0000);
    CMovieClip* scene = AddScene(movie.get());
    Layer* mask = AddLayer(scene, frames, kLayerFlagMasked | kLayerFlagMask | kLayerFlagNormal);
    for (uint32_t f = 0; f < frames; ++f) {
      Frame* record = AddFrame(mask, f + 1);
      for (int32_t left : c.strips[f]) Place(record, strip, float(Px(left)), 0);
    }
    Place(AddFrame(AddLayer(scene, frames, kLayerFlagMasked | kLayerFlagNormal), 1), blue);
    Layer* actions = AddLayer(scene, frames);
    // With more than one frame, an empty first record keeps the stop script off frame 1, so it
    // runs on the last frame. With one frame, the same record is both.
    if (frames > 1) AddFrame(actions, 1);
    SetActions(AddFrame(actions, frames), Avm1().Stop().Bytes());
    // Two extra frames give the player time to reach and hold the frame the movie stops at.
    auto result = BuildAndPlay(movie.get(), "mask_of_several.swf", int(frames) + 2);
    ASSERT_TRUE(result.loaded) << result.Describe();
    for (int32_t x : c.inside) EXPECT_EQ(result.PixelAt(x, 75), kMovieBlue) << x << result.Describe();
    for (int32_t x : c.outside) EXPECT_EQ(result.PixelAt(x, 75), kMovieWhite) << x;
  }
}

// A clip among the elements of a mask of several plays on by its own timeline while the mask
// moves around it: each of its frames traces once, in turn, never starting again from the first.
TEST(MoviePlayback, AClipInAMaskOfSeveralElementsPlaysOn) {
  std::unique_ptr<CMovie> movie(Stage(false));
  const uint32_t strip = AddRect(movie.get(), 0, 0, Px(50), Px(150), 0xFF000000);
  const uint32_t blue = AddRect(movie.get(), 0, 0, Px(200), Px(150), 0xFFFF0000);
  uint32_t clipNumber = 0;
  CMovieClip* clip = AddClip(movie.get(), &clipNumber);
  // The clip has four frames, each showing the strip at x 0 to 50 and tracing its number. Frame 4
  // stops, so each number is traced once.
  Layer* clipLayer = AddLayer(clip, 4);
  for (uint32_t f = 1; f <= 4; ++f) {
    Frame* frame = AddFrame(clipLayer, f);
    Place(frame, strip);
    Avm1 script;
    script.Trace("clip frame " + std::to_string(f));
    if (f == 4) script.Stop();
    SetActions(frame, script.Bytes());
  }
  CMovieClip* scene = AddScene(movie.get());
  Layer* mask = AddLayer(scene, 4, kLayerFlagMasked | kLayerFlagMask | kLayerFlagNormal);
  for (uint32_t f = 1; f <= 4; ++f) {
    Frame* record = AddFrame(mask, f);
    Place(record, clipNumber);
    // The moving strip sits at 50 + 25f: 75 in frame 1, up to 150 in frame 4. On the last frame,
    // blue shows at 0 to 50 through the clip and at 150 to 200 through the strip, and nothing at
    // 100.
    Place(record, strip, float(Px(50 + 25 * int32_t(f))), 0);
  }
  Place(AddFrame(AddLayer(scene, 4, kLayerFlagMasked | kLayerFlagNormal), 1), blue);
  Layer* actions = AddLayer(scene, 4);
  AddFrame(actions, 1);
  SetActions(AddFrame(actions, 4), Avm1().Stop().Bytes());
  // Besides the six frames, play waits for at least four trace lines, one per clip frame.
  auto result = BuildAndPlay(movie.get(), "mask_with_clip.swf", 6, LastFramePicture::kKept, 4);
  ASSERT_TRUE(result.loaded) << result.Describe();
  std::vector<std::string> clipTraces;
  for (const std::string& line : result.traces)
    if (line.rfind("clip frame ", 0) == 0) clipTraces.push_back(line);
  // Exact order and count: a clip that restarted when the mask record changed would repeat "clip
  // frame 1".
  EXPECT_EQ(clipTraces,
            (std::vector<std::string>{"clip frame 1", "clip frame 2", "clip frame 3", "clip frame 4"}))
      << result.Describe();
  EXPECT_EQ(result.PixelAt(25, 75), kMovieBlue) << "inside the clip's strip" << result.Describe();
  EXPECT_EQ(result.PixelAt(175, 75), kMovieBlue) << "inside the moved strip";
  EXPECT_EQ(result.PixelAt(100, 75), kMovieWhite) << "outside both";
}

// Two scenes: a label in the second scene reached with gotoAndPlay; the first scene's stage is
// handed over (its shape removed).
TEST(MoviePlayback, TwoScenesAndLabelsWithGotoAndPlay) {
  std::unique_ptr<CMovie> movie(Stage(true));
  uint32_t red = AddRect(movie.get(), 0, 0, Px(50), Px(50), 0xFF0000FF);
  // The green square covers x 100 to 150 and y 50 to 100, so it contains the probe at (125, 75).
  uint32_t green = AddRect(movie.get(), Px(100), Px(50), Px(50), Px(50), 0xFF00FF00);
  Layer* one = AddLayer(AddScene(movie.get(), "one"), 3);
  Frame* first = AddFrame(one, 1);
  Place(first, red);
  // Going to the label in scene two skips frame 2 of scene one, so "skipped" must never be traced.
  SetActions(first, Avm1().Trace("one").GotoLabel("second").Play().Bytes());
  Frame* skipped = AddFrame(one, 2);
  Place(skipped, red);
  SetActions(skipped, Avm1().Trace("skipped").Bytes());
  Layer* two = AddLayer(AddScene(movie.get(), "two"), 2);
  Frame* landing = AddFrame(two, 1);
  landing->label = "second";
  Place(landing, green);
  SetActions(landing, Avm1().Trace("two").Bytes());
  Frame* last = AddFrame(two, 2);
  Place(last, green);
  SetActions(last, Avm1().Trace("end").Stop().Bytes());

  // Play waits for three trace lines, since a busy machine may need more than eight frames' time
  // to reach "end".
  auto result = BuildAndPlay(movie.get(), "scenes.swf", 8, LastFramePicture::kKept, 3);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"one", "two", "end"})) << result.Describe();
  EXPECT_EQ(result.PixelAt(125, 75), kMovieGreen) << result.Describe();
  // The red square at 0 to 50 belonged to scene one and must be removed when scene two starts.
  EXPECT_EQ(result.PixelAt(25, 25), kMovieWhite);  // scene one's shape is gone
}

// A clip exported in the first frame and attached by name from a frame script.
TEST(MoviePlayback, ExportedClipIsAttachedByName) {
  std::unique_ptr<CMovie> movie(Stage(false));
  uint32_t green = AddRect(movie.get(), Px(10), Px(10), Px(30), Px(30), 0xFF00FF00);
  uint32_t thingNumber = 0;
  CMovieClip* thing = AddClip(movie.get(), &thingNumber, "1Thing");
  Place(AddFrame(AddLayer(thing, 1), 1), green);
  // In the script below, CallMethod pops the method name, the target (_root), the argument count
  // (3) and then the arguments. The arguments are therefore pushed last first: depth 1, then "t",
  // then "Thing". Pop drops the returned clip.
  Frame* root = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  // attachMovie("Thing", "t", 1); trace(t._name); stop();
  SetActions(root, Avm1()
                       .PushInt(1)
                       .PushString("t")
                       .PushString("Thing")
                       .PushInt(3)
                       .PushString("_root")
                       .GetVariable()
                       .PushString("attachMovie")
                       .CallMethod()
                       .Pop()
                       .PushString("t")
                       .GetVariable()
                       .PushString("_name")
                       .GetMember()
                       .TraceTop()
                       .Stop()
                       .Bytes());
  auto result = BuildAndPlay(movie.get(), "export.swf", 3);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"t"})) << result.Describe();
  // The attached clip's green covers 10 to 40; (100, 100) is outside it.
  EXPECT_EQ(result.PixelAt(25, 25), kMovieGreen) << result.Describe();
  EXPECT_EQ(result.PixelAt(100, 100), kMovieWhite);
}

}  // namespace

namespace {

using namespace swf_test;

// Change frames move, scale and recolour a kept shape; the player draws what the records say.
TEST(MoviePlayback, ChangeFramesMoveScaleAndRecolour) {
  std::unique_ptr<CMovie> movie(Stage(false));
  uint32_t red = AddRect(movie.get(), 0, 0, Px(20), Px(20), 0xFF0000FF);
  CMovieClip* scene = AddScene(movie.get());
  Layer* layer = AddLayer(scene, 2);
  Place(AddFrame(layer, 1), red, Px(10), Px(10));
  // A change frame keeps the shape placed in frame 1 and alters it with the element's matrix and
  // colour transform.
  Frame* change = AddFrame(layer, 2, kFrameChange);
  Element* moved = Place(change, red);
  moved->matrix = new Matrix();
  moved->matrix->scaleX = 2;
  moved->matrix->scaleY = 2;
  // Scale 2 turns the 20 x 20 square into 40 x 40 at (100, 50), covering 100 to 140 and 50 to 90.
  // So (135, 85) is inside and (145, 95) is just outside.
  moved->matrix->translateX = Px(100);
  moved->matrix->translateY = Px(50);
  moved->colorTransform = new ColorTransform();
  // Red (255, 0, 0) with its red multiplied by 0 and 255 added to green becomes (0, 255, 0), the
  // green the probe expects.
  moved->colorTransform->redMult = 0;
  moved->colorTransform->greenAdd = 255;
  Layer* script = AddLayer(scene, 2);
  // An empty first record on the script layer puts the stop script on frame 2 only.
  AddFrame(script, 1);
  SetActions(AddFrame(script, 2), Avm1().Trace("stopped").Stop().Bytes());

  auto result = BuildAndPlay(movie.get(), "change.swf", 6, LastFramePicture::kKept, 1);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"stopped"})) << result.Describe();
  EXPECT_EQ(result.PixelAt(135, 85), kMovieGreen)
      << result.Describe();                        // inside the 40 x 40 square at (100, 50)
  EXPECT_EQ(result.PixelAt(15, 15), kMovieWhite);  // gone from its first place
  EXPECT_EQ(result.PixelAt(145, 95), kMovieWhite);
}

}  // namespace

namespace {

using namespace swf_test;

// A class-package clip: defined and exported before everything else; its init actions run before
// the first frame's script.
TEST(MoviePlayback, ClassPackageInitActionsRunBeforeTheFirstFrame) {
  std::unique_ptr<CMovie> movie(Stage(false));
  uint32_t number = 0;
  CMovieClip* package = AddClip(movie.get(), &number, "1__Packages.Greeter");
  package->classPackage = 1;
  // Static; the DataBlock below is given a pointer into this vector's storage.
  static const std::vector<uint8_t> init = Avm1()
                                               .PushString("_global")
                                               .GetVariable()
                                               .PushString("greeting")
                                               .PushString("hello from init")
                                               .Op(0x4F)  // SetMember
                                               .Trace("init")
                                               .Bytes();
  package->initActions = DataBlock{const_cast<uint8_t*>(init.data()), static_cast<uint32_t>(init.size())};
  Frame* root = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  // Reads _global's greeting from the root frame. The expected order "init", then "hello from
  // init", shows the init actions ran and set the value before this script.
  SetActions(root, Avm1().PushString("greeting").GetVariable().TraceTop().Stop().Bytes());
  auto result = BuildAndPlay(movie.get(), "package.swf", 3);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"init", "hello from init"})) << result.Describe();
}

}  // namespace
