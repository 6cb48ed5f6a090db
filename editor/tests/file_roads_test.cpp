// Every road by which the editor reads a file a user or a template gives it (a project, a template's
// configuration and component files, pictures, sounds, the catalogue, preview movies), given what
// is not a readable file: a pipe with no writer, a device, a folder, a file that vanished, a sparse
// file of 20 GB; and every road by which it writes one the user names, given a pipe with no reader,
// a device or a folder. Each answers within seconds on a thread with a deadline, refuses, tells the
// file by its path, and a write leaves what was there as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/catalogue/template_catalogue.h"
#include "editor/commands/frame_commands.h"
#include "editor/commands/template_messages.h"
#include "editor/logic/edit_commands.h"
#include "editor/logic/property_text.h"
#include "editor/tests/commands_fixture.h"
#include "menu/builder/menu_builder.h"
#include "menu/config/template_config.h"
#include "menu/drawing/picture_frames.h"
#include "platform/dshow/async_reader.h"
#include "platform/flashplayer/movie_file_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "sound/object/sound_impl.h"

namespace zentrix::editor {
namespace {

enum class FileShape { pipe, device, folder, vanished, sparse, kernel };

// A file of the kernel's interfaces: regular and empty by its status, yet not a document (reading
// /proc/kmsg, its like, waits for the next kernel message).
constexpr const char* kKernelInterfaceFile = "/proc/self/status";

const char* ShapeName(FileShape shape) {
  switch (shape) {
    case FileShape::pipe:
      return "a pipe nobody has open";
    case FileShape::device:
      return "a link to /dev/zero";
    case FileShape::folder:
      return "a folder";
    case FileShape::vanished:
      return "a file that vanished";
    case FileShape::sparse:
      return "a sparse file of 20 GB";
    case FileShape::kernel:
      return "a link to a kernel interface file";
  }
  return "";
}

// Puts the shape at `path`, in place of whatever was there.
void MakeShape(const std::filesystem::path& path, FileShape shape) {
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path.parent_path());
  switch (shape) {
    case FileShape::pipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case FileShape::device:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case FileShape::folder:
      std::filesystem::create_directories(path);
      break;
    case FileShape::vanished:
      zentrix::testing::WriteFile(path, {'x'});
      std::filesystem::remove(path);
      break;
    case FileShape::sparse: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, off_t(20) << 30), 0);
      ::close(fd);
      break;
    }
    case FileShape::kernel:
      std::filesystem::create_symlink(kKernelInterfaceFile, path);
      break;
  }
}

// What a road tells: the boxes it showed and any failure text it answered.
using Road = std::function<std::vector<std::string>(const std::filesystem::path&)>;

struct RoadCase {
  const char* name;
  // The file the road reads, below the case's folder, and what to make before it (a template).
  std::filesystem::path file;
  std::function<void(const std::filesystem::path& folder)> prepare;
  Road road;
  // Whether the road tells the user (the sound layer answers by its result codes to a caller that
  // names the file).
  bool tells = true;
  // Whether the road writes the file.
  bool writes = false;
  // How long the road may take: a write road builds its movie first.
  std::chrono::seconds deadline{20};
};

// The template the component and configuration roads read: a copy of a bundled one.
void CopyOcean(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder / "Ocean");
  std::filesystem::copy(testing::ProgramFolder() / "Templates" / "Standard" / "Ocean", folder / "Ocean",
                        std::filesystem::copy_options::recursive);
}

std::vector<std::string> BuildTemplateMovie(const std::filesystem::path& file) {
  CMenuBuilder builder;
  builder.SetTemplateFolder(file.parent_path().string().c_str());
  builder.BuildMenuMovie();
  return {};
}

