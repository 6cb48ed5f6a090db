// One emitter used for a second emission: whatever the first one was and whatever was edited in
// between, the second gives what a new emitter gives, and nothing of the first is looked at again.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "authoring/sound_definition.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/sound/library_sound.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/test_output.h"
#include "sound/object/sound_impl.h"

namespace {

using namespace emitter_test;

// Registers the sound module for one test.
struct SoundModule {
  SoundModule() { InitSoundDefinitions(); }
  ~SoundModule() {
    SetSoundDefinitionFactory(nullptr);
    SetSoundDefinitionAccess(nullptr);
  }
};

// Something of every kind the emitter keeps while it emits: a button whose Hit state flattens
// nested clips (one of them a picture-filled shape) and which plays a sound, the same nested clips
// placed on the stage, an element with an effect and one with a transition, a frame sound, a
// script that fails, a clip placing itself, and a second scene.
struct FullMovie {
  std::unique_ptr<CMovie> movie = NewMovie();
  int32_t fill = movie->fillStyles.AddSolid(0x00FF00, 100);
  int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, fill, 0));
  int32_t image = movie->AddImage(new CGImage(SolidPicture(4, 2, 0xFF0000FF)));
  int32_t pictureShape = movie->AddShape(Rectangle(0, 0, 8, 4, movie->fillStyles.AddBitmap(image), 0));
  CCyObject* inner = movie->AddSymbol(kTimelineMovieClip, "inner");
  CCyObject* outer = movie->AddSymbol(kTimelineMovieClip, "outer");
  CCyObject* button = movie->AddSymbol(kTimelineButton, "button");
  CSymbol* innerShape = nullptr;
  CSymbol* buttonInstance = nullptr;
  CSymbol* withEffect = nullptr;

  FullMovie() {
    auto* sound = new CLibrarySound;
    const std::string tone = WriteTone("reuse_tone.wav", 11025, 11025 / 10, 1, 6000);
    sound->InitFromFile(tone.c_str());
    EXPECT_EQ(sound->GetSoundObject()->LoadFile(tone.c_str(), 0), 1);
    sound->SetExportFormat({11025, 16, 1});
    const int32_t soundId = movie->AddSound(sound);

    innerShape =
        Place(*movie, inner->layers->frames,
              {MakeElement(kUnitShape, shape, 2001, 2000), MakeElement(kUnitShape, pictureShape)})[0];
    Place(*movie, outer->layers->frames, {MakeElement(kUnitMovieClip, inner->id, 2005, 2000)});
    outer->layers->frames->actions = "var = ;";

    CLayer* states = button->layers;
    for (int n = 2; n <= 4; ++n) AddFrame(states, n);
    Place(*movie, states->frames, {MakeElement(kUnitShape, shape)});
    Place(*movie, states->GetFrame(4), {MakeElement(kUnitMovieClip, outer->id, 2000, 2000)});
    states->GetFrame(2)->soundRef.Set(soundId, kSoundSyncEvent, 1, 0);

    CCyObject* self = movie->AddSymbol(kTimelineMovieClip, "self");
    Place(*movie, self->layers->frames, {MakeElement(kUnitMovieClip, self->id)});

    withEffect = MakeElement(kUnitShape, shape, 30, 0);
    withEffect->effect = CEffectInf(1, 5);
    CSymbol* transition = MakeElement(kUnitShape, shape, 40, 0);
    transition->effect = CEffectInf(kEffectCategoryTransition, 3);
    CFrame* frame = FirstSceneFrame(*movie);
    frame->soundRef.Set(soundId, kSoundSyncEvent, 1, 0);
    buttonInstance = Place(*movie, frame,
                           {MakeElement(kUnitButton, button->id), MakeElement(kUnitMovieClip, outer->id),
                            withEffect, transition, MakeElement(kUnitMovieClip, self->id)})[0];

    CCyObject* second = movie->AddScene("second");
    Place(*movie, second->layers->frames, {MakeElement(kUnitMovieClip, inner->id)});
  }

  // An edit that frees what the first emission met: the button's instance and the inner clip's
  // first element replaced by new ones, the picture-filled shape deleted, the effect changed.
  void Edit() {
    CFrame* frame = FirstSceneFrame(*movie);
    frame->DeleteElement(buttonInstance->id);
    buttonInstance = Place(*movie, frame, {MakeElement(kUnitButton, button->id, 3, 3)})[0];
    const int32_t replaced =
        movie->AddShape(Rectangle(0, 0, 6, 6, movie->fillStyles.AddSolid(0xFF0000, 100), 0));
    inner->layers->frames->DeleteElement(innerShape->id);
    innerShape = Place(*movie, inner->layers->frames, {MakeElement(kUnitShape, replaced, 2002, 2000)})[0];
    movie->DeleteShape(pictureShape);
    withEffect->effect.parameter5 = 7;
  }
};

