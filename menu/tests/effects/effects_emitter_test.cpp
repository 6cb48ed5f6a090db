// The SWF emitter with the stand-in effect plug-ins of this program's folder: an element that
// carries an effect is placed as the plug-in's clip, equal effects share one clip, and without the
// plug-in the element is emitted as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu/effects/effect_plugin.h"
#include "menu/emitter/emit_units.h"
#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/test_output.h"
#include "shapes/model/fill_style.h"
#include "swf/util/file_utils.h"

namespace {

using namespace emitter_test;

// One library symbol as a row: its kind, the solid colour of a shape's first fill, the symbols a
// clip places.
struct SymbolRow {
  int32_t kind;
  uint32_t colour;  // 0xRRGGBBAA; 0 for clips
  std::vector<uint32_t> placed;
};

uint32_t Packed(const SWFMovieData::RGBA& c) {
  return uint32_t{c.red} << 24 | uint32_t{c.green} << 16 | uint32_t{c.blue} << 8 | c.alpha;
}

std::vector<SymbolRow> LibraryRows(const CSWFEmitter& emitter) {
  std::vector<SymbolRow> rows;
  for (const SWFMovieData::CSymbol* symbol : emitter.GetMovie()->properties->library) {
    SymbolRow row{symbol->GetKind(), 0, {}};
    if (const auto* shape = dynamic_cast<const SWFMovieData::CShape*>(symbol)) {
      if (!shape->fillStyles.empty()) row.colour = Packed(shape->fillStyles[0].color);
    }
    if (const auto* clip = dynamic_cast<const SWFMovieData::CMovieClip*>(symbol)) {
      for (const SWFMovieData::Layer* layer : clip->layers)
        for (const SWFMovieData::Frame* frame : layer->frames)
          for (const SWFMovieData::Element* element : frame->elements) row.placed.push_back(element->symbol);
    }
    rows.push_back(row);
  }
  return rows;
}

// One placed element of the scene's first frame as a row.
struct PlacementRow {
  uint32_t symbol;
  std::string instanceName;
  float scaleX;
  bool colour;
  float redMult;
};

std::vector<PlacementRow> SceneRows(const CSWFEmitter& emitter) {
  std::vector<PlacementRow> rows;
  for (const SWFMovieData::Element* e :
       emitter.GetMovie()->scenes.at(0)->layers.at(0)->frames.at(0)->elements) {
    rows.push_back({e->symbol, e->instanceName.GetString(), e->matrix ? e->matrix->scaleX : 0.0f,
                    e->colorTransform != nullptr, e->colorTransform ? e->colorTransform->redMult : 0.0f});
  }
  return rows;
}

void ExpectLibrary(const CSWFEmitter& emitter, const std::vector<SymbolRow>& expected) {
  const std::vector<SymbolRow> rows = LibraryRows(emitter);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("symbol " + std::to_string(i + 1));
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].colour, expected[i].colour);
    EXPECT_EQ(rows[i].placed, expected[i].placed);
  }
}

void ExpectPlacements(const CSWFEmitter& emitter, const std::vector<PlacementRow>& expected) {
  const std::vector<PlacementRow> rows = SceneRows(emitter);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("placement " + std::to_string(i));
    EXPECT_EQ(rows[i].symbol, expected[i].symbol);
    EXPECT_EQ(rows[i].instanceName, expected[i].instanceName);
    EXPECT_FLOAT_EQ(rows[i].scaleX, expected[i].scaleX);
    EXPECT_EQ(rows[i].colour, expected[i].colour);
    EXPECT_FLOAT_EQ(rows[i].redMult, expected[i].redMult);
  }
}

// A movie with one shape (filled with the movie's fill 1) placed four times: A and B with equal
// effects, C without, D with an effect that differs in one parameter.
struct EffectMovie {
  std::unique_ptr<CMovie> movie = NewMovie();
  int32_t shape = 0;

  EffectMovie() {
    shape = movie->AddShape(Rectangle(0, 0, 10, 10, 1, 0));
    CSymbol* a = MakeElement(kUnitShape, shape, 11, 0);
    a->effect = CEffectInf(1, 5);
    a->instanceName = "fxA";
    a->scaleX = 2;
    a->colourOn = 1;
    a->colourTransform.redMultiplier = 50;
    CSymbol* b = MakeElement(kUnitShape, shape, 30, 0);
    b->effect = CEffectInf(1, 5);
    b->instanceName = "fxB";
    CSymbol* c = MakeElement(kUnitShape, shape, 50, 0);
    c->instanceName = "plain";
    CSymbol* d = MakeElement(kUnitShape, shape, 70, 0);
    d->effect = CEffectInf(1, 5);
    d->effect.parameter5 = 6;
    d->instanceName = "fxD";
    Place(*movie, FirstSceneFrame(*movie), {a, b, c, d});
  }

  uint32_t MovieFillColour() const { return Packed(emitter::StyleColour(movie->fillStyles.Find(1)->colour)); }
};

// The stand-in's square: solid 0x0000FF at opacity 100 from the container's fill 1, which is not
// the movie's fill 1.
constexpr uint32_t kSquareColour = 0xFF0000FF;
const char kNeutralSeen[] = "scale 1 1 turn 0 b 0 c 0 colour 100 0 on 0 state 0;";

