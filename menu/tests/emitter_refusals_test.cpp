// Movies a SWF file cannot hold: the emitter's write refuses them, writes nothing and tells why in
// its build warnings, naming where the writer stopped; a movie at the limit is written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menu/emitter/swf_emitter.h"
#include "menu/tests/emitter_fixtures.h"
#include "platform/testing/test_output.h"
#include "ravlin/reading_exports.h"

namespace {
using namespace emitter_test;

// `count` distinct rectangles, each placed once on the scene's first frame, each element scaled.
void PlaceRectangles(CMovie& movie, std::size_t count, double scale) {
  std::vector<CGShape*> shapes;
  for (std::size_t i = 0; i < count; ++i)
    shapes.push_back(
        Rectangle(0, 0, 10 + static_cast<double>(i % 97), 10 + static_cast<double>(i / 97 % 97), 0, 0));
  movie.AddShapes(shapes);
  CFrame* frame = FirstSceneFrame(movie);
  for (std::size_t i = 0; i < count; ++i) {
    CSymbol* element = MakeElement(kUnitShape, shapes[i]->id, static_cast<double>(i % 200), 0);
    element->scaleX = element->scaleY = scale;
    frame->AddElement(element, &movie);
  }
}

// Writes the emitted movie, which is refused: nothing is written and the warnings tell the
// common refusal. The warnings.
std::string RefusedWriteWarnings(CSWFEmitter& emitter) {
  const std::filesystem::path path = zentrix::testing::OutputDir() / "refused.swf";
  std::filesystem::remove(path);
  EXPECT_NE(emitter.WriteSwf(path.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  std::string warnings = emitter.BuildWarnings().str();
  EXPECT_NE(warnings.find(kMovieRefusedText), std::string::npos) << warnings;
  return warnings;
}

TEST(EmitterRefusals, AMovieTheFormatCannotHoldIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::size_t shapes;
    double scale;
    std::vector<std::string> told;  // what the warnings say, besides the common refusal; none: written
  };
  const Case cases[] = {
      {"65536 shapes: one id past 16 bits", 65536, 1, {"more than 65535 characters"}},
      {"an element scaled 16384 - 2^-10 times: the largest scale a matrix holds that a float holds",
       1,
       16383.9990234375,
       {}},
      {"an element scaled 16384 times: one step past the field",
       1,
       16384,
       {"on frame 1 of layer \"Layer 1\" in \"Scene 1\"", "is scaled, turned or moved further"}},
      {"an element scaled 16385 times",
       1,
       16385,
       {"on frame 1 of layer \"Layer 1\" in \"Scene 1\"", "is scaled, turned or moved further"}},
      {"an element scaled 40000 times",
       1,
       40000,
       {"on frame 1 of layer \"Layer 1\" in \"Scene 1\"", "is scaled, turned or moved further"}},
      {"an element scaled -70000 times",
       1,
       -70000,
       {"on frame 1 of layer \"Layer 1\" in \"Scene 1\"", "is scaled, turned or moved further"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CMovie> movie = NewMovie();
    PlaceRectangles(*movie, c.shapes, c.scale);
    CSWFEmitter emitter(movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr) << c.name;
    const std::filesystem::path path = zentrix::testing::OutputDir() / "refused.swf";
    std::filesystem::remove(path);
    const int written = emitter.WriteSwf(path.c_str());
    const std::string warnings = (written == 1 ? "written\n" : "") + emitter.BuildWarnings().str();
    if (c.told.empty()) {
      EXPECT_EQ(warnings, "written\n") << c.name;
      continue;
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    EXPECT_NE(warnings.find(kMovieRefusedText), std::string::npos) << c.name << ": " << warnings;
    for (const std::string& part : c.told)
      EXPECT_NE(warnings.find(part), std::string::npos) << c.name << ": " << warnings;
    // An emission starts afresh: the refusal of the write before is not told again.
    emitter.EmitMovie();
    EXPECT_EQ(emitter.BuildWarnings().str().find(kMovieRefusedText), std::string::npos) << c.name;
  }
}

// An element whose place, scale or turn is NaN (a damaged file's number) is refused, never shown
// at 0 or scaled to nothing.
TEST(EmitterRefusals, AnElementOfANaNTermIsRefusedWithItsReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<const char*, std::function<void(CSymbol&)>> cases[] = {
      {"moved to x NaN", [nan](CSymbol& e) { e.positionX = nan; }},
      {"moved to y NaN", [nan](CSymbol& e) { e.positionY = nan; }},
      {"scaled NaN times", [nan](CSymbol& e) { e.scaleX = e.scaleY = nan; }},
      {"turned by a NaN term",
       [nan](CSymbol& e) {
         e.useMatrix = 1;
         e.b = nan;
       }},
  };
  for (const auto& [name, edit] : cases) {
    std::unique_ptr<CMovie> movie = NewMovie();
    PlaceRectangles(*movie, 1, 1);
    edit(*FirstSceneFrame(*movie)->GetFirstElement());
    CSWFEmitter emitter(movie.get(), nullptr);
    ASSERT_NE(emitter.EmitMovie(), nullptr) << name;
    const std::filesystem::path path = zentrix::testing::OutputDir() / "refused.swf";
    std::filesystem::remove(path);
    EXPECT_NE(emitter.WriteSwf(path.c_str()), 1) << name;
    EXPECT_FALSE(std::filesystem::exists(path)) << name;
    const std::string warnings = emitter.BuildWarnings().str();
    EXPECT_NE(warnings.find(kMovieRefusedText), std::string::npos) << name << ": " << warnings;
    EXPECT_NE(
        warnings.find("An element on frame 1 of layer \"Layer 1\" in \"Scene 1\" is scaled, turned or moved"),
        std::string::npos)
        << name << ": " << warnings;
  }
}

// A button's states take depths from the bottom layer up, and a clip in its Hit state one depth
// for each element it flattens into: past 65535 the button is refused with the depth it needed,
// never written with its upper states piled up at the last depth.
TEST(EmitterRefusals, AButtonWhoseStatesPassTheDepthsIsRefusedWithItsReason) {
  std::unique_ptr<CMovie> movie = NewMovie();
  const int32_t shape = movie->AddShape(Rectangle(0, 0, 10, 10, 0, 0));
  const auto fill = [&](CFrame* frame, int32_t kind, int32_t id, int count) {
    for (int i = 0; i < count; ++i) frame->AddElement(MakeElement(kind, id, 2000, 2000), movie.get());
  };
  // 256 clips of 255 shapes each: 65280 hit records, within the 65536 elements a hit area meets.
  CCyObject* leaf = movie->AddSymbol(kTimelineMovieClip, "row");
  fill(leaf->layers->frames, kUnitShape, shape, 255);
  CCyObject* area = movie->AddSymbol(kTimelineMovieClip, "area");
  fill(area->layers->frames, kUnitMovieClip, leaf->id, 256);
  CCyObject* button = movie->AddSymbol(kTimelineButton, "deep button");
  for (int n = 2; n <= 4; ++n) AddFrame(button->layers, n);
  Place(*movie, button->layers->GetFrame(4), {MakeElement(kUnitMovieClip, area->id)});
  // Depths 1 to 300 below: the hit records take 301 to 65580.
  fill(AddLayer(button, "below")->frames, kUnitShape, shape, 300);
  Place(*movie, FirstSceneFrame(*movie), {MakeElement(kUnitButton, button->id)});

  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  EXPECT_TRUE(emitter.BuildWarnings().IsEmpty()) << emitter.BuildWarnings().str();
  const std::string warnings = RefusedWriteWarnings(emitter);
  EXPECT_NE(warnings.find("A button needed on frame 1 of layer \"Layer 1\" in \"Scene 1\" shows a state at "
                          "depth 65536: a SWF file gives the states of a button depths 1 to 65535."),
            std::string::npos)
      << warnings;
}

// A button's records name their symbols by number, as placements do: a button showing a shape
// made after 65536 others names that shape, and the write refuses the movie for its characters,
// never writing the button over a shape that a cut number would name.
TEST(EmitterRefusals, AButtonShowingASymbolPastTheIdsIsRefusedWithItsReason) {
  std::unique_ptr<CMovie> movie = NewMovie();
  PlaceRectangles(*movie, 65536, 1);
  const int32_t shown = movie->AddShape(Rectangle(0, 0, 300, 200, 0, 0));
  CCyObject* button = movie->AddSymbol(kTimelineButton, "late button");
  Place(*movie, button->layers->frames, {MakeElement(kUnitShape, shown)});
  CSymbol* instance =
      Place(*movie, AddFrame(movie->scenes->layers, 2), {MakeElement(kUnitButton, button->id)})[0];

  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  const uint32_t shape = emitter.EmitShape(shown, 0);
  ASSERT_GT(shape, 0xFFFFu);
  const auto* built = dynamic_cast<SWFMovieData::CBtn*>(
      emitter.GetMovie()->properties->SymbolAt(emitter.EmitButton(instance, 0)));
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->records.size(), 1u);
  EXPECT_EQ(built->records[0].symbol, shape);
  const std::string warnings = RefusedWriteWarnings(emitter);
  EXPECT_NE(warnings.find("more than 65535 characters"), std::string::npos) << warnings;
}

// 65535 shapes take every character id up to the last one: the movie is written and read back
// with every shape and every placement.
TEST(EmitterRefusals, AMovieOfAsManyCharactersAsIdsIsWrittenWhole) {
  constexpr std::size_t kShapes = 65535;
  std::unique_ptr<CMovie> movie = NewMovie();
  PlaceRectangles(*movie, kShapes, 1);
  CSWFEmitter emitter(movie.get(), nullptr);
  ASSERT_NE(emitter.EmitMovie(), nullptr);
  const std::filesystem::path path = zentrix::testing::OutputDir() / "all_ids.swf";
  ASSERT_EQ(emitter.WriteSwf(path.c_str()), 1) << emitter.BuildWarnings().str();
  EXPECT_TRUE(emitter.BuildWarnings().IsEmpty());

  SWFMovieData::CMovie* read = nullptr;
  ASSERT_EQ(ParseSWF(&read, path.c_str(), nullptr, 0), 1);
  std::unique_ptr<SWFMovieData::CMovie, void (*)(SWFMovieData::CMovie*)> owned(read, DeleteMovie);
  ASSERT_NE(read->properties, nullptr);
  std::size_t shapes = 0;
  for (const SWFMovieData::CSymbol* symbol : read->properties->library)
    shapes += symbol && symbol->GetKind() == SWFMovieData::kKindShape ? 1 : 0;
  EXPECT_EQ(shapes, kShapes);
  ASSERT_FALSE(read->scenes.empty());
  std::size_t placed = 0;
  for (const SWFMovieData::Layer* layer : read->scenes.front()->layers)
    for (const SWFMovieData::Frame* frame : layer->frames)
      placed += frame->start == 1 ? frame->elements.size() : 0;
  EXPECT_EQ(placed, kShapes);
}

}  // namespace