// What an emission gave: the written file, the warnings, the failed scripts, the effect road's
// counters and what the plug-ins were shown.
struct Outcome {
  bool emitted = false;
  std::string file;
  std::string warnings;
  std::vector<std::string> failures;
  std::vector<std::size_t> effects;
  std::string pluginNotes;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Emission = std::function<SWFMovieData::CMovie*(CSWFEmitter&, FullMovie&)>;

Outcome Emit(CSWFEmitter& emitter, FullMovie& m, const Emission& emission, const char* fileName) {
  Outcome outcome;
  const std::size_t notesBefore = m.movie->undoCaption.view().size();
  outcome.emitted = emission(emitter, m) != nullptr;
  outcome.pluginNotes = std::string(m.movie->undoCaption.view().substr(notesBefore));
  const std::string path = (zentrix::testing::OutputDir() / fileName).string();
  if (outcome.emitted && emitter.WriteSwf(path.c_str()) == 1) outcome.file = ReadAll(path);
  outcome.warnings = emitter.BuildWarnings().str();
  for (const CompileFailure& failure : emitter.CompileFailures())
    outcome.failures.push_back(failure.location.str() + ": " + failure.messages);
  const CEffectBuilder& effects = emitter.Effects();
  outcome.effects = {effects.Cache().size(), effects.TransitionStates().Size(),
                     static_cast<std::size_t>(effects.EffectShapeCounter()),
                     static_cast<std::size_t>(effects.EffectTimelineCounter()),
                     static_cast<std::size_t>(effects.PluginRuns())};
  return outcome;
}

void ExpectSame(const Outcome& second, const Outcome& fresh) {
  ASSERT_TRUE(fresh.emitted);
  ASSERT_FALSE(fresh.file.empty());
  EXPECT_TRUE(second.emitted);
  EXPECT_EQ(second.file.size(), fresh.file.size());
  EXPECT_TRUE(second.file == fresh.file);
  EXPECT_EQ(second.warnings, fresh.warnings);
  EXPECT_EQ(second.failures, fresh.failures);
  EXPECT_EQ(second.effects, fresh.effects);
  EXPECT_EQ(second.pluginNotes, fresh.pluginNotes);
}

TEST(EmitterReuse, EverySecondEmissionGivesWhatANewEmitterGives) {
  SoundModule module;
  struct Named {
    const char* name;
    Emission emit;
  };
  const Named emissions[] = {
      {"the movie", [](CSWFEmitter& e, FullMovie&) { return e.EmitMovie(); }},
      {"the first scene", [](CSWFEmitter& e, FullMovie& m) { return e.EmitScene(m.movie->scenes); }},
      {"the second scene", [](CSWFEmitter& e, FullMovie& m) { return e.EmitScene(m.movie->scenes->next); }},
      {"the button alone",
       [](CSWFEmitter& e, FullMovie& m) { return e.EmitElementMovie(m.buttonInstance, 30, 20); }},
      {"the effect alone",
       [](CSWFEmitter& e, FullMovie& m) { return e.EmitElementMovie(m.withEffect, 30, 20); }},
  };
  {
    // The movie holds what the fixture says: each kind of symbol, a failed script, a cycle, two
    // plug-in results.
    FullMovie m;
    CSWFEmitter emitter(m.movie.get(), nullptr);
    const Outcome whole = Emit(emitter, m, emissions[0].emit, "reuse_whole.swf");
    std::set<int32_t> kinds;
    for (const SWFMovieData::CSymbol* symbol : emitter.GetMovie()->properties->library)
      kinds.insert(symbol->GetKind());
    EXPECT_EQ(kinds, (std::set<int32_t>{SWFMovieData::kKindShape, SWFMovieData::kKindMovieClip,
                                        SWFMovieData::kKindButton, SWFMovieData::kKindSound,
                                        SWFMovieData::kKindPicture}));
    EXPECT_EQ(whole.failures.size(), 1u);
    EXPECT_NE(whole.warnings.find("\"self\" in \"self\""), std::string::npos) << whole.warnings;
    EXPECT_EQ(whole.effects.at(0), 2u);
  }
  for (const bool edit : {false, true}) {
    for (const Named& first : emissions) {
      for (const Named& second : emissions) {
        SCOPED_TRACE(std::string(first.name) + ", then " + second.name + (edit ? ", edited between" : ""));
        FullMovie m;
        CSWFEmitter emitter(m.movie.get(), nullptr);
        const Outcome once = Emit(emitter, m, first.emit, "reuse_first.swf");
        ASSERT_TRUE(once.emitted);
        if (edit) m.Edit();
        const Outcome again = Emit(emitter, m, second.emit, "reuse_second.swf");
        CSWFEmitter fresh(m.movie.get(), nullptr);
        ExpectSame(again, Emit(fresh, m, second.emit, "reuse_fresh.swf"));
      }
    }
  }
}

}  // namespace
