// Button timelines into button symbols: states by frame, depths by layer, hit areas of nested
// clips, sounds, actions and one symbol per placed instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "authoring/sound_definition.h"
#include "menu/effects/effect_container.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/mfc/exceptions.h"

namespace {
using namespace emitter_test;

struct ButtonMovie {
  std::unique_ptr<CMovie> movie = NewMovie();
  CCyObject* button = movie->AddSymbol(kTimelineButton, "btn");
  int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));

  CSymbol* Shape(double x = 2000, double y = 2000) { return MakeElement(kUnitShape, shape, x, y); }
  // Places an instance of the button on the scene and emits the movie.
  const SWFMovieData::CBtn& Emit(CSWFEmitter& emitter) {
    CSymbol* instance = MakeElement(kUnitButton, button->id);
    Place(*movie, FirstSceneFrame(*movie), {instance});
    emitter.EmitMovie();
    const uint32_t id = emitter.EmitButton(instance, 0);
    return *dynamic_cast<SWFMovieData::CBtn*>(emitter.GetMovie()->properties->SymbolAt(id));
  }
};

using Record = std::tuple<int, int, int>;  // state flags, symbol, depth

std::vector<Record> Records(const SWFMovieData::CBtn& button) {
  std::vector<Record> records;
  for (const auto& r : button.records) records.emplace_back(r.stateFlags, r.symbol, r.depth);
  return records;
}

