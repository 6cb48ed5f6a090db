// The effect road with stand-in plug-ins: this program's folder holds Effects/Effects.dll,
// Effects/EffectsConfig.xml and Morvane/Morvane.dll; the variants without CreateEffect or without
// Uninitialize lie in variants/ and are copied into program folders of their own under the test
// output folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "authoring/movie.h"
#include "menu/effects/effect_builder.h"
#include "menu/effects/effect_container.h"
#include "menu/effects/effect_plugin.h"
#include "platform/testing/test_output.h"
#include "shapes/model/shape.h"
#include "swf/util/file_utils.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  return fs::path(GetModuleFolder().GetString());
}

// A program folder under the test output folder with the files named (relative paths), each
// copied from this program's folder; a missing source gives an empty file.
CString MakeProgramFolder(const std::vector<std::pair<std::string, std::string>>& files) {
  const fs::path folder = zentrix::testing::OutputDir() / "program";
  fs::remove_all(folder);
  for (const auto& [target, source] : files) {
    fs::create_directories((folder / target).parent_path());
    if (source.empty())
      std::ofstream(folder / target).put('\n');
    else
      fs::copy_file(ProgramFolder() / source, folder / target, fs::copy_options::overwrite_existing);
  }
  return CString(folder.string().c_str());
}

// A movie with one shape and an element showing it with an effect.
struct EffectScene {
  CMovie movie;
  std::unique_ptr<CSymbol> element;

  explicit EffectScene(int32_t category = 1, int32_t effectId = 5) {
    auto* shape = new CGShape;
    movie.AddShape(shape);
    movie.shapeCounter = 40;
    movie.timelineCounter = 70;
    element.reset(new CSymbol);
    element->AddUnit(kUnitShape, shape->id);
    element->effect = CEffectInf(category, effectId);
    element->positionX = 11;
    element->scaleX = 2;
    element->scaleY = 3;
    element->useMatrix = 1;
    element->a = 0.8;
    element->b = 0.6;
    element->c = -0.6;
    element->d = 0.8;
    element->colourOn = 1;
    element->colourTransform.redMultiplier = 50;
    element->colourTransform.alphaOffset = 10;
  }
};

// Emits a container's result as the next symbol, checking that it is what the stand-in makes.
struct ResultRecorder {
  uint32_t nextSymbol = 100;
  int calls = 0;
  uint32_t answer = 1;  // 0: the emission fails

  CEffectBuilder::EmitResult Emit() {
    return [this](CEffectContainer& container) -> uint32_t {
      ++calls;
      const CCyObject* clip = container.GetResult();
      EXPECT_NE(clip, nullptr);
      if (!clip) return 0;
      EXPECT_EQ(container.FindTimeline(kTimelineMovieClip, clip->id), clip);
      const CSymbol* shown =
          clip->layers && clip->layers->frames ? clip->layers->frames->GetFirstElement() : nullptr;
      EXPECT_NE(shown, nullptr);
      if (shown) {
        EXPECT_NE(container.FindShape(shown->FirstDefinitionId()), nullptr);
      }
      return answer ? nextSymbol++ : 0;
    };
  }
};

const char kPluginNeutralSeen[] = "scale 1 1 turn 0 b 0 c 0 colour 100 0 on 1 state 0;";

