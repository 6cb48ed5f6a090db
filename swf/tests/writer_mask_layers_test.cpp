// Mask layers as the writer writes them, decoded from the written bytes frame by frame: a mask
// layer shows the union of its elements over the layers it masks, whatever number of elements it
// holds on a frame and however they change from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/tag_test_util.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"

namespace {
// Its own names: the files of the test program share one translation unit.
namespace mask_layers_test {

using namespace swf_test;

constexpr uint32_t kMaskFlags = kLayerFlagNormal | kLayerFlagMasked | kLayerFlagMask;
constexpr uint32_t kMaskedFlags = kLayerFlagNormal | kLayerFlagMasked;

// ---- a timeline decoded from its records ----

// What a depth shows: the character, where it stands and the depths it clips (0: none).
struct Shown {
  uint16_t character = 0;
  float x = 0;
  uint16_t clipDepth = 0;
};
using DisplayList = std::map<uint16_t, Shown>;  // by depth

TagPlaceObject2 DecodePlacement(const Tag& tag) {
  TagPlaceObject2 place(
      TagRecord{tag.code, static_cast<uint32_t>(tag.body.size()), const_cast<uint8_t*>(tag.body.data()), 0});
  EXPECT_EQ(place.ReadPlaceObject2(), 1);
  return place;
}

// The display list after each ShowFrame of a timeline's records, as a player builds it.
std::vector<DisplayList> Frames(const std::vector<Tag>& tags) {
  std::vector<DisplayList> frames;
  DisplayList now;
  for (const Tag& tag : tags) {
    if (tag.code == kTagShowFrame) frames.push_back(now);
    if (tag.code == kTagRemoveObject2) now.erase(tag.U16(0));
    if (tag.code != kTagPlaceObject2) continue;
    TagPlaceObject2 place = DecodePlacement(tag);
    const uint16_t depth = place.GetDepth();
    if (!place.move) {
      EXPECT_EQ(now.count(depth), 0u) << "a new placement at the taken depth " << depth;
      now[depth] = Shown{};
    } else if (!now.count(depth)) {
      ADD_FAILURE() << "a move at the empty depth " << depth;
      continue;
    }
    Shown& at = now[depth];
    if (place.hasCharacter) at.character = place.GetCharacterId();
    if (place.hasMatrix) at.x = place.GetMatrix().translateX;
    if (place.hasClipDepth) at.clipDepth = place.clipDepth;
  }
  return frames;
}

// A written movie: its definitions by character id, in the order the file defines them.
struct Written {
  int result = 0;
  SwfFile swf;
  std::map<uint16_t, const Tag*> definitions;
  std::map<uint16_t, std::vector<Tag>> sprites;  // each sprite's own records

  bool IsSprite(uint16_t id) const { return sprites.count(id) != 0; }
};

// Codes a sprite's own records may have: nothing that defines a character.
bool ControlCode(uint32_t code) {
  return code == kTagPlaceObject2 || code == kTagRemoveObject2 || code == kTagShowFrame || code == kTagEnd ||
         code == kTagFrameLabel || code == kTagDoAction || code == kTagVideoFrame;
}

// The characters a timeline's placements name, each defined before the timeline.
void ExpectDefinedBefore(const std::vector<Tag>& tags, const std::map<uint16_t, const Tag*>& defined,
                         const std::string& where) {
  for (const Tag& tag : tags) {
    if (tag.code != kTagPlaceObject2) continue;
    TagPlaceObject2 place = DecodePlacement(tag);
    if (!place.hasCharacter) continue;
    EXPECT_TRUE(defined.count(place.GetCharacterId()))
        << where << " places character " << place.GetCharacterId() << " before its definition";
  }
}

Written Write(CMovie* movie, const std::string& name) {
  const auto path = zentrix::testing::OutputDir() / name;
  CBuildContext context;
  Written w;
  w.result = WriteMovieFile(context, movie, path.c_str(), nullptr, 0);
  if (w.result != 1) return w;
  w.swf = ReadSwf(path);
  // The library's reader takes the movie back whole.
  std::unique_ptr<CMovie> back(new CMovie());
  CBuildContext reading;
  EXPECT_EQ(ReadMovieFile(reading, back.get(), path.c_str(), nullptr, 0), 1);
  for (const Tag& tag : w.swf.tags) {
    if (tag.code == kTagPlaceObject2) ExpectDefinedBefore({tag}, w.definitions, "the scene");
    if (tag.code == kTagDefineSprite) {
      std::vector<Tag> own = ParseTags(tag.body.data() + 4, tag.body.size() - 4);
      for (const Tag& inner : own)
        EXPECT_TRUE(ControlCode(inner.code)) << "a sprite holds record " << inner.code;
      ExpectDefinedBefore(own, w.definitions, "sprite " + std::to_string(tag.U16(0)));
      w.sprites[tag.U16(0)] = std::move(own);
    }
    if (tag.code == kTagDefineShape3 || tag.code == kTagDefineSprite) w.definitions[tag.U16(0)] = &tag;
  }
  return w;
}

// ---- the movies ----

// A movie of one scene (or of one clip the scene places) with a mask layer "Mask" over a masked
// layer of three 200 x 200 rectangles; every element shows the same rectangle.
struct MaskMovie {
  std::unique_ptr<CMovie> movie{NewMovie()};
  uint32_t rectangle = AddRect(movie.get(), 0, 0, 200, 200, 0xFF0000FF);
  CMovieClip* timeline = nullptr;
  uint32_t clipNumber = 0;  // the clip holding the layers, when not the scene
  Layer* mask = nullptr;

