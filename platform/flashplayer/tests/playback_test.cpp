// Movies played in the real web player through the harness.
#include "platform/flashplayer/playback/playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::playback {
namespace {

using flashplayer::testing::Bytes;
using flashplayer::testing::CompressMovie;
using flashplayer::testing::TinyMovie;
using flashplayer::testing::WriteTinyMovie;

constexpr Rgba kRed{0xFF, 0x00, 0x00, 0xFF};
constexpr Rgba kBackground{0x00, 0x80, 0xFF, 0xFF};

std::filesystem::path WriteMovie(const std::string& name, const Bytes& bytes) {
  const auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, bytes);
  return path;
}

PlaybackOptions OptionsFor(const std::filesystem::path& movie) {
  PlaybackOptions options;
  options.movie = movie;
  options.png = movie;
  options.png.replace_extension(".png");
  options.frames = 2;
  return options;
}

void ExpectStage(const PlaybackResult& result, const TinyMovie& m) {
  EXPECT_EQ(result.stage_width, m.width);
  EXPECT_EQ(result.stage_height, m.height);
  EXPECT_DOUBLE_EQ(result.frame_rate, m.frame_rate);
  // Inside the rectangle (away from its anti-aliased edges) and around it.
  EXPECT_EQ(result.PixelAt(m.rect_left + 2, m.rect_top + 2), kRed);
  EXPECT_EQ(result.PixelAt((m.rect_left + m.rect_right) / 2, (m.rect_top + m.rect_bottom) / 2), kRed);
  EXPECT_EQ(result.PixelAt(m.rect_right - 3, m.rect_bottom - 3), kRed);
  EXPECT_EQ(result.PixelAt(m.rect_left - 3, m.rect_top), kBackground);
  EXPECT_EQ(result.PixelAt(m.rect_right + 2, m.rect_bottom + 2), kBackground);
  EXPECT_EQ(result.PixelAt(0, 0), kBackground);
  EXPECT_EQ(result.PixelAt(m.width - 1, m.height - 1), kBackground);
  EXPECT_THROW(result.PixelAt(m.width, 0), std::runtime_error);
}

TEST(Playback, TinyMovieTracesAndShowsItsShape) {
  const TinyMovie m;
  const PlaybackResult result = Play(OptionsFor(WriteMovie("tiny.swf", WriteTinyMovie(m))));
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, std::vector<std::string>{m.trace});
  EXPECT_TRUE(result.errors.empty()) << result.Describe();
  ASSERT_TRUE(result.png) << result.Describe();
  ExpectStage(result, m);
}

// The player's own wasm module is answered from the page's compiled copy; a movie is served as it
// is whatever its file is called.
TEST(Playback, AMovieNamedLikeTheWasmModuleIsServedItself) {
  const TinyMovie m;
  const PlaybackResult result = Play(OptionsFor(WriteMovie("menu.wasm", WriteTinyMovie(m))));
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, std::vector<std::string>{m.trace});
}

TEST(Playback, CompressedMovieOfAnotherSizePlays) {
  TinyMovie m;
  m.width = 320;
  m.height = 240;
  m.frame_rate = 24;
  m.background[0] = 0x10, m.background[1] = 0x20, m.background[2] = 0x30;
  m.rect_left = 100, m.rect_top = 150, m.rect_right = 300, m.rect_bottom = 230;
  m.trace = "compressed, \"quoted\"\tand tabbed";
  const PlaybackResult result =
      Play(OptionsFor(WriteMovie("compressed.swf", CompressMovie(WriteTinyMovie(m)))));
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, std::vector<std::string>{m.trace});
  EXPECT_EQ(result.PixelAt(110, 160), kRed);
  EXPECT_EQ(result.PixelAt(90, 160), (Rgba{0x10, 0x20, 0x30, 0xFF}));
  EXPECT_EQ(result.PixelAt(319, 239), (Rgba{0x10, 0x20, 0x30, 0xFF}));
}

