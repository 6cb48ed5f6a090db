// Whole-program timing of a large menu's script in the web player: a menu of a bundled template
// (TOP top-level items with SUBS sub items each) is built the editor's way, its script timed by
// the player's own clock: the items made (the generated CCurItems lines), then the base clip's
// MakingRootMenu. The player stops a script after 15 seconds; such a run says so instead of a
// time. Each size is played RUNS times, each in a fresh playback, and the best is kept.
//
//   menu_script_timing [RUNS=3] [TEMPLATE=Ocean] [TOPxSUBS ...]    (default 20x99 100x99 200x99 1000x99)
//
// The menu's classes come from Classes/FP7 beside the program (the build copies them there), the
// templates from the program folder the build made.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"
#include "bench/large_menu.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/emitter/swf_emitter.h"
#include "platform/flashplayer/playback/playback.h"

namespace {

using namespace zentrix;

struct Size {
  int top = 0;
  int subs = 0;
};

// The menu movie of `size` over the template, its script timed; false when it cannot be built.
bool BuildTimedMenu(const std::string& templateName, const Size& size, const std::filesystem::path& movie) {
  CMenuBuilder builder;
  CMenuData data;
  data.style = 1;
  data.orientation = 1;
  const CString folder =
      (std::string(ZENTRIX_PROGRAM_FOLDER) + "/Templates/Standard/" + templateName).c_str();
  builder.SetTemplateFolder(folder);
  if (menu::ReadTemplateSettings(folder, data, builder.Settings()) != menu::TemplateConfigStatus::ok)
    return false;
  bench::MakeLargeMenuItems(data, size.top, size.subs);
  data.CreateDescriptors();
  builder.GenerateMenuScript(data);
  builder.BuildMenuMovie();
  CFrame* scriptFrame = builder.GetMovie()->scenes->layers->GetFrame(1);
  if (scriptFrame == nullptr) return false;
  // The clock at the start, once the items are made (before the closing block asks the base clip
  // for the menu) and at the end.
  std::string script = builder.GetScript().str();
  const std::size_t closing = script.rfind("if (RootItem.length > 0)");
  if (closing == std::string::npos) return false;
  script.insert(closing, "var zentrixItemsMade = getTimer();\n");
  script = "var zentrixStart = getTimer();\n" + script +
           "\ntrace(\"timing \" + zentrixStart + \" \" + (zentrixItemsMade - zentrixStart) + \" \" + "
           "(getTimer() - zentrixItemsMade));\n";
  scriptFrame->actions = script.c_str();
  CSWFEmitter emitter(builder.GetMovie(), nullptr);
  if (emitter.EmitMovie() == nullptr) return false;
  if (!emitter.CompileFailures().empty()) {
    std::fprintf(stderr, "%s\n", emitter.CompileFailures()[0].messages.c_str());
    return false;
  }
  return emitter.WriteSwf(movie.string().c_str()) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 3;
  const std::string templateName = argc > 2 ? argv[2] : "Ocean";
  std::vector<Size> sizes;
  for (int i = 3; i < argc; ++i) {
    Size size;
    if (std::sscanf(argv[i], "%dx%d", &size.top, &size.subs) == 2 && size.top > 0 && size.subs >= 0)
      sizes.push_back(size);
  }
  if (sizes.empty()) sizes = {{20, 99}, {100, 99}, {200, 99}, {1000, 99}};
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "zentrix_menu_script_timing";
  std::filesystem::create_directories(out);
  for (const Size& size : sizes) {
    const int items = size.top * (size.subs + 1);
    const auto movie = out / ("menu_" + std::to_string(items) + ".swf");
    if (!BuildTimedMenu(templateName, size, movie)) {
      std::fprintf(stderr, "the menu of %d items could not be built\n", items);
      return 1;
    }
    int bestItems = -1, bestMenu = -1, bestStart = -1;
    int stopped = 0;
    for (int run = 0; run < runs; ++run) {
      playback::PlaybackOptions options;
      options.movie = movie;
      options.milliseconds = 100;
      options.await_traces = 1;
      const playback::PlaybackResult result = playback::Play(options);
      if (result.HasError("script")) {
        ++stopped;
        continue;
      }
      int start = 0, made = 0, menu = 0;
      const auto line = std::find_if(result.traces.begin(), result.traces.end(),
                                     [](const std::string& t) { return t.starts_with("timing "); });
      if (line == result.traces.end() ||
          std::sscanf(line->c_str(), "timing %d %d %d", &start, &made, &menu) != 3) {
        std::fprintf(stderr, "%d items: no timing\n%s\n", items, result.Describe().c_str());
        return 1;
      }
      if (bestItems < 0 || made + menu < bestItems + bestMenu) {
        bestItems = made;
        bestMenu = menu;
        bestStart = start;
      }
    }
    if (bestItems < 0)
      std::printf("%7d items: the player stopped the script in all %d runs\n", items, runs);
    else
      std::printf(
          "%7d items: script starts at %d ms, items made in %d ms, MakingRootMenu %d ms (best of %d, %d "
          "stopped)\n",
          items, bestStart, bestItems, bestMenu, runs, stopped);
    std::fflush(stdout);
  }
  return 0;
}
