// Mask layers as the writer writes them, decoded from the written bytes frame by frame: a mask
// layer shows the union of its elements over the layers it masks, whatever number of elements it
// holds on a frame and however they change from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/test_output.h"
#include "swf/model/video.h"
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

// What a depth shows: the character, where it stands, the depths it clips (0: none), its ratio
// (-1: none) and the frame of the timeline (from 0) it was placed on.
struct Shown {
  uint16_t character = 0;
  float x = 0;
  uint16_t clipDepth = 0;
  int ratio = -1;
  size_t placed = 0;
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
      now[depth].placed = frames.size();
    } else if (!now.count(depth)) {
      ADD_FAILURE() << "a move at the empty depth " << depth;
      continue;
    }
    Shown& at = now[depth];
    if (place.hasCharacter) at.character = place.GetCharacterId();
    if (place.hasMatrix) at.x = place.GetMatrix().translateX;
    if (place.hasClipDepth) at.clipDepth = place.clipDepth;
    if (place.hasRatio) at.ratio = place.ratio;
  }
  return frames;
}

// A written movie: its definitions by character id, in the order the file defines them.
struct Written {
  int result = 0;
  SwfFile swf;
  std::map<uint16_t, const Tag*> definitions;
  std::map<uint16_t, std::vector<Tag>> sprites;  // each sprite's own records
  uint16_t firstSprite = 0;  // the first sprite defined: a clip the mask shows comes before the mask's
  uint16_t video = 0;        // a video's stream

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
    if (tag.code == kTagDefineShape3 || tag.code == kTagDefineSprite || tag.code == kTagDefineVideoStream)
      w.definitions[tag.U16(0)] = &tag;
    if (tag.code == kTagDefineSprite && !w.firstSprite) w.firstSprite = tag.U16(0);
    if (tag.code == kTagDefineVideoStream) w.video = tag.U16(0);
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
  // A record of the mask layer from frame start showing each symbol at its x.
  void MaskRecordOf(uint32_t start, std::vector<std::pair<uint32_t, float>> shown,
                    uint32_t type = kFrameKey) {
    Frame* frame = AddFrame(mask, start, type);
    for (const auto& [symbol, x] : shown) Place(frame, symbol, x, 0);
  }
  // A clip of the rectangle, frames long, that plays by its own timeline.
  uint32_t PlayingClip(uint32_t frames) {
    uint32_t number = 0;
    CMovieClip* clip = AddClip(movie.get(), &number);
    clip->name = "Spinner";
    Layer* layer = AddLayer(clip, frames);
    for (uint32_t f = 1; f <= frames; ++f) Place(AddFrame(layer, f), rectangle, float(10 * f), 0);
    return number;
  }
  // A video of frames frames.
  uint32_t Video(uint32_t frames) {
    auto* video = new CVideo();
    for (uint32_t n = 0; n < frames; ++n) {
      std::vector<uint8_t> data(12, static_cast<uint8_t>(n + 1));
      video->AddFrame(data.data(), 12, n, n == 0);
    }
    video->videoData->header->width = 160;
    video->videoData->header->height = 120;
    return movie->properties->AddSymbol(video);
  }
};

// What the mask of a frame shows: where its elements stand, read through the sprite the layer
// places or from the layer's own placement; the depths it clips that show something; and of the
// elements showing one character: the frame (from 1) each plays, counted from where it was placed
// as the timeline ran, and their ratios.
struct MaskShows {
  std::vector<float> xs;
  size_t covered = 0;
  std::vector<size_t> playing;
  std::vector<int> ratios;
  std::optional<size_t> spriteFrame;  // the frame (from 0) a mask's sprite of several frames shows
};

