/*
 * Builds command-line arguments for the swfplay tool from PlaybackOptions, runs the tool, and
 * turns the line records it prints into a PlaybackResult. Play sends its requests through the
 * shared tool server. QueryPlayerVersion starts a process of its own for each query. RunTool is
 * the common path for both: it checks the tool, runs it, reads every record, and then adds at most
 * one timeout or crash error from how the child ended. The decoded picture is filled in lazily:
 * PixelAt decodes the PNG on its first call and keeps the pixels in the result's mutable fields.
 */
#include "platform/flashplayer/playback/playback.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/flashplayer/harness/protocol.h"
#include "platform/flashplayer/playback/child_process.h"
#include "platform/flashplayer/playback/png_pixels.h"
#include "platform/flashplayer/playback/tool_server.h"

namespace zentrix::playback {

namespace {

// What the web engine needs in the tool's process, and only there.
std::vector<std::string> ToolEnvironment() {
  return {
      "QT_QPA_PLATFORM=offscreen",
      "QTWEBENGINE_DISABLE_SANDBOX=1",
      // Qt WebEngine's own code trips these two checks in the sanitizer build.
      "ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0",
  };
}

// Fills the result from the tool's output records.
void ReadRecords(const std::string& out, PlaybackResult& result, bool& done_seen) {
  // Each output line is one record, and its first field is the tag. A record with fewer fields
  // than its tag needs is skipped, and so is an unknown tag. Traces, errors, links and samples
  // accumulate in arrival order. The later of two stage, png, version or done records overwrites
  // the earlier one.
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> f = DecodeRecord(line);
    const std::string& tag = f[0];
    if (tag == "trace" && f.size() >= 2) {
      result.traces.push_back(f[1]);
    } else if (tag == "error" && f.size() >= 3) {
      result.errors.push_back({f[1], f[2]});
    } else if (tag == "stage" && f.size() >= 4) {
      // atoi and strtod give 0 for text that is not a number. A record "stage", "550", "400", "24"
      // sets 550 by 400 at 24 fps.
      result.stage_width = std::atoi(f[1].c_str());
      result.stage_height = std::atoi(f[2].c_str());
      result.frame_rate = std::strtod(f[3].c_str(), nullptr);
    } else if (tag == "link" && f.size() >= 3) {
      result.links.push_back({f[1], f[2]});
    } else if (tag == "png" && f.size() >= 2) {
      result.png = f[1];
    } else if (tag == "sample" && f.size() >= 5) {
      // Fields 1 to 4 are red, green, blue and alpha in Rgba's order. Each is parsed as an int and
      // then narrowed to one byte.
      auto byte = [&](int i) { return std::uint8_t(std::atoi(f[size_t(i)].c_str())); };
      result.swap_samples.push_back({byte(1), byte(2), byte(3), byte(4)});
    } else if (tag == "version" && f.size() >= 2) {
      result.version = std::uint32_t(std::strtoul(f[1].c_str(), nullptr, 10));
    } else if (tag == "done" && f.size() >= 2) {
      // done_seen tells RunTool that the tool finished its report. loaded is true only when the
      // field is exactly "1".
      done_seen = true;
      result.loaded = f[1] == "1";
    }
  }
}

// Runs the tool once with these arguments, or (served) plays them with the program's tool server.
PlaybackResult RunTool(const std::vector<std::string>& arguments, int timeout_milliseconds, bool served) {
  PlaybackResult result;
  const std::filesystem::path tool = ToolPath();
  // A tool that is missing or not executable is reported as a "harness" error without trying to
  // start anything.
  if (access(tool.c_str(), X_OK) != 0) {
    result.errors.push_back({"harness", "the playback tool is missing: " + tool.string()});
    return result;
  }
  // Play and RunChild take the environment and the arguments in opposite order. The served path
  // reuses the shared tool process.
  const ChildResult child =
      served ? SharedToolServer().Play(tool.string(), ToolEnvironment(), arguments, timeout_milliseconds)
             : RunChild(tool.string(), arguments, ToolEnvironment(), timeout_milliseconds);
  // Exit code and stderr are copied before the start check, so Describe shows them even when the
  // start failed.
  result.exit_code = child.exit_code;
  result.tool_stderr = child.err;
  if (!child.started) {
    result.errors.push_back({"harness", "cannot start " + tool.string() + ": " + child.failure});
    return result;
  }
  bool done_seen = false;
  // Records are read even after a timeout or crash, so traces and errors that arrived before it
  // stay in the result.
  ReadRecords(child.out, result, done_seen);
  // Only the first matching case adds an error: timeout, then signal, then no "done", then a
  // nonzero status despite "done 1". A served playback answered "done 0" has exit code 1 but adds
  // nothing, since loaded is already false.
  if (child.timed_out) {
    result.loaded = false;
    result.errors.push_back({"timeout", "the playback tool gave no result within " +
                                            std::to_string(timeout_milliseconds) + " ms"});
  } else if (child.signal != 0) {
    result.loaded = false;
    result.errors.push_back({"crash", "the playback tool ended by signal " + std::to_string(child.signal)});
  } else if (!done_seen) {
    result.loaded = false;
    result.errors.push_back({"crash", "the playback tool ended (status " + std::to_string(child.exit_code) +
                                          ") without a result"});
  } else if (child.exit_code != 0 && result.loaded) {
    result.loaded = false;
    result.errors.push_back(
        {"crash", "the playback tool ended with status " + std::to_string(child.exit_code)});
  }
  return result;
}

}  // namespace