// While it lives, a pipe at `path` has a reader and a writer that take whatever comes: a road
// blocked on opening or using the pipe goes on, so that a failing test ends.
class PipeRelease {
 public:
  explicit PipeRelease(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)), drain_([this] {
          char buffer[65536];
          while (!done_.load()) {
            if (fd_ < 0 || ::read(fd_, buffer, sizeof buffer) <= 0)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~PipeRelease() {
    done_.store(true);
    drain_.join();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
  std::atomic<bool> done_{false};
  std::thread drain_;
};

// Whether the shape made at `path` is still there as it was made (a road wrote nothing over it).
bool ShapeStays(const std::filesystem::path& path, FileShape shape) {
  switch (shape) {
    case FileShape::pipe:
      return std::filesystem::is_fifo(std::filesystem::symlink_status(path));
    case FileShape::device:
      return std::filesystem::is_symlink(path) && std::filesystem::read_symlink(path) == "/dev/zero";
    case FileShape::folder:
      return std::filesystem::is_directory(std::filesystem::symlink_status(path)) &&
             std::filesystem::is_empty(path);
    case FileShape::kernel:
      return std::filesystem::is_symlink(path) && std::filesystem::read_symlink(path) == kKernelInterfaceFile;
    case FileShape::vanished:
    case FileShape::sparse:
      return true;
  }
  return true;
}

// Runs each road on each shape on a thread with a deadline: it must answer in time and tell the
// file by its path (unless it answers only by its result); a road that writes must leave the shape
// as it was.
void RunRoads(const std::vector<RoadCase>& roads, const std::vector<FileShape>& shapes,
              const std::filesystem::path& out) {
  for (const RoadCase& road : roads) {
    for (const FileShape shape : shapes) {
      SCOPED_TRACE(std::string(road.name) + ", " + ShapeName(shape));
      const std::filesystem::path folder = out / "roads";
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      if (road.prepare) road.prepare(folder);
      const std::filesystem::path file = folder / road.file;
      MakeShape(file, shape);
      ui::ScriptedResponder boxes;
      std::packaged_task<std::vector<std::string>()> task([&] { return road.road(file); });
      std::future<std::vector<std::string>> answer = task.get_future();
      std::thread worker(std::move(task));
      const bool inTime = answer.wait_for(road.deadline) == std::future_status::ready;
      EXPECT_TRUE(inTime) << "no answer within " << road.deadline.count() << " s";
      {
        // Let a blocked road go, so that the test ends.
        std::optional<PipeRelease> release;
        if (!inTime && shape == FileShape::pipe) release.emplace(file);
        worker.join();
      }
      if (road.writes) {
        EXPECT_TRUE(ShapeStays(file, shape)) << "the road wrote over what was there";
      }
      std::vector<std::string> told = boxes.Texts();
      for (std::string& text : answer.get()) told.push_back(std::move(text));
      if (road.tells) {
        bool named = false;
        for (const std::string& text : told) named = named || text.find(file.string()) != std::string::npos;
        EXPECT_TRUE(named) << "nothing told names " << file.string() << "; told:\n"
                           << [&told] {
                                std::string all;
                                for (const std::string& text : told) all += text + "\n";
                                return all;
                              }();
        if (shape == FileShape::kernel) {
          bool why = false;
          for (const std::string& text : told)
            why = why || text.find("kernel interfaces") != std::string::npos;
          EXPECT_TRUE(why) << "not told as a kernel interface file";
        }
      }
      std::filesystem::remove_all(folder);
    }
  }
}

class FileRoads : public testing::FrameTest {};

TEST_F(FileRoads, EveryRoadRefusesWhatIsNotAFileAtOnceAndNamesIt) {
  const std::vector<RoadCase> roads = {
      {"project", "menu.vqz", nullptr,
       [this](const std::filesystem::path& file) {
         EXPECT_FALSE(frame.Document().OnOpenDocument(file.string().c_str()));
         return std::vector<std::string>{};
       }},
      {"template configuration", "Ocean/Config_V.xml", CopyOcean,
       [](const std::filesystem::path& file) {
         std::string failure;
         EXPECT_EQ(menu::LoadConfigXml(file.string().c_str(), &failure), nullptr);
         return std::vector<std::string>{failure};
       }},
      {"template main component", "Ocean/main.kqz", CopyOcean, BuildTemplateMovie},
      {"template base component", "Ocean/base.kqz", CopyOcean, BuildTemplateMovie},
      {"item picture", "item.png", nullptr,
       [](const std::filesystem::path& file) {
         const PictureCheck check = CheckPicturePath(file.string().c_str(), "", "/nowhere", CanLoadPicture);
         EXPECT_EQ(check.outcome, PictureCheck::kFailed);
         return std::vector<std::string>{};
       }},
      {"background picture", "back.png", nullptr,
       [](const std::filesystem::path& file) {
         CMenuBuilder builder;
         PictureList pictures;
         FrameDelayTable delays;
         EXPECT_EQ(builder.ImportImageFrames(file.string().c_str(), pictures, delays), 0);
         return std::vector<std::string>{};
       }},
      {"sound", "sound.mp3", nullptr,
       [](const std::filesystem::path& file) {
         CSoundImpl sound;
         EXPECT_LT(sound.LoadFile(file.string().c_str(), 0), 0);
         // The file source reads a regular file of any size piece by piece; all else it refuses.
         CFileStream stream;
         EXPECT_EQ(stream.Open(file.string()),
                   std::filesystem::is_regular_file(file) && !std::filesystem::is_symlink(file));
         return std::vector<std::string>{};
       },
       false},
      {"catalogue", "Templates.xml", nullptr,
       [](const std::filesystem::path& file) {
         CTemplateCatalogue catalogue;
         EXPECT_EQ(LoadTemplateCatalogue(file.string().c_str(), catalogue), 0);
         return std::vector<std::string>{};
       }},
      {"preview movie", "preview.swf", nullptr,
       [](const std::filesystem::path& file) {
         const flashplayer::MovieFileCheck check = flashplayer::CheckMovieFile(file.string());
         EXPECT_FALSE(check.ok);
         return std::vector<std::string>{check.problem};
       }},
  };
  RunRoads(roads,
           {FileShape::pipe, FileShape::device, FileShape::folder, FileShape::vanished, FileShape::sparse,
            FileShape::kernel},
           Out());
}

// Every road by which the editor writes a file the user names (an exported movie, a published
// page, its movie and the movie's script, a saved project), given a pipe with no reader, a device or
// a folder at that path: each refuses at once, leaves what is there as it was, and tells the file.
// Before, an export to a pipe waited for a reader for ever on the build thread, and an export,
// publish or save replaced a pipe or a link to a device by a file.
TEST_F(FileRoads, EveryWriteRoadRefusesWhatIsNotAFileAtOnceAndNamesIt) {
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  testing::SmallPlayerFiles player;
  // A command whose file dialog answers `chosen`, run until its build has ended.
  const auto command = [this](unsigned id, const std::filesystem::path& chosen) {
    window.savePaths.push_back(chosen.string().c_str());
    EXPECT_TRUE(RunFrameCommand(frame, id));
    EXPECT_TRUE(WaitForJobs());
    return std::vector<std::string>{};
  };
  const auto publish = [command](const std::filesystem::path& file) {
    return command(kIdCmdPublish, file.parent_path() / "menu.html");
  };
  // Builds take seconds under the sanitizers.
  constexpr std::chrono::seconds kBuild{120};
  const std::vector<RoadCase> roads = {
      {"exported movie", "menu.swf", nullptr,
       [command](const std::filesystem::path& file) { return command(kIdCmdExportSwf, file); }, true, true,
       kBuild},
      {"published page", "menu.html", nullptr, publish, true, true, kBuild},
      {"published movie", "menu.swf", nullptr, publish, true, true, kBuild},
      {"published movie's script", "menu.swf.js", nullptr, publish, true, true, kBuild},
      {"project", "menu.vqz", nullptr,
       [this](const std::filesystem::path& file) {
         EXPECT_FALSE(frame.Document().OnSaveDocument(file.string().c_str()));
         return std::vector<std::string>{};
       },
       true, true},
  };
  RunRoads(roads, {FileShape::pipe, FileShape::device, FileShape::folder}, Out());
  EXPECT_TRUE(window.shellOpened.empty()) << "a publish that failed opened its page";
}

// A path or a value of a million characters is quoted by an excerpt in every message that quotes
// it (its start, its end and its length), so that the box neither waits on laying out a megabyte nor
// grows past the screen. Before, "Failed to import this file" quoted a picture's name whole.
TEST_F(FileRoads, MessagesQuoteLongPathsAndValuesByExcerpt) {
  const std::string name(1000000, 'n');
  const std::string longPath = (Out() / name).string() + ".png";
  const struct {
    const char* name;
    std::function<std::vector<std::string>()> road;
  } roads[] = {
      {"background picture",
       [&] {
         CMenuBuilder builder;
         PictureList pictures;
         FrameDelayTable delays;
         EXPECT_EQ(builder.ImportImageFrames(longPath.c_str(), pictures, delays), 0);
         return std::vector<std::string>{};
       }},
      {"item picture",
       [&] {
         EXPECT_EQ(CheckPicturePath(longPath.c_str(), "", "/nowhere", CanLoadPicture).outcome,
                   PictureCheck::kFailed);
         return std::vector<std::string>{};
       }},
      {"project",
       [&] {
         EXPECT_FALSE(frame.Document().OnOpenDocument(longPath.c_str()));
         return std::vector<std::string>{};
       }},
      {"template configuration",
       [&] {
         EXPECT_EQ(menu::LoadConfigXml(longPath.c_str()), nullptr);
         return std::vector<std::string>{};
       }},
      {"catalogue",
       [&] {
         CTemplateCatalogue catalogue;
         EXPECT_EQ(LoadTemplateCatalogue(longPath.c_str(), catalogue), 0);
         return std::vector<std::string>{};
       }},
      {"template of a project",
       [&] { return std::vector<std::string>{MissingTemplateText(name.c_str(), longPath.c_str())}; }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    ui::ScriptedResponder boxes;
    std::vector<std::string> told = road.road();
    for (const std::string& text : boxes.Texts()) told.push_back(text);
    ASSERT_FALSE(told.empty());
    for (const std::string& text : told) {
      EXPECT_LT(text.size(), 2000u) << text.substr(0, 300);
      EXPECT_NE(text.find(" characters)"), std::string::npos) << text.substr(0, 300);
    }
  }
}

}  // namespace
}  // namespace zentrix::editor
