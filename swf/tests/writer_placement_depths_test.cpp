// Every element a timeline shows at once has a depth of its own: each layer takes as many depths
// as it places on one frame at most, the layers of a timeline follow each other, and each clip
// has depths of its own. A SWF timeline's depths end at 65535: a timeline that needs more is
// refused through libravlin.so, naming the frame and layer of the first placement past the end,
// where a player would show one element in place of many; one that fits is written with every
// element at a depth of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/told_reason.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"
#include "swf/writer/refused_text.h"

#ifdef RAVLIN_SO_PATH

namespace {

using namespace swf_test;

using BuildSWFFn = int (*)(CMovie*, const char*, CWorkContext*, int);

constexpr uint32_t kPlaceObject2 = 26;
constexpr uint32_t kDefineSprite = 39;
constexpr uint32_t kDepths = 0xFFFF;  // the depths of a SWF timeline: 1 to 65535

// A layer of the timeline, `frames` long, named.
Layer* NamedLayer(CMovieClip* timeline, const std::string& name, uint32_t frames) {
  Layer* layer = AddLayer(timeline, frames);
  layer->name = name.c_str();
  return layer;
}

// A key frame of the layer starting at `start` that places `count` elements of the symbol.
void PlaceMany(Layer* layer, uint32_t start, uint32_t symbol, size_t count) {
  Frame* frame = AddFrame(layer, start);
  for (size_t i = 0; i < count; ++i) Place(frame, symbol);
}

// A movie of one scene, "Scene 1", and the shape its elements show.
struct Stage {
  std::unique_ptr<CMovie> movie{NewMovie()};
  CMovieClip* scene = AddScene(movie.get());
  uint32_t shape = AddRect(movie.get(), 0, 0, 200, 200, 0xFF0000FF);

  // A clip named name whose one layer `layer` places `count` elements on its one frame.
  uint32_t Clip(const char* name, const char* layer, size_t count) {
    uint32_t number = 0;
    CMovieClip* clip = AddClip(movie.get(), &number);
    clip->name = name;
    PlaceMany(NamedLayer(clip, layer, 1), 1, shape, count);
    return number;
  }
};

// The depths of the new placements of a timeline's records, each as often as it was placed.
std::multiset<uint16_t> PlacedDepths(const std::vector<Tag>& tags) {
  std::multiset<uint16_t> depths;
  for (const Tag& tag : tags)
    if (tag.code == kPlaceObject2 && (tag.body.at(0) & 0x02)) depths.insert(tag.U16(1));  // with a character
  return depths;
}

struct Layout {
  const char* name;
  std::function<void(Stage&)> make;
  std::vector<std::string> told;  // parts of the reason, in the order told; none: written
  size_t scenePlaced = 0;         // written: the elements the scene places, each at a depth of its own
  size_t clipPlaced = 0;          // and those the clip places, if any
};

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"65535 elements on a frame of one layer",
       [](Stage& s) { PlaceMany(NamedLayer(s.scene, "Crowd", 1), 1, s.shape, kDepths); },
       {},
       kDepths},
      {"65536 elements on a frame of one layer",
       [](Stage& s) { PlaceMany(NamedLayer(s.scene, "Crowd", 1), 1, s.shape, kDepths + 1); },
       {"An element on frame 1 of layer \"Crowd\" in \"Scene 1\" needs depth 65536",
        "a SWF file gives a timeline depths 1 to 65535"}},
      {"two layers whose depths end at 65535",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Bottom", 3), 1, s.shape, 40000);
         Layer* top = NamedLayer(s.scene, "Top", 3);
         AddFrame(top, 1);
         PlaceMany(top, 2, s.shape, kDepths - 40000);
       },
       {},
       kDepths},
      // The upper layer places nothing on frame 1: its first element past the depths comes on frame 2.
      {"two layers whose depths add past 65535 on the second frame",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Bottom", 3), 1, s.shape, 40000);
         Layer* top = NamedLayer(s.scene, "Top", 3);
         AddFrame(top, 1);
         PlaceMany(top, 2, s.shape, 30000);
       },
       {"An element on frame 2 of layer \"Top\" in \"Scene 1\" needs depth 65536"}},
      // Many layers of a few elements: the last one's bases pass the depths.
      {"6554 layers of 10 elements",
       [](Stage& s) {
         for (int i = 0; i < 6554; ++i)
           PlaceMany(NamedLayer(s.scene, "L" + std::to_string(i), 1), 1, s.shape, 10);
       },
       {"An element on frame 1 of layer \"L6553\" in \"Scene 1\" needs depth 65536"}},
      {"a scene and a clip each placing 65535 elements",
       [](Stage& s) {
         const uint32_t clip = s.Clip("Swarm", "Bees", kDepths);
         Layer* layer = NamedLayer(s.scene, "Crowd", 1);
         PlaceMany(layer, 1, s.shape, kDepths - 1);
         Place(layer->frames.front(), clip);
       },
       {},
       kDepths,
       kDepths},
      {"a clip placing 65536 elements",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Crowd", 1), 1, s.Clip("Swarm", "Bees", kDepths + 1), 1);
       },
       {"An element on frame 1 of layer \"Bees\" in \"Swarm\" needs depth 65536"}},
      // A mask of many elements is one clip on its layer's one depth; its sprite has depths of its own.
      {"a mask of 65535 elements over a masked layer",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Mask", 1), 1, s.shape, kDepths);
         s.scene->layers.back()->flags = kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask;
         PlaceMany(NamedLayer(s.scene, "Masked", 1), 1, s.shape, 2);
         s.scene->layers.back()->flags = kLayerFlagNormal | kLayerFlagMasked;
       },
       {},
       3,
       kDepths},
      {"a mask of 65536 elements",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Mask", 1), 1, s.shape, kDepths + 1);
         s.scene->layers.back()->flags = kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask;
       },
       {"An element on frame 1 of layer \"Mask\" in \"Scene 1\" needs depth 65536"}},
      {"a mask of two elements over 65534 elements",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Crowd", 1), 1, s.shape, kDepths - 1);
         PlaceMany(NamedLayer(s.scene, "Mask", 1), 1, s.shape, 2);
         s.scene->layers.back()->flags = kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask;
       },
       {},
       kDepths,
       2},
      {"a mask of two elements over 65535 elements",
       [](Stage& s) {
         PlaceMany(NamedLayer(s.scene, "Crowd", 1), 1, s.shape, kDepths);
         PlaceMany(NamedLayer(s.scene, "Mask", 1), 1, s.shape, 2);
         s.scene->layers.back()->flags = kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask;
       },
       {"An element on frame 1 of layer \"Mask\" in \"Scene 1\" needs depth 65536"}},
      // The names are told as excerpts: the reason stays one short sentence.
      {"a layer of a long name past the depths",
       [](Stage& s) { PlaceMany(NamedLayer(s.scene, std::string(100000, 'x'), 1), 1, s.shape, kDepths + 1); },
       {"An element on frame 1 of layer \"xxxx", "needs depth 65536"}},
  };
  return layouts;
}

