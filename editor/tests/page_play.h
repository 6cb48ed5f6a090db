#pragma once
// Runs pageplay over a published page (from disk, then from a local web server, both with a
// browser's default settings) and reads what it reports for each way: where the player stands,
// how long it took, its pictures and the links the movie opened.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/flashplayer/harness/protocol.h"
#include "platform/flashplayer/playback/child_process.h"
#include "platform/flashplayer/playback/png_pixels.h"

namespace zentrix::editor::testing {

struct PageWay {
  std::string address;
  int left = -1, top = -1;  // the player element on the page
  long milliseconds = -1;   // from asking for the page to the movie drawn
  std::vector<playback::PngPixels> pictures;
  std::vector<std::string> links;

  // A pixel of picture n at stage pixels (x, y): {r, g, b}; {-1, -1, -1} outside.
  std::vector<int> At(std::size_t n, int x, int y) const {
    if (n >= pictures.size()) return {-1, -1, -1};
    const playback::PngPixels& p = pictures[n];
    const int px = left + x, py = top + y;
    if (px < 0 || py < 0 || px >= p.width || py >= p.height) return {-1, -1, -1};
    const std::size_t i = (std::size_t(py) * std::size_t(p.width) + std::size_t(px)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
  }
};

struct PageRun {
  std::vector<PageWay> ways;
  bool done = false;
  std::string describe;  // pageplay's output and errors, for failure messages
};

inline PageRun PlayPage(const std::filesystem::path& page, const std::string& mouse) {
  PageRun result;
  const std::string prefix = (page.parent_path() / page.stem()).string();
  const auto run = playback::RunChild(
      ZENTRIX_PAGEPLAY_PATH, {"--mouse", mouse, "--timeout", "120000", "--png-prefix", prefix, page.string()},
      {"ZENTRIX_PLAYER_DIR=" ZENTRIX_PROGRAM_FOLDER "/player"}, 300000);
  std::string errors;
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto fields = playback::DecodeRecord(run.out.substr(start, end - start));
    if (fields.empty()) continue;
    auto& ways = result.ways;
    if (fields[0] == "way") ways.emplace_back().address = fields.at(2);
    if (fields[0] == "player" && !ways.empty()) {
      ways.back().left = std::stoi(fields.at(1));
      ways.back().top = std::stoi(fields.at(2));
      ways.back().milliseconds = std::stol(fields.at(5));
    }
    if (fields[0] == "png" && !ways.empty())
      ways.back().pictures.push_back(playback::ReadPngRgba(fields.at(1)));
    if (fields[0] == "link" && !ways.empty()) ways.back().links.push_back(fields.at(1));
    if (fields[0] == "error") errors += fields.at(1) + ": " + fields.at(2) + "\n";
    if (fields[0] == "done") result.done = fields.at(1) == "1";
  }
  result.describe =
      run.failure + run.out + errors + run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
  return result;
}

}  // namespace zentrix::editor::testing