std::string ToString(const Rgba& colour) {
  // "#" plus eight hex digits plus the terminator needs 10 bytes, within 16.
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour.r, colour.g, colour.b, colour.a);
  return text;
}

bool PlaybackResult::HasError(const std::string& kind) const {
  for (const PlaybackError& e : errors)
    if (e.kind == kind) return true;
  return false;
}

Rgba PlaybackResult::PixelAt(int x, int y) const {
  if (!png) throw std::runtime_error("the playback took no picture");
  // An empty pixels vector means the picture has not been decoded yet. A failed read throws and
  // leaves it empty, so the next call reads the file again.
  if (pixels.empty()) {
    PngPixels read = ReadPngRgba(*png);
    if (!read.error.empty()) throw std::runtime_error(read.error);
    pixels = std::move(read.rgba);
    pixels_width = read.width;
    pixels_height = read.height;
  }
  if (x < 0 || y < 0 || x >= pixels_width || y >= pixels_height)
    throw std::runtime_error("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") lies outside the " + std::to_string(pixels_width) + " by " +
                             std::to_string(pixels_height) + " picture");
  // Four bytes per pixel, row by row. In a 100-pixel-wide picture, (3, 2) starts at byte (2 * 100
  // + 3) * 4 = 812.
  const std::uint8_t* p = &pixels[(size_t(y) * size_t(pixels_width) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::string PlaybackResult::Describe() const {
  std::ostringstream text;
  text << "loaded " << (loaded ? "yes" : "no") << ", stage " << stage_width << "x" << stage_height << " at "
       << frame_rate << " fps, exit " << exit_code << "\n";
  for (const std::string& t : traces) text << "  trace: " << t << "\n";
  for (const PlaybackError& e : errors) text << "  error " << e.kind << ": " << e.message << "\n";
  for (const PlaybackLink& l : links) text << "  link: " << l.url << " target \"" << l.target << "\"\n";
  if (png) text << "  picture: " << png->string() << "\n";
  // Tool stderr is shown only for a playback that did not load, and then only its last 4000
  // characters.
  if (!tool_stderr.empty() && !loaded)
    text << "  tool stderr (end):\n"
         << tool_stderr.substr(tool_stderr.size() > 4000 ? tool_stderr.size() - 4000 : 0) << "\n";
  return text.str();
}

PlaybackResult Play(const PlaybackOptions& options) {
  std::vector<std::string> arguments;
  // frames takes precedence, and milliseconds is used only when frames is 0 or below. Every path
  // is passed absolute, so it does not depend on the tool's working directory.
  if (options.frames > 0) {
    arguments.insert(arguments.end(), {"--frames", std::to_string(options.frames)});
  } else {
    arguments.insert(arguments.end(), {"--time", std::to_string(options.milliseconds)});
  }
  if (options.await_traces > 0)
    arguments.insert(arguments.end(), {"--await-traces", std::to_string(options.await_traces)});
  if (options.await_player_errors > 0)
    arguments.insert(arguments.end(), {"--await-player-errors", std::to_string(options.await_player_errors)});
  if (!options.mouse.empty()) arguments.insert(arguments.end(), {"--mouse", options.mouse});
  for (const std::filesystem::path& then : options.then_movies)
    arguments.insert(arguments.end(), {"--then", std::filesystem::absolute(then).string()});
  if (options.control_width > 0 || options.control_height > 0)
    arguments.insert(arguments.end(), {"--size", std::to_string(options.control_width) + "x" +
                                                     std::to_string(options.control_height)});
  if (options.clip_to_stage) arguments.push_back("--clip");
  if (options.movies_per_realm > 0)
    arguments.insert(arguments.end(), {"--realm-movies", std::to_string(options.movies_per_realm)});
  if (options.sample_swaps)
    arguments.insert(arguments.end(), {"--sample-swaps", std::to_string(options.sample_x) + "x" +
                                                             std::to_string(options.sample_y)});
  // Scale and align are always sent, even at their defaults.
  arguments.insert(arguments.end(), {"--scale", std::to_string(options.scale_mode), "--align",
                                     std::to_string(options.align_mode)});
  if (options.bgcolor) arguments.insert(arguments.end(), {"--bgcolor", *options.bgcolor});
  if (!options.png.empty()) {
    std::error_code ignored;
    std::filesystem::remove(options.png, ignored);  // a picture from an earlier run proves nothing
    arguments.insert(arguments.end(), {"--png", std::filesystem::absolute(options.png).string()});
  }
  // The tool's own load limit stays below the hard limit, so that a slow load still reports.
  const int load_timeout = std::max(1000, options.timeout_milliseconds * 2 / 3);
  arguments.insert(arguments.end(), {"--load-timeout", std::to_string(load_timeout)});
  // The movie is the last argument, after every option.
  arguments.push_back(std::filesystem::absolute(options.movie).string());
  return RunTool(arguments, options.timeout_milliseconds, true);
}

std::uint32_t QueryPlayerVersion(int timeout_milliseconds) {
  const int load_timeout = std::max(1000, timeout_milliseconds * 2 / 3);
  // The version comes from the "version" record. It stays 0 when the tool is missing, cannot
  // start, or sends no such record.
  const PlaybackResult result =
      RunTool({"--version", "--load-timeout", std::to_string(load_timeout)}, timeout_milliseconds, false);
  return result.version;
}

std::filesystem::path ToolPath() {
  const char* from_env = std::getenv("ZENTRIX_SWFPLAY");
  // A set but empty ZENTRIX_SWFPLAY falls back to the compiled-in path.
  if (from_env && *from_env) return from_env;
  return ZENTRIX_SWFPLAY_PATH;
}

}  // namespace zentrix::playback
