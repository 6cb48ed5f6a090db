#pragma once
// Playback harness for tests: plays a SWF file in the real web player and reports what it did.
//
// The movie plays in a child process (the swfplay tool, which hosts Qt WebEngine offscreen), so a
// test program that links zentrix_playback carries no Qt and no web engine of its own. Linking the
// CMake target zentrix_playback is all a test needs: the tool's path is compiled in
// (ZENTRIX_SWFPLAY_PATH) and the build makes the tool before the test.
//
//   zentrix::playback::PlaybackOptions options;
//   options.movie = dir / "menu.swf";
//   options.frames = 3;
//   options.png = dir / "menu.png";
//   options.mouse = "move 40 12; wait 100; click 40 12";
//   zentrix::playback::PlaybackResult result = zentrix::playback::Play(options);
//   ASSERT_TRUE(result.loaded) << result.Describe();
//   EXPECT_EQ(result.traces, (std::vector<std::string>{"ready"}));
//   EXPECT_EQ(result.PixelAt(10, 10), (zentrix::playback::Rgba{255, 0, 0, 255}));
//
// The child runs with QT_QPA_PLATFORM=offscreen, QTWEBENGINE_DISABLE_SANDBOX=1 and, for the
// sanitizer build, ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0; the caller's own
// environment is left as it is. The playbacks of one test program run in turn in one tool process
// (tool_server.h), each on a fresh page of its web engine; a playback that runs out of time or a
// tool that dies leaves the next playback to a fresh process. Test programs run at once (ctest -j)
// share no state. Player tests carry the ctest label "player".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/flashplayer/player_properties.h"