TEST(Playback, UncaughtScriptErrorIsReported) {
  TinyMovie m;
  m.throw_value = "boom";
  const PlaybackResult result = Play(OptionsFor(WriteMovie("throw.swf", WriteTinyMovie(m))));
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, std::vector<std::string>{m.trace});
  ASSERT_TRUE(result.HasError("player")) << result.Describe();
  const auto thrown = std::find_if(result.errors.begin(), result.errors.end(), [](const PlaybackError& e) {
    return e.message.find("boom") != std::string::npos;
  });
  EXPECT_NE(thrown, result.errors.end()) << result.Describe();
}

TEST(Playback, AScriptThePlayerStopsIsReportedAndTheMovieStaysOnShow) {
  // The player stops a script after 15 seconds and then runs none of the movie's scripts: frame 2
  // never traces, and what frame 1 drew stays on show.
  TinyMovie m;
  m.endless_loop = true;
  m.frame2_trace = "frame 2";
  PlaybackOptions options = OptionsFor(WriteMovie("endless.swf", WriteTinyMovie(m)));
  options.frames = 4;
  const PlaybackResult result = Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, std::vector<std::string>{m.trace});
  ASSERT_TRUE(result.HasError("script")) << result.Describe();
  EXPECT_FALSE(result.HasError("player")) << result.Describe();
  const auto stopped = std::find_if(result.errors.begin(), result.errors.end(),
                                    [](const PlaybackError& e) { return e.kind == "script"; });
  EXPECT_NE(stopped->message.find("too long"), std::string::npos) << stopped->message;
  ExpectStage(result, m);
}

TEST(Playback, BGColorReplacesTheMovieBackground) {
  const TinyMovie m;
  PlaybackOptions options = OptionsFor(WriteMovie("tiny.swf", WriteTinyMovie(m)));
  options.bgcolor = "FF8000";
  const PlaybackResult result = Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.PixelAt(0, 0), (Rgba{0xFF, 0x80, 0x00, 0xFF}));
  EXPECT_EQ(result.PixelAt(m.rect_left + 5, m.rect_top + 5), kRed);
}

TEST(Playback, MovieIsReplacedAndAPathThatIsNoMovieKeepsTheOneOnShow) {
  TinyMovie first;
  first.trace = "one";
  TinyMovie second;
  second.width = 320, second.height = 240;
  second.background[0] = 0x10, second.background[1] = 0x20, second.background[2] = 0x30;
  second.rect_left = 200, second.rect_top = 150, second.rect_right = 300, second.rect_bottom = 230;
  second.trace = "two";
  const Bytes whole = WriteTinyMovie(second);
  const auto first_path = WriteMovie("first.swf", WriteTinyMovie(first));
  const auto second_path = WriteMovie("second.swf", whole);
  const auto truncated = WriteMovie("truncated.swf", Bytes(whole.begin(), whole.end() - 5));

  // Neither replacement is a movie: the first stays on show and plays on.
  PlaybackOptions options = OptionsFor(first_path);
  options.then_movies = {zentrix::testing::OutputDir() / "absent.swf", truncated};
  PlaybackResult result = Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, std::vector<std::string>{"one"});
  ASSERT_EQ(result.errors.size(), 2u) << result.Describe();
  EXPECT_EQ(result.errors[0].kind, "file");
  EXPECT_EQ(result.errors[1].kind, "file");
  EXPECT_EQ(result.stage_width, first.width);
  EXPECT_EQ(result.PixelAt(30, 30), kRed);
  EXPECT_EQ(result.PixelAt(0, 0), kBackground);

  // A movie replaces the one on show.
  options.then_movies = {second_path};
  options.png = zentrix::testing::OutputDir() / "replaced.png";
  result = Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(result.errors.empty()) << result.Describe();
  EXPECT_EQ(result.stage_width, second.width);
  EXPECT_EQ(result.stage_height, second.height);
  EXPECT_EQ(result.PixelAt(30, 30), (Rgba{0x10, 0x20, 0x30, 0xFF}));
  EXPECT_EQ(result.PixelAt(250, 200), kRed);
}