TEST(EmitterButtons, StatesByFrame) {
  struct Case {
    const char* name;
    int frames;
    std::vector<int> flags;
  };
  const Case cases[] = {
      {"only frame 1 covers every state", 1, {15}},
      {"frames 1 and 2 without a hit frame", 2, {1, 14}},
      {"frames 1 to 3", 3, {1, 2, 12}},
      {"frames 1 to 5: four states, frame 5 ignored", 5, {1, 2, 4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonMovie m;
    CLayer* layer = m.button->layers;
    for (int n = 2; n <= c.frames; ++n) AddFrame(layer, n);
    for (int n = 1; n <= c.frames; ++n) Place(*m.movie, layer->GetFrame(n), {m.Shape()});
    CSWFEmitter emitter(m.movie.get(), nullptr);
    const SWFMovieData::CBtn& button = m.Emit(emitter);
    std::vector<int> flags;
    for (const auto& r : button.records) flags.push_back(r.stateFlags);
    EXPECT_EQ(flags, c.flags);
  }
}

// A button placed in an effect's result clip is built from the movie's own definitions: its
// content never looks in the effect's container, even where the container holds a shape of the
// same id (here a 500-pixel square in place of the movie's 10-pixel one).
TEST(EmitterButtons, AButtonInsideAnEffectResultTakesNothingFromTheContainer) {
  ButtonMovie m;
  Place(*m.movie, m.button->layers->GetFrame(1), {m.Shape(0, 0)});
  CEffectContainer container;
  container.SetShapeIdCounter(m.shape - 1);
  ASSERT_EQ(container.AddShape(Rectangle(0, 0, 500, 500, 0, 0)), m.shape);
  auto* clip = new CCyObject;
  clip->kind = kTimelineMovieClip;
  container.AddTimeline(clip);
  CSymbol* instance = MakeElement(kUnitButton, m.button->id);
  Place(*m.movie, AddLayer(clip, "effect")->GetFrame(1), {instance});
  container.SetResult(clip);

  CSWFEmitter emitter(m.movie.get(), nullptr);
  emitter.EmitMovie();
  ASSERT_NE(emitter.EmitEffectResult(container), 0u);
  const uint32_t id = emitter.EmitButton(instance, 0);
  ASSERT_NE(id, 0u);
  const auto* button = dynamic_cast<SWFMovieData::CBtn*>(emitter.GetMovie()->properties->SymbolAt(id));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->records.size(), 1u);
  const auto* shape = dynamic_cast<SWFMovieData::CShape*>(
      emitter.GetMovie()->properties->SymbolAt(button->records[0].symbol));
  ASSERT_NE(shape, nullptr);
  int32_t right = 0;
  for (const SWFMovieData::EdgePoint& p : shape->outline) right = std::max(right, p.x);
  EXPECT_EQ(right, 10 * 20);
  container.DeleteObjects();
}

TEST(EmitterButtons, DepthsCountFromTheBottomLayer) {
  ButtonMovie m;
  CLayer* top = m.button->layers;
  CLayer* bottom = AddLayer(m.button, "bottom");
  AddFrame(top, 2);
  Place(*m.movie, top->GetFrame(1), {m.Shape()});
  Place(*m.movie, top->GetFrame(2), {m.Shape(), m.Shape()});  // top: 2 slots
  const int32_t a = m.movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
  const int32_t b = m.movie->AddShape(Rectangle(0, 0, 2, 2, 0, 0));
  const int32_t c = m.movie->AddShape(Rectangle(0, 0, 3, 3, 0, 0));
  Place(*m.movie, bottom->GetFrame(1),
        {MakeElement(kUnitShape, a, 2000, 2000), MakeElement(kUnitShape, b, 2000, 2000),
         MakeElement(kUnitShape, c, 2000, 2000)});  // bottom: 3 slots
  CSWFEmitter emitter(m.movie.get(), nullptr);
  const SWFMovieData::CBtn& button = m.Emit(emitter);
  // Top layer first: frame 1 (one element) at base 4, frame 2 at depths 5 and 4; then the
  // bottom layer: A at 3, B at 2, C at 1. The bottom layer has one frame, its last: 15.
  EXPECT_EQ(Records(button),
            (std::vector<Record>{{1, 1, 4}, {14, 1, 5}, {14, 1, 4}, {15, 2, 3}, {15, 3, 2}, {15, 4, 1}}));
  EXPECT_EQ(button.records[0].matrix.translateX, 0.0f);
}

TEST(EmitterButtons, NestedClipsGiveTheirContentForHit) {
  for (int frameNumber : {1, 4}) {
    SCOPED_TRACE(frameNumber);
    ButtonMovie m;
    CCyObject* clip = m.movie->AddSymbol(kTimelineMovieClip, "area");
    CLayer* clipBottom = AddLayer(clip, "lower");
    const int32_t upper = m.movie->AddShape(Rectangle(0, 0, 1, 1, 0, 0));
    const int32_t lower1 = m.movie->AddShape(Rectangle(0, 0, 2, 2, 0, 0));
    const int32_t lower2 = m.movie->AddShape(Rectangle(0, 0, 3, 3, 0, 0));
    Place(*m.movie, clip->layers->frames, {MakeElement(kUnitShape, upper, 2001, 2000)});
    Place(*m.movie, clipBottom->frames,
          {MakeElement(kUnitShape, lower1, 2000, 2000), MakeElement(kUnitShape, lower2, 2000, 2000)});
    CLayer* layer = m.button->layers;
    for (int n = 2; n <= 4; ++n) AddFrame(layer, n);
    CSymbol* area =
        Place(*m.movie, layer->GetFrame(frameNumber), {MakeElement(kUnitMovieClip, clip->id, 2010, 2000)})[0];
    area->scaleX = 2;
    if (frameNumber == 1) {
      // The only frame with elements but not the last: no Hit frame exists elsewhere.
      while (layer->frames->next) {
        CFrame* rest = layer->frames->next;
        layer->frames->next = rest->next;
        rest->next = nullptr;
        delete rest;
      }
    }
    CSWFEmitter emitter(m.movie.get(), nullptr);
    const SWFMovieData::CBtn& button = m.Emit(emitter);
    const uint32_t clipSymbol = emitter.EmitMovieClip(clip->id, 0);
    const uint32_t upperSymbol = emitter.EmitShape(upper, 0);
    const uint32_t lower1Symbol = emitter.EmitShape(lower1, 0);
    const uint32_t lower2Symbol = emitter.EmitShape(lower2, 0);
    std::vector<Record> expected;
    if (frameNumber == 1) expected.emplace_back(7, clipSymbol, 1);
    // Collected top layer first; moved from the last collected, depths from the element's up.
    expected.emplace_back(8, lower2Symbol, 1);
    expected.emplace_back(8, lower1Symbol, 2);
    expected.emplace_back(8, upperSymbol, 3);
    EXPECT_EQ(Records(button), expected);
    // The upper shape sits 1 pixel right inside the clip, the clip 10 pixels right, scaled by 2.
    const auto& hitUpper = button.records.back();
    EXPECT_EQ(hitUpper.matrix.scaleX, 2.0f);
    EXPECT_EQ(hitUpper.matrix.translateX, 240.0f);
  }
}

TEST(EmitterButtons, OneSymbolPerInstanceAndPerLinkedItem) {
  ButtonMovie m;
  Place(*m.movie, m.button->layers->frames, {m.Shape()});
  m.button->layers->frames->actions = "";
  auto* item = new CSymbol;
  item->AddUnit(kUnitButton, m.button->id);
  item->linkage.Set(kLinkageExport, "btnId", "", "", 1);
  m.movie->AddLibraryItem(item);
  CSymbol* first = MakeElement(kUnitButton, m.button->id);
  CSymbol* second = MakeElement(kUnitButton, m.button->id, 50);
  first->clipActions = "on(release){ trace(\"pressed\"); }";
  Place(*m.movie, FirstSceneFrame(*m.movie), {first, second});
  CSWFEmitter emitter(m.movie.get(), nullptr);
  emitter.EmitMovie();
  const uint32_t a = emitter.EmitButton(first, 0);
  const uint32_t b = emitter.EmitButton(second, 0);
  const uint32_t c = emitter.EmitButton(item, 0);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(c, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  const auto& library = emitter.GetMovie()->properties->library;
  EXPECT_GT(static_cast<SWFMovieData::CBtn*>(library[a - 1])->actions.length, 0u);
  EXPECT_EQ(static_cast<SWFMovieData::CBtn*>(library[b - 1])->actions.length, 0u);
  EXPECT_EQ(library[c - 1]->linkageName, "1btnId");
  EXPECT_EQ(library[a - 1]->linkageName, "1btnId");
  EXPECT_TRUE(emitter.CompileFailures().empty());
}

TEST(EmitterButtons, StopAndStreamSoundsAreIgnoredOthersNeedTheSoundModule) {
  for (int sync : {kSoundSyncStop, kSoundSyncStream, kSoundSyncEvent}) {
    SCOPED_TRACE(sync);
    ButtonMovie m;
    CFrame* frame = m.button->layers->frames;
    Place(*m.movie, frame, {m.Shape()});
    frame->soundRef.Set(3, sync, 1, 0);
    CSWFEmitter emitter(m.movie.get(), nullptr);
    if (sync == kSoundSyncEvent) {
      // The movie holds no sound 3: nothing to convert, the state stays silent.
      const SWFMovieData::CBtn& button = m.Emit(emitter);
      EXPECT_EQ(button.sounds[0].sound, 0);
      continue;
    }
    const SWFMovieData::CBtn& button = m.Emit(emitter);
    for (const auto& sound : button.sounds) EXPECT_EQ(sound.sound, 0);
  }
}

// A sound definition whose module is not there.
class PlainSound : public CGSound {
 public:
  CGSound* Clone() const override { return new PlainSound; }
};

TEST(EmitterSounds, WithoutTheSoundModuleASoundFailsLoudly) {
  auto movie = NewMovie();
  const int32_t sound = movie->AddSound(new PlainSound);
  FirstSceneFrame(*movie)->soundRef.Set(sound, kSoundSyncEvent, 1, 0);
  CSWFEmitter emitter(movie.get(), nullptr);
  bool refused = false;
  try {
    emitter.EmitMovie();
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

}  // namespace

// A hit area of clips that each place the next one twice would flatten into 2^levels records: it
// is cut at a bound, and the build says so once, naming the button.
TEST(EmitterButtons, FannedOutHitAreaIsCutAndTold) {
  auto movie = NewMovie();
  PlaceFanOutButton(*movie, "fan button", 30);
  // A second instance of the same button, built first: still one message.
  CSymbol* first =
      Place(*movie, FirstSceneFrame(*movie),
            {MakeElement(kUnitButton, FirstSceneFrame(*movie)->elements->FirstDefinitionId())})[0];
  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  const uint32_t id = emitter.EmitButton(first, 0);
  const auto& button = *dynamic_cast<SWFMovieData::CBtn*>(emitter.GetMovie()->properties->SymbolAt(id));
  EXPECT_GT(button.records.size(), 1000u);
  EXPECT_LE(button.records.size(), std::size_t{kMaxHitAreaElements});
  const std::string told = emitter.BuildWarnings().str();
  EXPECT_NE(told.find("\"fan button\""), std::string::npos) << told;
  EXPECT_EQ(told.find("fan button"), told.rfind("fan button")) << told;
}

// Clips nested deeper than the emitter builds are left out below the bound and named, not
// recursed into without end.
TEST(EmitterButtons, TimelinesNestedTooDeepAreLeftOutAndTold) {
  ButtonMovie m;
  int32_t inner = 0;
  for (std::size_t level = 0; level < kMaxEmitNesting + 8; ++level) {
    CCyObject* clip = m.movie->AddSymbol(kTimelineMovieClip, level == 0 ? "deepest" : "level");
    if (level == 0)
      Place(*m.movie, clip->layers->frames, {m.Shape()});
    else
      Place(*m.movie, clip->layers->frames, {MakeElement(kUnitMovieClip, inner)});
    inner = clip->id;
  }
  Place(*m.movie, FirstSceneFrame(*m.movie), {MakeElement(kUnitMovieClip, inner)});
  CSWFEmitter emitter(m.movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  EXPECT_EQ(emitter.EmitShape(m.shape, 0), 0u);
  const std::string told = emitter.BuildWarnings().str();
  EXPECT_NE(told.find("\"level\""), std::string::npos) << told;
  EXPECT_NE(told.find("64 levels"), std::string::npos) << told;
}