namespace zentrix::playback {

// One colour sample of the stage picture.
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Renders as "#RRGGBBAA" (for test failure messages).
std::string ToString(const Rgba& colour);

struct PlaybackOptions {
  // The SWF file to play.
  std::filesystem::path movie;
  // How long to play after the movie has loaded, in milliseconds (used when frames is 0).
  int milliseconds = 500;
  // When above 0: play this many frames, converted to time at the movie's own frame rate. The
  // player's clock is not stepped, and a player behind on a busy machine drops frames to keep
  // time: the frames played may be fewer, never count on them. Wait for what the frames do instead
  // (await_traces, an "await" mouse step).
  int frames = 0;
  // When above 0: the play time (of the last movie) lasts until at least this many trace lines,
  // and this many errors of kind "player", have come, at most a minute more; an error of kind
  // "await" tells when they did not.
  int await_traces = 0;
  int await_player_errors = 0;
  // Mouse steps run after the movie has loaded, before the play time starts, at stage pixels,
  // separated by ';' or new lines:
  //   move X Y     the pointer moves to (X, Y)
  //   down X Y     the left button goes down at (X, Y)
  //   up X Y       the left button goes up at (X, Y)
  //   click X Y    move, down, up at (X, Y)
  //   wait MS      let the movie play MS milliseconds
  //   await X Y RRGGBB [TOLERANCE]
  //                wait until the stage shows that colour at (X, Y), each channel within the
  //                tolerance (default 0); with "!RRGGBB" until it shows a colour unlike it. At
  //                most a minute: then an error of kind "await", and the next step (see
  //                harness/mouse_script.h). The step to use after an animation of the movie.
  // A step that cannot be parsed fails the playback with an error of kind "usage".
  std::string mouse;
  // Played in turn after the movie's play time, each for the same time, as a host replaces the
  // control's Movie (the mouse steps belong to the first movie). A path that names no movie leaves
  // the one on show: an error of kind "file" is reported and the playback goes on. The stage size
  // and the picture are those of the movie on show at the end.
  std::vector<std::filesystem::path> then_movies;
  // When above 0: the control keeps this size, and the picture and the mouse coordinates are the
  // control's instead of the stage's (for checking scale_mode and align_mode).
  int control_width = 0;
  int control_height = 0;
  // The control's ScaleMode and AlignMode (player_properties.h), as the editor's preview sets them.
  int scale_mode = flashplayer::kScaleShowAll;
  int align_mode = flashplayer::kAlignTopLeft;
  // When set: while each movie of then_movies replaces the one on show, the control's view is
  // sampled at (sample_x, sample_y) every few milliseconds, until the new movie has drawn
  // (PlaybackResult::swap_samples).
  bool sample_swaps = false;
  int sample_x = 0;
  int sample_y = 0;
  // When above 0: the control plays this many movies in one realm of the web player before the
  // next goes to a fresh one (FlashPlayerControl::SetMoviesPerRealm).
  int movies_per_realm = 0;
  // The control's ClipToStage: only the stage shows, grey beyond it (with control_width).
  bool clip_to_stage = false;
  // When set: the control's BGColor (hexadecimal red-green-blue digits), which replaces the
  // movie's own background colour.
  std::optional<std::string> bgcolor;
  // Where to write the PNG of the stage (stage-sized: pixel (x, y) is stage pixel (x, y)).
  // Empty: no picture is taken.
  std::filesystem::path png;
  // Hard limit for the playback; on expiry the tool is killed and the result carries an error of
  // kind "timeout". The movie must load within two thirds of it. Generous, since a web engine's
  // cold start on a busy machine (six test programs on two cores) takes over a minute.
  int timeout_milliseconds = 300000;
};

// A failure reported by the player or the harness.
struct PlaybackError {
  // "file" (missing, unreadable, not a SWF file, or shorter than its header says: checked before
  // the player sees it), "load" (the player refused the movie), "panic" (the player stopped),
  // "player" (a warning or error the player logged while playing; the message starts with
  // "warning: " or "error: " and names the player's source location), "script" (the player
  // stopped a script that ran longer than it allows and runs none of the movie's scripts any
  // more; the playback goes on, the movie shows what they had drawn), "usage" (bad options),
  // "timeout", "await" (an await step or await_traces ended without what it waited for), "crash"
  // (the tool ended abnormally), "harness" (the tool could not be started, or
  // a stage side above 4096 pixels, which a playback does not show unless control_width is set).
  std::string kind;
  std::string message;
};

// A link the movie asked to open (getURL and the like); the player never follows it. Relative
// names come back as file: URLs in the movie's folder; target is the window name the movie gave,
// empty for a link into the same window.
struct PlaybackLink {
  std::string url;
  std::string target;
};

struct PlaybackResult {
  // True when the player loaded the movie and played it for the requested time.
  bool loaded = false;
  // Stage size in pixels and frame rate as the player read them from the movie (0 when not loaded).
  int stage_width = 0;
  int stage_height = 0;
  double frame_rate = 0;
  // Every AVM1 trace line, in order.
  std::vector<std::string> traces;
  // Load and run-time errors, in order of arrival.
  std::vector<PlaybackError> errors;
  // Links the movie asked to open, in order.
  std::vector<PlaybackLink> links;
  // The colours the control showed while movies were replaced (sample_swaps), in order.
  std::vector<Rgba> swap_samples;
  // The stage picture, when one was asked for and taken.
  std::optional<std::filesystem::path> png;
  // The reported player version (QueryPlayerVersion only).
  std::uint32_t version = 0;
  // The tool's exit status and its standard error text (for diagnosis).
  int exit_code = -1;
  std::string tool_stderr;

  // True when an error of this kind was reported.
  bool HasError(const std::string& kind) const;
  // The colour at stage pixel (x, y) of the picture; throws std::runtime_error when there is no
  // picture or (x, y) lies outside it.
  Rgba PixelAt(int x, int y) const;
  // One text with everything above, for assertion messages.
  std::string Describe() const;

  // The decoded picture, filled on the first PixelAt (width * height RGBA bytes, row by row).
  mutable std::vector<std::uint8_t> pixels;
  mutable int pixels_width = 0;
  mutable int pixels_height = 0;
};

// Plays one movie; never throws for a bad movie (that is reported in the result). Calls from
// several threads play in turn.
PlaybackResult Play(const PlaybackOptions& options);

// The player version as the control reports it (major version in the high 16 bits), or 0 when the
// web player cannot be loaded. Runs the tool once, in a process of its own (so it sees this
// process's environment as it is now, ZENTRIX_PLAYER_DIR included).
std::uint32_t QueryPlayerVersion(int timeout_milliseconds = 300000);

// The path of the swfplay tool this harness runs (ZENTRIX_SWFPLAY overrides the built-in path).
std::filesystem::path ToolPath();

}  // namespace zentrix::playback