TEST(EffectsEmitter, ElementsWithEffectsArePlacedAsThePluginsClips) {
  ASSERT_TRUE(EffectsPackageInstalled(GetModuleFolder()));
  EffectMovie m;
  ASSERT_NE(m.MovieFillColour(), kSquareColour);
  CSWFEmitter emitter(m.movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);

  // A made the square (1) and its clip (2); B shares that clip; C is the shape itself (3); D's
  // effect differs, so the plug-in ran again (4, 5).
  ExpectLibrary(emitter, {
                             {SWFMovieData::kKindShape, kSquareColour, {}},
                             {SWFMovieData::kKindMovieClip, 0, {1}},
                             {SWFMovieData::kKindShape, m.MovieFillColour(), {}},
                             {SWFMovieData::kKindShape, kSquareColour, {}},
                             {SWFMovieData::kKindMovieClip, 0, {4}},
                         });
  // The record lists D, C, B, A; effect clips carry the element's own matrix, colour and name, a
  // plain shape no name.
  ExpectPlacements(emitter, {
                                {5, "fxD", 1.0f, false, 0.0f},
                                {3, "", 1.0f, false, 0.0f},
                                {2, "fxB", 1.0f, false, 0.0f},
                                {2, "fxA", 2.0f, true, 0.5f},
                            });
  // Two plug-in calls, each with a neutral copy (A's colour flag stays on).
  EXPECT_EQ(std::string(m.movie->undoCaption.GetString()),
            std::string("scale 1 1 turn 0 b 0 c 0 colour 100 0 on 1 state 0;") + kNeutralSeen);
  EXPECT_EQ(emitter.Effects().Cache().size(), 2u);

  const std::string path = (zentrix::testing::OutputDir() / "effects.swf").string();
  EXPECT_EQ(emitter.WriteSwf(path.c_str()), 1);
}

TEST(EffectsEmitter, WithoutThePluginElementsAreEmittedAsTheyStand) {
  const std::filesystem::path folder = zentrix::testing::OutputDir() / "program-without-effects";
  std::filesystem::create_directories(folder);
  EffectMovie m;
  CSWFEmitter emitter(m.movie.get(), nullptr);
  emitter.SetEffectsProgramFolder(CString(folder.string().c_str()));
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  ExpectLibrary(emitter, {{SWFMovieData::kKindShape, m.MovieFillColour(), {}}});
  ExpectPlacements(emitter, {
                                {1, "", 1.0f, false, 0.0f},
                                {1, "", 1.0f, false, 0.0f},
                                {1, "", 1.0f, false, 0.0f},
                                {1, "", 2.0f, true, 0.5f},
                            });
  EXPECT_TRUE(m.movie->undoCaption.IsEmpty());
  EXPECT_TRUE(emitter.Effects().Cache().empty());
}

TEST(EffectsEmitter, AnElementInsideItsOwnEffectClipIsShownWithoutTheEffect) {
  // The plug-in puts the element it was given, effect and all, into its clip: building that
  // effect again there would never end.
  auto movie = NewMovie();
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 1, 0));
  CSymbol* element = MakeElement(kUnitShape, shape);
  element->effect = CEffectInf(1, 96);
  element->instanceName = "fx";
  Place(*movie, FirstSceneFrame(*movie), {element});
  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  // Inside the clip the element (listed first) is its own shape (1), with the movie's fill 1 though
  // the container has a fill 1 of its own; then the square (2); the clip (3) is placed in the scene.
  const uint32_t movieFill = Packed(emitter::StyleColour(movie->fillStyles.Find(1)->colour));
  ASSERT_NE(movieFill, kSquareColour);
  ExpectLibrary(emitter, {
                             {SWFMovieData::kKindShape, movieFill, {}},
                             {SWFMovieData::kKindShape, kSquareColour, {}},
                             {SWFMovieData::kKindMovieClip, 0, {2, 1}},
                         });
  ExpectPlacements(emitter, {{3, "fx", 1.0f, false, 0.0f}});
  EXPECT_EQ(std::string(movie->undoCaption.GetString()), kNeutralSeen);
}

TEST(EffectsEmitter, AnEffectInsideAnEffectClipNumbersItsDefinitionsApart) {
  // The clip of effect 95 shows the element with effect 5: the second plug-in call happens while
  // the first one's definitions are being emitted, and its square must not take the first
  // square's id (the symbol cache would then give both the same symbol).
  auto movie = NewMovie();
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 1, 0));
  CSymbol* element = MakeElement(kUnitShape, shape);
  element->effect = CEffectInf(1, 95);
  Place(*movie, FirstSceneFrame(*movie), {element});
  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  // The inner square (1) and clip (2), then the outer square (3) and clip (4).
  ExpectLibrary(emitter, {
                             {SWFMovieData::kKindShape, kSquareColour, {}},
                             {SWFMovieData::kKindMovieClip, 0, {1}},
                             {SWFMovieData::kKindShape, kSquareColour, {}},
                             {SWFMovieData::kKindMovieClip, 0, {3, 2}},
                         });
  ExpectPlacements(emitter, {{4, "", 1.0f, false, 0.0f}});
  EXPECT_EQ(emitter.Effects().Cache().size(), 2u);
}

}  // namespace