  // The mask layer and the masked layer, frames long, on the scene or on a clip the scene places.
  void Layers(uint32_t frames, bool inClip = false) {
    CMovieClip* scene = AddScene(movie.get());
    timeline = scene;
    if (inClip) {
      timeline = AddClip(movie.get(), &clipNumber);
      timeline->name = "Holder";
      Place(AddFrame(AddLayer(scene, frames), 1), clipNumber);
    }
    mask = AddLayer(timeline, frames, kMaskFlags);
    mask->name = "Mask";
    Frame* masked = AddFrame(AddLayer(timeline, frames, kMaskedFlags), 1);
    for (int i = 0; i < 3; ++i) Place(masked, rectangle, float(300 * i), 300);
  }
  // A record of the mask layer from frame start showing rectangles at xs.
  void MaskRecord(uint32_t start, std::vector<float> xs, uint32_t type = kFrameKey) {
    Frame* frame = AddFrame(mask, start, type);
    for (float x : xs) Place(frame, rectangle, x, 0);
  }
};

// What the mask of a frame shows: where its rectangles stand, read through the sprite the layer
// places or from the layer's own placement; and the depths it clips that show something.
struct MaskShows {
  std::vector<float> xs;
  size_t covered = 0;
};

MaskShows ShowsOf(const Written& w, const DisplayList& frame) {
  MaskShows shows;
  const auto clip =
      std::find_if(frame.begin(), frame.end(), [](const auto& at) { return at.second.clipDepth; });
  if (clip == frame.end()) return shows;
  EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](const auto& at) { return at.second.clipDepth; }), 1)
      << "one clip layer";
  const auto& [depth, mask] = *clip;
  if (w.IsSprite(mask.character)) {
    const std::vector<DisplayList> own = Frames(w.sprites.at(mask.character));
    EXPECT_EQ(own.size(), 1u) << "a mask's sprite shows the same on every frame of the timeline around it";
    for (const auto& [innerDepth, inner] : own.front()) shows.xs.push_back(mask.x + inner.x);
  } else {
    shows.xs.push_back(mask.x);
  }
  std::sort(shows.xs.begin(), shows.xs.end());
  for (const auto& [at, shown] : frame) shows.covered += at > depth && at <= mask.clipDepth;
  return shows;
}