// Frame p (from 0) of a timeline decoded by Frames. A mask's sprite shows the same on every frame
// of the timeline around it, unless it holds a clip (oneFrame false): then it plays on its own
// frames from where it was placed.
MaskShows ShowsOf(const Written& w, const std::vector<DisplayList>& frames, size_t p, uint16_t watched = 0,
                  bool oneFrame = true) {
  MaskShows shows;
  const DisplayList& frame = frames.at(p);
  const auto clip =
      std::find_if(frame.begin(), frame.end(), [](const auto& at) { return at.second.clipDepth; });
  if (clip == frame.end()) return shows;
  EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](const auto& at) { return at.second.clipDepth; }), 1)
      << "one clip layer";
  const auto& [depth, mask] = *clip;
  auto show = [&](const Shown& inner, float x, size_t placed) {
    shows.xs.push_back(x);
    if (!watched || inner.character != watched) return;
    shows.playing.push_back(p - placed + 1);
    shows.ratios.push_back(inner.ratio);
  };
  if (w.IsSprite(mask.character)) {
    const std::vector<DisplayList> own = Frames(w.sprites.at(mask.character));
    if (oneFrame) {
      EXPECT_EQ(own.size(), 1u) << "a mask's sprite shows the same on every frame around it";
    }
    // A sprite of one frame shows it for as long as it stays.
    const size_t at = own.size() == 1 ? 0 : p - mask.placed;
    if (own.size() > 1) shows.spriteFrame = at;
    EXPECT_LT(at, own.size()) << "a mask's sprite that plays its frames is replaced before it loops";
    if (at < own.size())
      for (const auto& [innerDepth, inner] : own[at])
        show(inner, mask.x + inner.x, mask.placed + inner.placed);
  } else {
    show(mask, mask.x, mask.placed);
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
      {"a motion tween of two rectangles",
       [](MaskMovie& m) {
         m.Layers(4);
         m.MaskRecord(1, {0, 1000});
         m.MaskRecord(2, {100, 1100}, kFrameChange);
         m.MaskRecord(3, {200, 1200}, kFrameChange);
         m.MaskRecord(4, {300, 1300}, kFrameChange);
       },
       {{0, 1000}, {100, 1100}, {200, 1200}, {300, 1300}}},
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
      const MaskShows shows = ShowsOf(w, frames, f);
      EXPECT_EQ(shows.xs, c.shown[f]);
      EXPECT_EQ(shows.covered, c.shown[f].empty() ? 0u : 3u) << "the masked layer's three elements";
    }
  }
}

// The timeline that holds the mask layer: the scene's, or the clip's the scene places.
std::vector<Tag> MaskTimeline(const Written& w, const MaskMovie& m) {
  if (!m.clipNumber) return w.swf.tags;
  const auto holder = std::find_if(w.swf.tags.begin(), w.swf.tags.end(),
                                   [](const Tag& tag) { return tag.code == kTagPlaceObject2; });
  if (holder == w.swf.tags.end()) return {};
  return w.sprites.at(DecodePlacement(*holder).GetCharacterId());
}

struct PlayingCase {
  const char* name;
  // Makes the layers; answers the symbol whose playing the case watches.
  std::function<uint32_t(MaskMovie&)> make;
  std::vector<std::vector<float>> shown;      // per frame: where the mask's elements stand
  std::vector<std::vector<size_t>> playing;   // per frame: the frame the watched clip plays (from 1)
  std::vector<std::vector<int>> ratios = {};  // per frame: the watched video's frame, when given
};

// The DoAction records of each frame of a timeline.
std::vector<std::vector<Bytes>> FrameActions(const std::vector<Tag>& tags) {
  std::vector<std::vector<Bytes>> frames(1);
  for (const Tag& tag : tags) {
    if (tag.code == kTagDoAction) frames.back().push_back(tag.body);
    if (tag.code == kTagShowFrame) frames.emplace_back();
  }
  return frames;
}

// Whether the actions tell a sprite to show the frame (from 0) and stop there: GotoFrame, Stop.
bool ShowsSpriteFrame(const std::vector<Bytes>& actions, size_t frame) {
  const Bytes told = {0x81, 0x02, 0x00, uint8_t(frame & 0xFF), uint8_t(frame >> 8), 0x07};
  return std::any_of(actions.begin(), actions.end(), [&](const Bytes& body) {
    return std::search(body.begin(), body.end(), told.begin(), told.end()) != body.end();
  });
}

// Checks each frame of the case's mask: what it shows, and the watched symbol playing on. A
// mask's sprite of several frames is told each frame to show, so that it shows what the timeline
// around it shows, whatever the player does with it.
void ExpectPlaying(const PlayingCase& c, bool watchVideo) {
  SCOPED_TRACE(c.name);
  MaskMovie m;
  c.make(m);
  const Written w = Write(m.movie.get(), "mask_playing.swf");
  ASSERT_EQ(w.result, 1);
  const std::vector<Tag> timeline = MaskTimeline(w, m);
  const std::vector<DisplayList> frames = Frames(timeline);
  const std::vector<std::vector<Bytes>> actions = FrameActions(timeline);
  ASSERT_EQ(frames.size(), c.shown.size());
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    const MaskShows shows = ShowsOf(w, frames, f, watchVideo ? w.video : w.firstSprite, false);
    EXPECT_EQ(shows.xs, c.shown[f]);
    EXPECT_EQ(shows.covered, c.shown[f].empty() ? 0u : 3u) << "the masked layer's three elements";
    if (!watchVideo) {
      EXPECT_EQ(shows.playing, c.playing[f]);
    }
    if (!c.ratios.empty()) {
      EXPECT_EQ(shows.ratios, c.ratios[f]);
    }
    if (shows.spriteFrame) {
      EXPECT_TRUE(ShowsSpriteFrame(actions[f], *shows.spriteFrame));
    }
  }
}

