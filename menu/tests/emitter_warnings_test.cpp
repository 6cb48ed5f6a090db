// What the emitter leaves out of a movie and tells the user: hit areas cut at their bounds,
// timelines nested too deep, placements that would show a timeline inside itself. Each kind is
// told on a line of its own, whatever else the same build cut.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"

namespace {
using namespace emitter_test;

// `count` movie clips named prefix0, prefix1, ..., each placing the one before it, the first
// placing the shape. The id of the last one.
int32_t ClipChain(CMovie& movie, int32_t shape, std::size_t count, const std::string& prefix) {
  int32_t inner = 0;
  for (std::size_t level = 0; level < count; ++level) {
    CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, (prefix + std::to_string(level)).c_str());
    Place(movie, clip->layers->frames,
          {level == 0 ? MakeElement(kUnitShape, shape) : MakeElement(kUnitMovieClip, inner)});
    inner = clip->id;
  }
  return inner;
}

// A button of four states placed on the scene whose Hit state shows the clip.
CCyObject* HitClipButton(CMovie& movie, const char* name, int32_t clip) {
  CCyObject* button = movie.AddSymbol(kTimelineButton, name);
  for (int n = 2; n <= 4; ++n) AddFrame(button->layers, n);
  Place(movie, button->layers->GetFrame(4), {MakeElement(kUnitMovieClip, clip, 2000, 2000)});
  Place(movie, FirstSceneFrame(movie), {MakeElement(kUnitButton, button->id)});
  return button;
}

struct Shapes {
  explicit Shapes(CMovie& m) : movie(m) {}
  CMovie& movie;
  int32_t shape = movie.AddShape(Rectangle(0, 0, 10, 10, 0, 0));
  std::map<std::string, int32_t> clips;  // the clips made below, by name