// The file of a mask of one rectangle over three, as the writer has always written it: the
// rectangle placed with the clip depth, no sprite.
const Bytes kOneElementMask = Cat({
    // FWS 10, 101 bytes, a stage of 4000 x 3000 twips, 12 frames per second, 1 frame
    {0x46, 0x57, 0x53, 0x0A, 0x65, 0x00, 0x00, 0x00, 0x68, 0x00,
     0x1F, 0x40, 0x00, 0x05, 0xDC, 0x00, 0x00, 0x0C, 0x01, 0x00},
    {0x43, 0x02, 0xFF, 0xFF, 0xFF},  // SetBackgroundColor
    // DefineShape3 1: the rectangle
    {0x1C, 0x08, 0x01, 0x00, 0x48, 0x05, 0x92, 0x01, 0x64, 0x80, 0x01, 0x00, 0xFF, 0x00, 0x00,
     0xFF, 0x00, 0x11, 0x3C, 0x40, 0xB7, 0x19, 0x1B, 0xAC, 0x8D, 0xC9, 0xC6, 0xEC, 0xE0, 0x00},
    {0x87, 0x06, 0x42, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00},  // PlaceObject2: the mask at 1, clipping to 4
    // PlaceObject2: the masked rectangles at 2, 3 and 4
    {0x89, 0x06, 0x06, 0x02, 0x00, 0x01, 0x00, 0x14, 0x00, 0x25, 0x80},
    {0x89, 0x06, 0x06, 0x03, 0x00, 0x01, 0x00, 0x14, 0x96, 0x25, 0x80},
    {0x89, 0x06, 0x06, 0x04, 0x00, 0x01, 0x00, 0x16, 0x96, 0x09, 0x60},
    {0x40, 0x00},  // ShowFrame
    {0x00, 0x00},  // End
});

struct MaskCase {
  const char* name;
  std::function<void(MaskMovie&)> make;
  std::vector<std::vector<float>> shown;  // per frame of the timeline: where the mask's rectangles stand
  Bytes file = {};                        // when given, the file's bytes
};

std::string Hex(const Bytes& bytes) {
  std::string out;
  char two[4];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  return out;
}

TEST(WriterMaskLayers, AMaskShowsAllItsElementsOverTheLayersItMasksOnEveryFrame) {
  const std::vector<MaskCase> cases = {
      {"one element",
       [](MaskMovie& m) {
         m.Layers(1);
         m.MaskRecord(1, {0});
       },
       {{0}},
       kOneElementMask},
      {"two 200 x 200 rectangles 1000 twips apart",
       [](MaskMovie& m) {
         m.Layers(1);
         m.MaskRecord(1, {0, 1000});
       },
       {{0, 1000}}},
      {"three rectangles in a clip",
       [](MaskMovie& m) {
         m.Layers(2, true);
         m.MaskRecord(1, {0, 1000, 2000});
       },
       {{0, 1000, 2000}, {0, 1000, 2000}}},
      {"elements that change, move, shrink to one and come back",
       [](MaskMovie& m) {
         m.Layers(7);
         m.MaskRecord(1, {0, 1000});
         m.MaskRecord(3, {2000, 3000});
         m.MaskRecord(4, {2500, 3500}, kFrameChange);
         m.MaskRecord(5, {4000});
         m.MaskRecord(6, {0, 1000});
       },
       {{0, 1000}, {0, 1000}, {2000, 3000}, {2500, 3500}, {4000}, {0, 1000}, {0, 1000}}},
      {"an empty key frame between two masks",
       [](MaskMovie& m) {
         m.Layers(3);
         m.MaskRecord(1, {0, 1000});
         m.MaskRecord(2, {});
         m.MaskRecord(3, {1000, 0});
       },
       {{0, 1000}, {}, {0, 1000}}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    MaskMovie m;
    c.make(m);
    const Written w = Write(m.movie.get(), "mask.swf");
    ASSERT_EQ(w.result, 1);
    if (!c.file.empty()) {
      EXPECT_EQ(Hex(w.swf.bytes), Hex(c.file));
    }
    std::vector<Tag> timeline = w.swf.tags;
    if (m.clipNumber) {
      const auto holder = std::find_if(w.swf.tags.begin(), w.swf.tags.end(),
                                       [](const Tag& tag) { return tag.code == kTagPlaceObject2; });
      ASSERT_NE(holder, w.swf.tags.end());
      timeline = w.sprites.at(DecodePlacement(*holder).GetCharacterId());
    }
    const std::vector<DisplayList> frames = Frames(timeline);
    ASSERT_EQ(frames.size(), c.shown.size());
    for (size_t f = 0; f < frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f + 1));
      const MaskShows shows = ShowsOf(w, frames[f]);
      EXPECT_EQ(shows.xs, c.shown[f]);
      EXPECT_EQ(shows.covered, c.shown[f].empty() ? 0u : 3u) << "the masked layer's three elements";
    }
  }
}

}  // namespace mask_layers_test
}  // namespace
