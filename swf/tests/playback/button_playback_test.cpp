// A DefineButton2 with up, over, down and hit states in the player: its look follows the mouse,
// and its press action runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/flashplayer/playback/playback.h"
#include "swf/model/movie.h"
#include "swf/tags/button_tags.h"
#include "swf/tests/avm1_fixture.h"
#include "swf/tests/playback/bitmap_test_movie.h"
#include "swf/writer/character_builder.h"

namespace {

using namespace SWFMovieData;
using zentrix::playback::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// BUTTONCONDACTION: the last record (size 0), "over-up to over-down" (a press), then the actions.
std::vector<uint8_t> OnPress(const std::vector<uint8_t>& actions) {
  std::vector<uint8_t> record = {0x00, 0x00, 0x04, 0x00};
  record.insert(record.end(), actions.begin(), actions.end());
  return record;
}

// A 40 x 40 pixel button at (20, 20) on a white 80 x 80 stage: red when up, green under the mouse,
// blue while pressed; the hit area is its square.
std::filesystem::path WriteButtonMovie(std::vector<uint8_t>& actions) {
  // The builder maps the records' symbol numbers 1..4 to the shapes' character ids 1..4.
  CMovie library;
  library.properties = new CMovieProperty;
  for (uint16_t id = 1; id <= 4; ++id) {
    auto* shape = new CShape;
    shape->SetCharacterId(id);
    library.properties->AddSymbol(shape);
  }
  CCharacterBuilder builder;
  builder.Prepare(&library, 1);

  swf_test::TestMovie movie(80, 80, 255, 255, 255);
  movie.AddSolidRect(1, 40, 40, 255, 0, 0);
  movie.AddSolidRect(2, 40, 40, 0, 255, 0);
  movie.AddSolidRect(3, 40, 40, 0, 0, 255);
  movie.AddSolidRect(4, 40, 40, 0, 0, 0);
  CBtn button;
  const uint8_t states[] = {0x01, 0x02, 0x04, 0x08};
  for (uint16_t i = 0; i < 4; ++i) {
    ButtonRecord record;
    record.stateFlags = states[i];
    record.symbol = uint16_t(i + 1);
    record.depth = uint16_t(i + 1);
    button.records.push_back(record);
  }
  button.actions = DataBlock{actions.data(), uint32_t(actions.size())};
  TagDefineButton2 tag;
  tag.SetCharacterId(5);
  EXPECT_EQ(tag.WriteDefinition(button, builder), 1);
  movie.Add(tag);
  movie.Place(5, 1, 20, 20);
  return movie.Write("button.swf");
}

zentrix::playback::PlaybackResult PlayWithMouse(const std::filesystem::path& file, const std::string& mouse,
                                                const std::string& png) {
  zentrix::playback::PlaybackOptions options;
  options.movie = file;
  options.frames = 3;
  options.mouse = mouse;
  options.png = zentrix::testing::OutputDir() / png;
  return zentrix::playback::Play(options);
}

TEST(ButtonPlayback, StatesFollowTheMouseAndThePressActionRuns) {
  std::vector<uint8_t> actions = OnPress(swf_test::Avm1().Trace("pressed").Bytes());
  const auto file = WriteButtonMovie(actions);

  auto idle = PlayWithMouse(file, "", "idle.png");
  ASSERT_TRUE(idle.loaded) << idle.Describe();
  EXPECT_EQ(idle.PixelAt(40, 40), kRed) << idle.Describe();
  EXPECT_EQ(idle.PixelAt(5, 5), kWhite);
  EXPECT_TRUE(idle.traces.empty()) << idle.Describe();

  auto over = PlayWithMouse(file, "move 40 40; wait 100", "over.png");
  ASSERT_TRUE(over.loaded) << over.Describe();
  EXPECT_EQ(over.PixelAt(40, 40), kGreen) << over.Describe();
  EXPECT_TRUE(over.traces.empty()) << over.Describe();

  auto outside = PlayWithMouse(file, "move 5 5; wait 100", "outside.png");
  EXPECT_EQ(outside.PixelAt(40, 40), kRed) << outside.Describe();

  auto down = PlayWithMouse(file, "move 40 40; wait 100; down 40 40; wait 100", "down.png");
  ASSERT_TRUE(down.loaded) << down.Describe();
  EXPECT_EQ(down.PixelAt(40, 40), kBlue) << down.Describe();
  EXPECT_EQ(down.traces, (std::vector<std::string>{"pressed"})) << down.Describe();
}

}  // namespace