TEST(WriterPlacementDepths, ATimelineIsWrittenWithADepthForEachElementOrRefusedWhereItNeedsMore) {
  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto buildSWF = Lookup<BuildSWFFn>(library, "BuildSWF");
  ASSERT_NE(buildSWF, nullptr);
  // What each refusal told, for a reader to look over.
  std::ofstream told(zentrix::testing::OutputDir() / "told.txt");
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    Stage stage;
    layout.make(stage);
    const auto path = zentrix::testing::OutputDir() / "depths.swf";
    std::filesystem::remove(path);
    CWorkContext work(nullptr, nullptr, 0, 100, 1);
    const int result = buildSWF(stage.movie.get(), path.c_str(), &work, 0);
    const std::string text = work.GetText().GetString();
    if (layout.told.empty()) {
      ASSERT_EQ(result, 1) << text;
      const SwfFile swf = ReadSwf(path);
      const std::multiset<uint16_t> scene = PlacedDepths(swf.tags);
      EXPECT_EQ(scene.size(), layout.scenePlaced);
      EXPECT_EQ(std::set<uint16_t>(scene.begin(), scene.end()).size(), layout.scenePlaced);
      std::multiset<uint16_t> clip;
      for (const Tag& tag : swf.tags)
        if (tag.code == kDefineSprite)
          clip = PlacedDepths(ParseTags(tag.body.data() + 4, tag.body.size() - 4));
      EXPECT_EQ(clip.size(), layout.clipPlaced);
      EXPECT_EQ(std::set<uint16_t>(clip.begin(), clip.end()).size(), layout.clipPlaced);
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    ExpectToldReason(text, layout.told, layout.name, told);
  }
  dlclose(library);
}

// The depth of each placement comes from its layer's base: writing the elements of n layers takes
// time in proportion to n, never a walk of the layers for each.
TEST(WriterPlacementDepths, PlacementsOnManyLayersWriteInTimeThatGrowsWithTheTimeline) {
  testing::GrowthCase c;
  c.name = "one element on each of many layers";
  c.n = 2000;
  c.make = [](size_t n) { return std::to_string(n); };
  const std::string out = (zentrix::testing::OutputDir() / "many_layers.swf").string();
  c.read = [out](const std::string& input) {
    Stage stage;
    const size_t n = std::stoul(input);
    for (size_t i = 0; i < n; ++i) PlaceMany(AddLayer(stage.scene, 2), 1, stage.shape, 1);
    CBuildContext writing;
    ASSERT_EQ(WriteMovieFile(writing, stage.movie.get(), out.c_str(), nullptr, 0), kWriteDone);
  };
  testing::ExpectLinearGrowth(c);
}

}  // namespace

#endif