TEST(Playback, ScaleAndAlignPlaceTheStageInALargerControl) {
  // The 200 x 100 stage with its rectangle at (20, 20)-(80, 60), in a 400 x 400 control.
  const auto movie = WriteMovie("tiny.swf", WriteTinyMovie(TinyMovie{}));
  struct Case {
    int scale_mode;
    int align_mode;
    std::vector<std::pair<int, int>> red;
    std::vector<std::pair<int, int>> not_red;
  };
  const Case cases[] = {
      // Show all, top-left (the preview's setting): doubled, at the top-left corner.
      {0, 5, {{45, 45}, {155, 115}}, {{35, 35}, {165, 125}}},
      // No scale, top-left: as it is, at the top-left corner.
      {3, 5, {{25, 25}, {75, 55}}, {{85, 65}, {155, 115}}},
      // No scale, centred: the stage's top-left lies at (100, 150).
      {3, 0, {{125, 175}, {175, 205}}, {{25, 25}, {75, 55}}},
  };
  for (const Case& c : cases) {
    PlaybackOptions options = OptionsFor(movie);
    options.control_width = 400;
    options.control_height = 400;
    options.scale_mode = c.scale_mode;
    options.align_mode = c.align_mode;
    options.png = zentrix::testing::OutputDir() /
                  ("scale" + std::to_string(c.scale_mode) + "_align" + std::to_string(c.align_mode) + ".png");
    const PlaybackResult result = Play(options);
    ASSERT_TRUE(result.loaded) << result.Describe();
    for (auto [x, y] : c.red)
      EXPECT_EQ(result.PixelAt(x, y), kRed) << c.scale_mode << "/" << c.align_mode << " at " << x << "," << y;
    for (auto [x, y] : c.not_red)
      EXPECT_NE(result.PixelAt(x, y), kRed) << c.scale_mode << "/" << c.align_mode << " at " << x << "," << y;
    EXPECT_NO_THROW(result.PixelAt(399, 399));
  }
}

TEST(Playback, ClipToStageShowsTheStageOnly) {
  // The rectangle crosses the stage's lower edge (the stage ends at y 100).
  TinyMovie m;
  m.rect_top = 80;
  m.rect_bottom = 140;
  const auto movie = WriteMovie("beyond.swf", WriteTinyMovie(m));
  const Rgba surround{0xC8, 0xC8, 0xC8, 0xFF};
  struct Case {
    int scale_mode;
    std::pair<int, int> red;     // on the stage
    std::pair<int, int> beyond;  // the rectangle beyond the stage
    std::pair<int, int> right;   // right of the stage
  };
  const Case cases[] = {
      {0, {100, 180}, {100, 240}, {300, 300}},  // show all: the stage doubled, 400 x 200
      {3, {50, 90}, {50, 120}, {300, 50}},      // no scale: the stage as it is
  };
  for (const Case& c : cases) {
    PlaybackOptions options = OptionsFor(movie);
    options.control_width = 400;
    options.control_height = 400;
    options.scale_mode = c.scale_mode;
    options.align_mode = flashplayer::kAlignTopLeft;
    options.clip_to_stage = true;
    options.png = zentrix::testing::OutputDir() / ("clip_scale" + std::to_string(c.scale_mode) + ".png");
    const PlaybackResult result = Play(options);
    ASSERT_TRUE(result.loaded) << result.Describe();
    EXPECT_EQ(result.PixelAt(c.red.first, c.red.second), kRed) << c.scale_mode;
    EXPECT_EQ(result.PixelAt(c.beyond.first, c.beyond.second), surround) << c.scale_mode;
    EXPECT_EQ(result.PixelAt(c.right.first, c.right.second), surround) << c.scale_mode;
  }
}

TEST(Playback, SwappingMoviesNeverShowsAnEmptyPane) {
  TinyMovie blue;  // the default background
  TinyMovie green = blue;
  green.background[0] = 0x00;
  green.background[1] = 0xC0;
  green.background[2] = 0x00;
  const auto blue_movie = WriteMovie("swap_blue.swf", WriteTinyMovie(blue));
  const auto green_movie = WriteMovie("swap_green.swf", WriteTinyMovie(green));
  // In one realm of the web player, and with every movie in a fresh realm of its own.
  for (const int movies_per_realm : {0, 1}) {
    SCOPED_TRACE(movies_per_realm);
    PlaybackOptions options = OptionsFor(blue_movie);
    options.then_movies = {green_movie, blue_movie, green_movie};
    options.movies_per_realm = movies_per_realm;
    options.sample_swaps = true;
    options.sample_x = 150;  // beside the rectangle
    options.sample_y = 80;
    const PlaybackResult result = Play(options);
    ASSERT_TRUE(result.loaded) << result.Describe();
    const Rgba kGreen{0x00, 0xC0, 0x00, 0xFF};
    ASSERT_FALSE(result.swap_samples.empty());
    int greens = 0;
    for (const Rgba& sample : result.swap_samples) {
      EXPECT_TRUE(sample == kBackground || sample == kGreen) << ToString(sample);
      greens += sample == kGreen;
    }
    EXPECT_GT(greens, 0);
    EXPECT_EQ(result.PixelAt(150, 80), kGreen);
  }
}