// A clip among the elements of a mask plays on by its own timeline while what the mask shows
// changes around it, as it does on any layer: placed once, never started again from its first frame.
TEST(WriterMaskLayers, AClipInAMaskOfSeveralElementsPlaysOnWhileTheMaskChanges) {
  const std::vector<PlayingCase> cases = {
      {"key frames that move the rectangle beside it",
       [](MaskMovie& m) {
         m.Layers(4);
         const uint32_t clip = m.PlayingClip(8);
         for (uint32_t f = 1; f <= 4; ++f)
           m.MaskRecordOf(f, {{clip, 0}, {m.rectangle, float(1000 + 100 * f)}});
         return clip;
       },
       {{0, 1100}, {0, 1200}, {0, 1300}, {0, 1400}},
       {{1}, {2}, {3}, {4}}},
      {"a motion tween of the clip and a rectangle, in a clip",
       [](MaskMovie& m) {
         m.Layers(4, true);
         const uint32_t clip = m.PlayingClip(8);
         m.MaskRecordOf(1, {{clip, 0}, {m.rectangle, 1000}});
         for (uint32_t f = 2; f <= 4; ++f)
           m.MaskRecordOf(f, {{clip, float(100 * f)}, {m.rectangle, float(1000 + 100 * f)}}, kFrameChange);
         return clip;
       },
       {{0, 1000}, {200, 1200}, {300, 1300}, {400, 1400}},
       {{1}, {2}, {3}, {4}}},
      {"the clip leaves the mask and comes back",
       [](MaskMovie& m) {
         m.Layers(6);
         const uint32_t clip = m.PlayingClip(8);
         m.MaskRecordOf(1, {{clip, 0}, {m.rectangle, 1000}});
         m.MaskRecordOf(2, {{clip, 0}, {m.rectangle, 1500}});
         m.MaskRecord(3, {0, 1000});
         m.MaskRecordOf(5, {{clip, 0}, {m.rectangle, 1000}});
         m.MaskRecordOf(6, {{clip, 0}, {m.rectangle, 2000}});
         return clip;
       },
       {{0, 1000}, {0, 1500}, {0, 1000}, {0, 1000}, {0, 1000}, {0, 2000}},
       {{1}, {2}, {}, {}, {1}, {2}}},
  };
  for (const PlayingCase& c : cases) ExpectPlaying(c, false);
}

// A video among the elements of a mask shows its frames in turn, from the key frame that placed
// it, while the mask stays as it is or moves around it; each of its frames is written once.
TEST(WriterMaskLayers, AVideoInAMaskOfSeveralElementsShowsItsFramesInTurn) {
  const std::vector<PlayingCase> cases = {
      {"a still mask",
       [](MaskMovie& m) {
         m.Layers(5);
         const uint32_t video = m.Video(3);
         m.MaskRecordOf(1, {{video, 0}, {m.rectangle, 1000}});
         return video;
       },
       {{0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}, {0, 1000}},
       {},
       {{0}, {1}, {2}, {0}, {1}}},
      {"a motion tween of the rectangle beside it from the second frame",
       [](MaskMovie& m) {
         m.Layers(4);
         const uint32_t video = m.Video(3);
         m.MaskRecord(1, {0, 1000});
         m.MaskRecordOf(2, {{video, 0}, {m.rectangle, 1000}});
         m.MaskRecordOf(3, {{video, 0}, {m.rectangle, 1300}}, kFrameChange);
         m.MaskRecordOf(4, {{video, 0}, {m.rectangle, 1600}}, kFrameChange);
         return video;
       },
       {{0, 1000}, {0, 1000}, {0, 1300}, {0, 1600}},
       {},
       {{}, {0}, {1}, {2}}},
      {"beside a clip, with the rectangle moving",
       [](MaskMovie& m) {
         m.Layers(4);
         const uint32_t clip = m.PlayingClip(8);
         const uint32_t video = m.Video(3);
         m.MaskRecordOf(1, {{clip, 0}, {video, 1000}});
         for (uint32_t f = 2; f <= 4; ++f)
           m.MaskRecordOf(f, {{clip, 0}, {video, float(1000 + 100 * f)}}, kFrameChange);
         return video;
       },
       {{0, 1000}, {0, 1200}, {0, 1300}, {0, 1400}},
       {},
       {{0}, {1}, {2}, {0}}},
  };
  for (const PlayingCase& c : cases) {
    ExpectPlaying(c, true);
    MaskMovie m;
    c.make(m);
    const Written w = Write(m.movie.get(), "mask_video.swf");
    ASSERT_EQ(w.result, 1);
    std::map<uint16_t, int> written;  // VideoFrame records by frame, in the file and its sprites
    auto count = [&](const std::vector<Tag>& tags) {
      for (const Tag& tag : tags)
        if (tag.code == kTagVideoFrame) ++written[tag.U16(2)];
    };
    count(w.swf.tags);
    for (const auto& [id, own] : w.sprites) count(own);
    EXPECT_EQ(written, (std::map<uint16_t, int>{{0, 1}, {1, 1}, {2, 1}})) << c.name;
  }
}

}  // namespace mask_layers_test
}  // namespace