TEST(EffectsPlugin, InstalledPluginBuildsTheEffectOnceForEqualEffects) {
  ASSERT_TRUE(EffectsPackageInstalled(GetModuleFolder()));
  EffectScene scene;
  ResultRecorder recorder;
  CEffectBuilder builder;
  EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 100u);
  // The plug-in saw a neutral copy; the element itself is untouched.
  EXPECT_EQ(scene.movie.undoCaption, kPluginNeutralSeen);
  EXPECT_EQ(scene.element->scaleX, 2);
  EXPECT_EQ(scene.element->colourTransform.redMultiplier, 50);
  ASSERT_EQ(builder.Cache().size(), 1u);
  EXPECT_EQ(builder.Cache()[0].kind, kUnitShape);
  EXPECT_EQ(builder.Cache()[0].symbolId, 100u);
  // The container numbered on from the movie's counters.
  EXPECT_EQ(builder.EffectShapeCounter(), 41);
  EXPECT_EQ(builder.EffectTimelineCounter(), 71);

  // The same definition with an equal effect: the cached clip, no plug-in call.
  std::unique_ptr<CSymbol> same(scene.element->Clone());
  same->positionX = 500;
  EXPECT_EQ(builder.BuildEffect(scene.movie, *same, recorder.Emit()), 100u);
  EXPECT_EQ(recorder.calls, 1);
  // An effect differing in one parameter: a second clip, numbered on from the first call.
  same->effect.parameter5 = 6;
  EXPECT_EQ(builder.BuildEffect(scene.movie, *same, recorder.Emit()), 101u);
  EXPECT_EQ(builder.Cache().size(), 2u);
  EXPECT_EQ(builder.EffectShapeCounter(), 42);
  EXPECT_EQ(builder.EffectTimelineCounter(), 72);
}

// The float parameter compares as a float: zero of either sign is one effect, no number is an
// effect equal to nothing, built again at each use.
TEST(EffectsPlugin, TheFloatParameterComparesAsAFloat) {
  ASSERT_TRUE(EffectsPackageInstalled(GetModuleFolder()));
  struct Case {
    float first;
    float second;
    int runs;
  };
  for (const Case& c : {Case{0.0f, -0.0f, 1}, Case{1.5f, 1.5f, 1}, Case{1.5f, 2.5f, 2},
                        Case{std::nanf(""), std::nanf(""), 2}}) {
    SCOPED_TRACE(c.first);
    EffectScene scene;
    ResultRecorder recorder;
    CEffectBuilder builder;
    scene.element->effect.parameter7 = c.first;
    EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 100u);
    scene.element->effect.parameter7 = c.second;
    EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), c.runs == 1 ? 100u : 101u);
    EXPECT_EQ(builder.PluginRuns(), c.runs);
  }
}

TEST(EffectsPlugin, ElementsWithoutEffectOrWithResultZeroAreEmittedNormally) {
  struct Case {
    int32_t category;
    int32_t effectId;
  };
  for (const Case& c : {Case{0, 5}, Case{3, 0}}) {
    EffectScene scene(c.category, c.effectId);
    ResultRecorder recorder;
    CEffectBuilder builder;
    EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 0u);
    EXPECT_TRUE(scene.movie.undoCaption.IsEmpty());  // no plug-in call
  }
  // A plug-in answering 0 leaves no cache entry: the next element calls it again.
  EffectScene scene(1, 99);
  ResultRecorder recorder;
  CEffectBuilder builder;
  EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 0u);
  EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 0u);
  EXPECT_EQ(scene.movie.undoCaption, std::string(kPluginNeutralSeen) + kPluginNeutralSeen);
  EXPECT_TRUE(builder.Cache().empty());
  EXPECT_EQ(recorder.calls, 0);
  // An emission that fails caches nothing either.
  EffectScene failing;
  recorder.answer = 0;
  EXPECT_EQ(builder.BuildEffect(failing.movie, *failing.element, recorder.Emit()), 0u);
  EXPECT_TRUE(builder.Cache().empty());
}

TEST(EffectsPlugin, AResultWithoutClipIsEmittedNormally) {
  EffectScene scene(1, 98);
  ResultRecorder recorder;
  CEffectBuilder builder;
  EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 0u);
  EXPECT_EQ(recorder.calls, 0);
  EXPECT_TRUE(builder.Cache().empty());
}

TEST(EffectsPlugin, AnExceptionOfThePluginReachesTheCaller) {
  // The exception's class lives in the plug-in: the library must still be there while it is
  // caught, read and destroyed.
  EffectScene scene(1, 97);
  ResultRecorder recorder;
  CEffectBuilder builder;
  try {
    builder.BuildEffect(scene.movie, *scene.element, recorder.Emit());
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "stand-in effect failed");
  }
  EXPECT_TRUE(builder.Cache().empty());
  // The road goes on for the next element.
  EffectScene next;
  EXPECT_EQ(builder.BuildEffect(next.movie, *next.element, recorder.Emit()), 100u);
}