  CCyObject* Clip(const char* name) {
    CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, name);
    clips[name] = clip->id;
    return clip;
  }

  // A chain of clips on the scene longer than the emitter builds.
  void DeepChain() {
    Place(movie, FirstSceneFrame(movie),
          {MakeElement(kUnitMovieClip, ClipChain(movie, shape, kMaxEmitNesting + 8, "lvl"))});
  }
  // A button whose hit area fans out past its budget.
  void FanButton() { PlaceFanOutButton(movie, "fan", 20); }
  // Clips a and b placing each other, on the scene.
  void Pair() {
    CCyObject* a = Clip("clip a");
    CCyObject* b = Clip("clip b");
    Place(movie, a->layers->frames, {MakeElement(kUnitMovieClip, b->id), MakeElement(kUnitShape, shape)});
    Place(movie, b->layers->frames, {MakeElement(kUnitMovieClip, a->id), MakeElement(kUnitShape, shape)});
    Place(movie, FirstSceneFrame(movie), {MakeElement(kUnitMovieClip, a->id)});
  }
  // A clip placing itself, on the scene.
  void Self() { SelfNamed("clip self"); }
  void AnotherSelf() { SelfNamed("clip self 2"); }
  void SelfNamed(const char* name) {
    CCyObject* self = Clip(name);
    Place(movie, self->layers->frames, {MakeElement(kUnitMovieClip, self->id)});
    Place(movie, FirstSceneFrame(movie), {MakeElement(kUnitMovieClip, self->id)});
  }
  // A button whose Hit clip places the button.
  void ButtonInItsHitArea() {
    CCyObject* clip = Clip("hit clip");
    CCyObject* button = HitClipButton(movie, "cyc button", clip->id);
    Place(movie, clip->layers->frames,
          {MakeElement(kUnitButton, button->id), MakeElement(kUnitShape, shape)});
  }
  // A button whose hit area is a chain of clips built whole, but deeper than hit areas are flattened.
  void DeepHitArea() {
    HitClipButton(movie, "deep hit", ClipChain(movie, shape, kMaxHitAreaNesting + 8, "hit level"));
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(EmitterWarnings, EveryKindOfCutIsToldWhateverElseIsCut) {
  const std::string deep = "\"lvl7\" is left out of the movie: it is nested more than 64 levels deep.";
  const std::string fan = "The hit area of \"fan\" is cut: its clips place more than 65536 elements.";
  const std::string deepHit =
      "The hit area of \"deep hit\" is cut: its clips are nested more than 32 levels deep.";
  const std::string placement =
      "The placement of %s is left out of the movie: it would show a timeline inside itself.";
  const std::string placements =
      "The placements of %s are left out of the movie: each would show a timeline inside itself.";
  const auto with = [](const std::string& format, const std::string& items) {
    return format.substr(0, format.find("%s")) + items + format.substr(format.find("%s") + 2);
  };
  using Step = void (Shapes::*)();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a chain alone", {&Shapes::DeepChain}, {deep}},
      {"a fan-out alone", {&Shapes::FanButton}, {fan}},
      {"a chain, then a fan-out", {&Shapes::DeepChain, &Shapes::FanButton}, {fan, deep}},
      {"a fan-out, then a chain", {&Shapes::FanButton, &Shapes::DeepChain}, {fan, deep}},
      {"clips placing each other", {&Shapes::Pair}, {with(placement, "\"clip a\" in \"clip b\"")}},
      {"a clip placing itself", {&Shapes::Self}, {with(placement, "\"clip self\" in \"clip self\"")}},
      {"a button in its own hit area",
       {&Shapes::ButtonInItsHitArea},
       {with(placement, "\"cyc button\" in \"hit clip\"")}},
      // The button's placement is met building its clip, then flattening it.
      {"a cycle met twice past the named ones",
       {&Shapes::ButtonInItsHitArea, &Shapes::Pair, &Shapes::Self, &Shapes::AnotherSelf},
       {with(placements,
             "\"clip self 2\" in \"clip self 2\", \"clip self\" in \"clip self\", \"clip a\" in \"clip b\" "
             "and 1 "
             "other item")}},
      {"a hit area nested too deep", {&Shapes::DeepHitArea}, {deepHit}},
      {"a cycle beside a chain and a fan-out",
       {&Shapes::DeepChain, &Shapes::Self, &Shapes::FanButton},
       {fan, deep, with(placement, "\"clip self\" in \"clip self\"")}},
      {"every kind at once",
       {&Shapes::DeepChain, &Shapes::Pair, &Shapes::FanButton, &Shapes::Self, &Shapes::ButtonInItsHitArea,
        &Shapes::DeepHitArea},
       {fan, deepHit, deep,
        with(placements,
             "\"cyc button\" in \"hit clip\", \"clip self\" in \"clip self\" and \"clip a\" in \"clip b\"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto movie = NewMovie();
    Shapes shapes{*movie};
    for (Step step : c.steps) (shapes.*step)();
    CSWFEmitter emitter(movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr);
    EXPECT_EQ(Lines(emitter.BuildWarnings().str()), c.lines);
  }
}

std::vector<uint32_t> ClipContent(const CSWFEmitter& emitter, uint32_t id) {
  std::vector<uint32_t> symbols;
  const auto* clip =
      dynamic_cast<const SWFMovieData::CMovieClip*>(emitter.GetMovie()->properties->SymbolAt(id));
  if (!clip) return {0xFFFFFFFF};
  for (const SWFMovieData::Layer* layer : clip->layers)
    for (const auto* frame : layer->frames)
      for (const auto* element : frame->elements) symbols.push_back(element->symbol);
  return symbols;
}

// Telling a cycle does not change how it is broken: the placement that would close it is left out,
// everything else stays.
TEST(EmitterWarnings, CyclesAreBrokenWhereTheyClose) {
  auto movie = NewMovie();
  Shapes shapes{*movie};
  shapes.Pair();
  shapes.Self();
  shapes.ButtonInItsHitArea();
  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  const uint32_t shape = emitter.EmitShape(shapes.shape, 0);
  ASSERT_NE(shape, 0u);
  const auto clip = [&](const char* name) { return emitter.EmitMovieClip(shapes.clips.at(name), 0); };
  EXPECT_EQ(ClipContent(emitter, clip("clip a")), (std::vector<uint32_t>{shape, clip("clip b")}));
  EXPECT_EQ(ClipContent(emitter, clip("clip b")), std::vector<uint32_t>{shape});
  EXPECT_EQ(ClipContent(emitter, clip("clip self")), std::vector<uint32_t>{});
  EXPECT_EQ(ClipContent(emitter, clip("hit clip")), std::vector<uint32_t>{shape});
  // The button is built, its hit area the clip's shape.
  const SWFMovieData::CBtn* button = nullptr;
  for (SWFMovieData::CSymbol* symbol : emitter.GetMovie()->properties->library)
    if (auto* b = dynamic_cast<SWFMovieData::CBtn*>(symbol)) button = b;
  ASSERT_NE(button, nullptr);
  std::vector<uint32_t> hit;
  for (const auto& record : button->records)
    if (record.stateFlags & 8) hit.push_back(record.symbol);
  EXPECT_EQ(hit, std::vector<uint32_t>{shape});
}

// Hit-area clips that show themselves are flattened once, the placement that closes the cycle
// left out and told as such; a chain without a cycle is flattened to the bound and cut below it.
// The button also builds the clip of its Hit state, which meets the same cycle: where the clip was
// built before, from another clip of the ring, the hit area tells the placement it leaves out.
TEST(EmitterWarnings, HitAreaCyclesStopWhereTheyClose) {
  const std::string deepHit =
      "The hit area of \"hit button\" is cut: its clips are nested more than 32 levels deep.";
  const auto placement = [](const char* items) {
    return "The placement of " + std::string(items) +
           " is left out of the movie: it would show a timeline inside itself.";
  };
  const auto placements = [](const char* items) {
    return "The placements of " + std::string(items) +
           " are left out of the movie: each would show a timeline inside itself.";
  };
  struct Case {
    const char* name;
    std::size_t cycle;  // clips each placing the next, the last the first; 0 for a chain
    std::size_t chain;  // clips of a chain, the last placing the shape
    std::size_t hits;
    std::vector<std::string> lines;
    bool lastOnStage = false;  // the last clip of the ring placed on the stage, emitted first
  };
  const Case cases[] = {
      {"a clip placing itself", 1, 0, 1, {placement("\"hit 0\" in \"hit 0\"")}},
      {"two clips placing each other", 2, 0, 2, {placement("\"hit 0\" in \"hit 1\"")}},
      {"two clips placing each other, the second on the stage",
       2,
       0,
       2,
       {placements("\"hit 1\" in \"hit 0\" and \"hit 0\" in \"hit 1\"")},
       true},
      {"three clips in a ring", 3, 0, 3, {placement("\"hit 0\" in \"hit 2\"")}},
      {"a ring as long as hit areas are flattened",
       kMaxHitAreaNesting + 1,
       0,
       kMaxHitAreaNesting + 1,
       {placement("\"hit 0\" in \"hit 32\"")}},
      // A ring longer than the bound is cut in the hit area before it closes; building the clip
      // tells the cycle.
      {"a ring longer than that",
       kMaxHitAreaNesting + 2,
       0,
       kMaxHitAreaNesting + 1,
       {deepHit, placement("\"hit 0\" in \"hit 33\"")}},
      {"a chain as deep as hit areas are flattened", 0, kMaxHitAreaNesting + 1, 1, {}},
      {"a chain one deeper", 0, kMaxHitAreaNesting + 2, 0, {deepHit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto movie = NewMovie();
    const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));
    int32_t top = 0;
    std::vector<CCyObject*> ring;
    if (c.cycle > 0) {
      // Each clip shows the shape and the next clip; the last one the first.
      for (std::size_t i = 0; i < c.cycle; ++i)
        ring.push_back(movie->AddSymbol(kTimelineMovieClip, ("hit " + std::to_string(i)).c_str()));
      for (std::size_t i = 0; i < c.cycle; ++i)
        Place(*movie, ring[i]->layers->frames,
              {MakeElement(kUnitMovieClip, ring[(i + 1) % c.cycle]->id), MakeElement(kUnitShape, shape)});
      top = ring[0]->id;
    } else {
      top = ClipChain(*movie, shape, c.chain, "hit ");
    }
    HitClipButton(*movie, "hit button", top);
    if (c.lastOnStage) Place(*movie, FirstSceneFrame(*movie), {MakeElement(kUnitMovieClip, ring.back()->id)});
    CSWFEmitter emitter(movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr);
    EXPECT_EQ(Lines(emitter.BuildWarnings().str()), c.lines);
    std::size_t hits = 0;
    for (SWFMovieData::CSymbol* symbol : emitter.GetMovie()->properties->library)
      if (const auto* button = dynamic_cast<SWFMovieData::CBtn*>(symbol))
        for (const auto& record : button->records) hits += (record.stateFlags & 8) ? 1 : 0;
    EXPECT_EQ(hits, c.hits);
  }
}

struct HitAreaCount {
  std::size_t hit = 0;
  bool built = false;
};

HitAreaCount HitRecords(CSWFEmitter& emitter, const CSymbol* instance) {
  HitAreaCount count;
  const auto* button = dynamic_cast<SWFMovieData::CBtn*>(
      emitter.GetMovie()->properties->SymbolAt(emitter.EmitButton(instance, 0)));
  if (!button) return count;
  count.built = true;
  for (const auto& record : button->records) count.hit += (record.stateFlags & 8) ? 1 : 0;
  return count;
}

// Each button's hit area has a budget of its own within the emission's: a small button keeps its
// hit area whatever large ones came before it, until the large ones have used the emission's.
TEST(EmitterWarnings, HitAreaBudgetsPerButtonAndInAll) {
  struct Case {
    const char* name;
    int large;  // buttons whose hit areas fan out past their budget, emitted first
    std::vector<std::string> lines;
    bool smallWhole;
  };
  const std::string own = "are cut: the clips of each place more than 65536 elements.";
  const Case cases[] = {
      {"one large button",
       1,
       {"The hit area of \"large 0\" is cut: its clips place more than 65536 elements."},
       true},
      {"as many large buttons as leave room in the emission's budget",
       3,
       {"The hit areas of \"large 0\", \"large 1\" and \"large 2\" " + own},
       true},
      {"one more",
       5,
       {"The hit areas of \"large 0\", \"large 1\", \"large 2\" and 1 other item " + own,
        "The hit areas of \"large 4\" and \"small\" are cut: the hit areas of the movie place more than "
        "262144 "
        "elements in all."},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto movie = NewMovie();
    const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));
    CCyObject* smallClip = movie->AddSymbol(kTimelineMovieClip, "small hit");
    for (int i = 0; i < 10; ++i)
      Place(*movie, smallClip->layers->frames, {MakeElement(kUnitShape, shape, 2000 + i)});
    // Each placed first: the small button is emitted last.
    HitClipButton(*movie, "small", smallClip->id);
    const CSymbol* small = FirstSceneFrame(*movie)->elements;
    const int32_t fan = FanOutClips(*movie, shape, 17);
    std::vector<const CSymbol*> large;
    for (int i = c.large - 1; i >= 0; --i) {
      HitClipButton(*movie, ("large " + std::to_string(i)).c_str(), fan);
      large.insert(large.begin(), FirstSceneFrame(*movie)->elements);
    }
    CSWFEmitter emitter(movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr);
    EXPECT_EQ(Lines(emitter.BuildWarnings().str()), c.lines);
    const HitAreaCount smallCount = HitRecords(emitter, small);
    EXPECT_TRUE(smallCount.built);
    EXPECT_EQ(smallCount.hit, c.smallWhole ? 10u : 0u);
    for (std::size_t i = 0; i < large.size(); ++i) {
      const HitAreaCount count = HitRecords(emitter, large[i]);
      EXPECT_TRUE(count.built);
      // Within the button's own budget, not past the depths a button has.
      EXPECT_LE(count.hit, std::size_t{kMaxButtonHitAreaElements}) << i;
      EXPECT_EQ(count.hit > 1000, i < 4) << i;
    }
  }
}

}  // namespace