TEST(Playback, MouseReachesButtons) {
  TinyMovie m;
  m.as_button = true;
  m.trace = "";
  PlaybackOptions options = OptionsFor(WriteMovie("button.swf", WriteTinyMovie(m)));
  // Outside the button nothing happens; entering it rolls over, the click releases on it.
  options.mouse = "move 150 80; wait 100; move 50 40; wait 100; click 50 40";
  const PlaybackResult result = Play(options);
  ASSERT_TRUE(result.loaded) << result.Describe();
  EXPECT_EQ(result.traces, (std::vector<std::string>{"over", "release"})) << result.Describe();
}

TEST(Playback, LinksAreReportedNotFollowed) {
  struct Case {
    const char* url;
    const char* target;
    std::string reported_url;
    const char* reported_target;
  };
  const auto dir = zentrix::testing::OutputDir();
  const Case cases[] = {
      {"http://example.com/a?x=1&y=2", "_blank", "http://example.com/a?x=1&y=2", "_blank"},
      {"http://example.com/b", "_self", "http://example.com/b", "_self"},
      // A link into the same window: the control's page stays, the movie plays on.
      {"https://example.com/c", "", "https://example.com/c", ""},
      // Relative names are taken from the movie's folder, in another window or in this one.
      {"page.html", "mainFrame", "file://" + (dir / "page.html").string(), "mainFrame"},
      {"sub/page.html?a=b", "", "file://" + (dir / "sub/page.html").string() + "?a=b", ""},
      // Scripts are reported, never run in the control's page.
      {"javascript:document.body.remove()", "_self", "javascript:document.body.remove()", "_self"},
  };
  int index = 0;
  for (const Case& c : cases) {
    TinyMovie m;
    m.link_url = c.url;
    m.link_target = c.target;
    const PlaybackResult result =
        Play(OptionsFor(WriteMovie("link" + std::to_string(index++) + ".swf", WriteTinyMovie(m))));
    ASSERT_TRUE(result.loaded) << c.url << "\n" << result.Describe();
    EXPECT_EQ(result.traces, std::vector<std::string>{m.trace}) << c.url;
    ASSERT_EQ(result.links.size(), 1u) << c.url << "\n" << result.Describe();
    EXPECT_EQ(result.links[0].url, c.reported_url);
    EXPECT_EQ(result.links[0].target, c.reported_target) << c.url;
    EXPECT_TRUE(result.errors.empty()) << c.url << "\n" << result.Describe();
    // The stage is still the movie's.
    EXPECT_EQ(result.PixelAt(30, 30), kRed) << c.url;
  }
}

TEST(Playback, BrokenMoviesReportErrorsPromptly) {
  const Bytes whole = WriteTinyMovie(TinyMovie{});
  Bytes junk_body = whole;
  for (size_t i = 8; i < junk_body.size(); ++i) junk_body[i] = 0xFF;
  struct Case {
    const char* name;
    Bytes bytes;
    const char* kind;
  };
  const Case cases[] = {
      {"truncated.swf", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)), "file"},
      {"truncated_compressed.swf",
       [&] {
         Bytes c = CompressMovie(whole);
         c.resize(c.size() - 10);
         return c;
       }(),
       "file"},
      {"not_a_movie.swf", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "file"},
      {"junk_body.swf",
       [&] {
         Bytes c = whole;
         c[0] = 'C';  // a compressed movie whose body is no zlib stream
         return c;
       }(),
       "file"},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const PlaybackResult result = Play(OptionsFor(WriteMovie(c.name, c.bytes)));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.loaded) << c.name << "\n" << result.Describe();
    EXPECT_TRUE(result.HasError(c.kind)) << c.name << "\n" << result.Describe();
    EXPECT_FALSE(result.HasError("timeout")) << c.name;
    EXPECT_FALSE(result.png) << c.name;
    // Well before the tool's load limit (200 s of the default 300 s), however busy the machine.
    EXPECT_LT(took, std::chrono::seconds(120)) << c.name;
  }
}