TEST(EffectsPlugin, TransitionsGetTheStateOfTheFirstSuccessfulUse) {
  EffectScene first(kEffectCategoryTransition, 7);
  ResultRecorder recorder;
  CEffectBuilder builder;
  EXPECT_EQ(builder.BuildEffect(first.movie, *first.element, recorder.Emit()), 100u);
  TransitionState state;
  ASSERT_TRUE(builder.TransitionStates().Lookup(7, state));
  EXPECT_EQ(state.GetValue(), 1);
  EXPECT_EQ(state.GetFirst(), 11);

  // Another definition with the same transition: it starts from the stored state, and what it
  // leaves (state 2) does not replace it.
  auto* other = new CGShape;
  first.movie.AddShape(other);
  std::unique_ptr<CSymbol> second(first.element->Clone());
  second->units->definitionId = other->id;
  second->positionX = 30;
  first.movie.undoCaption.Empty();
  EXPECT_EQ(builder.BuildEffect(first.movie, *second, recorder.Emit()), 101u);
  EXPECT_NE(std::string(first.movie.undoCaption.GetString()).find("state 1;"), std::string::npos);
  ASSERT_TRUE(builder.TransitionStates().Lookup(7, state));
  EXPECT_EQ(state.GetValue(), 1);
  EXPECT_EQ(state.GetFirst(), 11);
  EXPECT_FALSE(builder.TransitionStates().Lookup(8, state));
}

TEST(EffectsPlugin, MissingPackageFilesAndPluginsFallBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    int32_t category;
  };
  const Case cases[] = {
      {"no EffectsConfig.xml", {{"Effects/Effects.dll", "Effects/Effects.dll"}}, 1},
      {"no Effects.dll",
       {{"Effects/EffectsConfig.xml", ""}, {"Morvane/Morvane.dll", "Morvane/Morvane.dll"}},
       4},
      {"no Morvane.dll",
       {{"Effects/Effects.dll", "Effects/Effects.dll"}, {"Effects/EffectsConfig.xml", ""}},
       kEffectCategoryTransition},
      {"no CreateEffect",
       {{"Effects/Effects.dll", "variants/no_create/Effects.dll"}, {"Effects/EffectsConfig.xml", ""}},
       1},
      {"Effects.dll that is no library", {{"Effects/Effects.dll", ""}, {"Effects/EffectsConfig.xml", ""}}, 1},
      {"Effects.dll that is a folder", {{"Effects/Effects.dll/x", ""}, {"Effects/EffectsConfig.xml", ""}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString folder = MakeProgramFolder(c.files);
    EffectScene scene(c.category, 5);
    ResultRecorder recorder;
    CEffectBuilder builder(folder);
    EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 0u);
    EXPECT_TRUE(scene.movie.undoCaption.IsEmpty());
    EXPECT_TRUE(builder.Cache().empty());
  }
}

TEST(EffectsPlugin, WithoutUninitializeTheEditorReleasesWhatThePluginMade) {
  // The sanitizer build reports any object of the container that is not released.
  const CString folder = MakeProgramFolder(
      {{"Effects/Effects.dll", "variants/no_uninit/Effects.dll"}, {"Effects/EffectsConfig.xml", ""}});
  EffectScene scene;
  ResultRecorder recorder;
  CEffectBuilder builder(folder);
  EXPECT_EQ(builder.BuildEffect(scene.movie, *scene.element, recorder.Emit()), 100u);
  EXPECT_EQ(scene.movie.undoCaption, kPluginNeutralSeen);
}

TEST(EffectsPlugin, LibraryPathsLieBelowTheProgramFolder) {
  EXPECT_EQ(EffectLibraryPath("/opt/z", false), "/opt/z/Effects/Effects.dll");
  EXPECT_EQ(EffectLibraryPath("/opt/z", true), "/opt/z/Morvane/Morvane.dll");
  CEffectPlugin missing("/nonexistent/Effects/Effects.dll");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(missing.GetCreateEffect(), nullptr);
  EXPECT_EQ(missing.GetUninitialize(), nullptr);
}

}  // namespace