TEST(Playback, MovieThePlayerRefusesIsReported) {
  // An LZMA-compressed movie whose body is nonsense: the file check leaves "ZWS" to the player.
  Bytes bytes{'Z', 'W', 'S', 10, 100, 0, 0, 0};
  for (int i = 0; i < 60; ++i) bytes.push_back(0xFF);
  const PlaybackResult result = Play(OptionsFor(WriteMovie("nonsense.swf", bytes)));
  EXPECT_FALSE(result.loaded) << result.Describe();
  EXPECT_TRUE(result.HasError("panic") || result.HasError("load")) << result.Describe();
  EXPECT_FALSE(result.HasError("timeout")) << result.Describe();
}

TEST(Playback, OversizedStageIsRefused) {
  TinyMovie m;
  m.width = 5000;
  const PlaybackResult result = Play(OptionsFor(WriteMovie("wide.swf", WriteTinyMovie(m))));
  EXPECT_FALSE(result.loaded);
  EXPECT_EQ(result.stage_width, 5000);
  EXPECT_TRUE(result.HasError("harness")) << result.Describe();
  EXPECT_FALSE(result.png);
}

TEST(Playback, MissingMovieIsReported) {
  const PlaybackResult result = Play(OptionsFor(zentrix::testing::OutputDir() / "absent.swf"));
  EXPECT_FALSE(result.loaded);
  ASSERT_TRUE(result.HasError("file")) << result.Describe();
  EXPECT_NE(result.errors[0].message.find("absent.swf"), std::string::npos) << result.Describe();
}

TEST(Playback, BadMouseScriptIsAUsageError) {
  PlaybackOptions options = OptionsFor(WriteMovie("tiny.swf", WriteTinyMovie(TinyMovie{})));
  options.mouse = "click here";
  const PlaybackResult result = Play(options);
  EXPECT_FALSE(result.loaded);
  EXPECT_TRUE(result.HasError("usage")) << result.Describe();
}

TEST(Playback, HardTimeoutEndsThePlayback) {
  // A playback of two minutes, limited to 300 ms: it ends at its limit, long before its time.
  PlaybackOptions options = OptionsFor(WriteMovie("tiny.swf", WriteTinyMovie(TinyMovie{})));
  options.frames = 0;
  options.milliseconds = 120000;
  options.timeout_milliseconds = 300;
  const auto started = std::chrono::steady_clock::now();
  const PlaybackResult result = Play(options);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  EXPECT_FALSE(result.loaded);
  EXPECT_TRUE(result.HasError("timeout")) << result.Describe();
}

TEST(Playback, PlayerReportsItsVersion) {
  const std::uint32_t version = QueryPlayerVersion();
  EXPECT_GE(version >> 16, 10u) << "version " << version;
  EXPECT_EQ(version & 0xFFFF, 0u);
}

TEST(Playback, VersionIsZeroWhenThePlayerCannotLoad) {
  // The page and the scripts are there, the wasm modules are not; then no player files at all.
  const auto broken = zentrix::testing::OutputDir() / "broken";
  const auto empty = zentrix::testing::OutputDir() / "empty";
  std::filesystem::create_directories(broken);
  std::filesystem::create_directories(empty);
  for (const char* name : {"host.html", "host.js", "realm.html", "realm.js", "ruffle.js"})
    std::filesystem::copy_file(std::filesystem::path(ZENTRIX_PLAYER_DIR) / name, broken / name,
                               std::filesystem::copy_options::overwrite_existing);
  for (const auto& dir : {broken, empty}) {
    ::setenv("ZENTRIX_PLAYER_DIR", dir.c_str(), 1);
    // The answer comes as soon as the player fails, long before the load limit (160 s).
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(QueryPlayerVersion(240000), 0u) << dir;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120)) << dir;
    ::unsetenv("ZENTRIX_PLAYER_DIR");
  }
}

}  // namespace
}  // namespace zentrix::playback
