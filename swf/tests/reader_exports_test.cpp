// ParseSWF, ParseSWFProperty and PackSWF2EXE as a caller sees them: libravlin.so through dlopen.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/util/work_context.h"

#ifdef RAVLIN_SO_PATH

namespace {

using namespace swf_test;
namespace fs = std::filesystem;

using BuildSWFFn = int (*)(CMovie*, const char*, CWorkContext*, int);
using DeleteMovieFn = void (*)(CMovie*);
using ParseSWFFn = int (*)(CMovie**, const char*, CWorkContext*, int);
using ParseSWFPropertyFn = int (*)(CMovieProperty*, const char*);
using PackSWF2EXEFn = int (*)(const char*, const char*);

// Loads the library with dlopen and looks up its five exports by name; any lookup may leave its
// pointer null, so each test checks Complete() before calling through them and prints dlerror()
// when it fails.
struct ExportsLibrary {
  explicit ExportsLibrary(const std::string& path) {
    // RTLD_NOW makes dlopen fail at once if any undefined symbol cannot be resolved, rather than
    // at the first call; RTLD_LOCAL keeps the library's symbols from resolving those of later
    // loads.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // On failure the handle stays null and every function pointer keeps its nullptr default, so
    // Complete() reports false.
    if (!handle) return;
    buildSWF = Lookup<BuildSWFFn>(handle, "BuildSWF");
    deleteMovie = Lookup<DeleteMovieFn>(handle, "DeleteMovie");
    parseSWF = Lookup<ParseSWFFn>(handle, "ParseSWF");
    parseSWFProperty = Lookup<ParseSWFPropertyFn>(handle, "ParseSWFProperty");
    packSWF2EXE = Lookup<PackSWF2EXEFn>(handle, "PackSWF2EXE");
  }
  // Every movie from parseSWF is passed to deleteMovie before this runs, since dlclose may unmap
  // the code that pointer leads into.
  ~ExportsLibrary() {
    if (handle) dlclose(handle);
  }
  bool Complete() const {
    return handle && buildSWF && deleteMovie && parseSWF && parseSWFProperty && packSWF2EXE;
  }
  void* handle = nullptr;
  BuildSWFFn buildSWF = nullptr;
  DeleteMovieFn deleteMovie = nullptr;
  ParseSWFFn parseSWF = nullptr;
  ParseSWFPropertyFn parseSWFProperty = nullptr;
  PackSWF2EXEFn packSWF2EXE = nullptr;
};

// Writes a compressed 6000 x 2000 movie with one rectangle, placed as "r" on a layer of 3 frames,
// through the library's own BuildSWF, so the reading tests read what the same library wrote;
// returns the output path.
std::string BuildThroughLibrary(const ExportsLibrary& lib, const std::string& name) {
  std::unique_ptr<CMovie> movie(NewMovie(6000, 2000, 0x00102030, true));
  const uint32_t r = AddRect(movie.get(), 0, 0, 100, 100, 0xFF0000FF);
  Layer* layer = AddLayer(AddScene(movie.get()), 3);
  Place(AddFrame(layer, 1), r, 10, 10, "r");
  const std::string path = (zentrix::testing::OutputDir() / name).string();
  // Null work context and keepRaw 0; 1 means the file was written.
  EXPECT_EQ(lib.buildSWF(movie.get(), path.c_str(), nullptr, 0), 1);
  return path;
}

// parseSWF hands back a movie even on -1 (file cannot be opened) and -2 (not a movie), so each
// call is followed by deleteMovie.
TEST(RavlinReading, ParseSWFResultsAndOwnership) {
  ExportsLibrary lib(RAVLIN_SO_PATH);
  ASSERT_TRUE(lib.Complete()) << dlerror();
  const std::string path = BuildThroughLibrary(lib, "built.swf");

  CMovie* movie = nullptr;
  ASSERT_EQ(lib.parseSWF(&movie, path.c_str(), nullptr, 0), 1);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->properties, nullptr);
  EXPECT_EQ(movie->properties->width, 6000);
  EXPECT_EQ(movie->properties->backgroundColor, 0x00102030u);
  // One library symbol: the single rectangle.
  EXPECT_EQ(movie->properties->library.size(), 1u);
  ASSERT_EQ(movie->scenes.size(), 1u);
  EXPECT_EQ(movie->scenes[0]->FrameCount(), 3u);
  EXPECT_STREQ(movie->scenes[0]->layers.at(0)->frames.at(0)->elements.at(0)->instanceName.GetString(), "r");
  lib.deleteMovie(movie);

  movie = nullptr;
  // The out pointer is set to an empty movie rather than left null.
  EXPECT_EQ(lib.parseSWF(&movie, "/nonexistent/movie.swf", nullptr, 0), -1);
  ASSERT_NE(movie, nullptr);  // an empty movie, released by the caller
  EXPECT_TRUE(movie->scenes.empty());
  lib.deleteMovie(movie);

  const std::string text = reader_test::WriteTestFile("not_a_movie.swf", reader_test::Bytes(64, 'z'));
  movie = nullptr;
  // 64 bytes of 'z' carry no signature, giving -2 as in the header-level cases.
  EXPECT_EQ(lib.parseSWF(&movie, text.c_str(), nullptr, 0), -2);
  ASSERT_NE(movie, nullptr);
  lib.deleteMovie(movie);

  // A caller without a work context cannot be asked: the question takes its default (OK).
  const std::string attributes = reader_test::WriteTestFile(
      "attributes.swf",
      reader_test::SwfFileBytes({reader_test::TagRecordBytes(69, {0, 0, 0, 0}), reader_test::End()}));
  movie = nullptr;
  EXPECT_EQ(lib.parseSWF(&movie, attributes.c_str(), nullptr, 0), 1);
  lib.deleteMovie(movie);

  CMovieProperty property;
  // The header reader fills the properties without building a movie and shares the -1 and -2
  // codes.
  EXPECT_EQ(lib.parseSWFProperty(&property, path.c_str()), 1);
  EXPECT_EQ(property.frameCount, 3u);
  EXPECT_EQ(property.compressed, 1);
  EXPECT_EQ(property.backgroundColor, 0x00102030u);
  EXPECT_EQ(lib.parseSWFProperty(&property, "/nonexistent/movie.swf"), -1);
  EXPECT_EQ(lib.parseSWFProperty(&property, text.c_str()), -2);
}

// A caller that answers the question itself.
class AnsweringContext : public CWorkContext {
 public:
  // AskUser records each question's text (null as empty) and type, and returns the fixed answer
  // instead of showing a message box.
  explicit AnsweringContext(int answer) : CWorkContext(0, 0, 0, 100, 1), answer_(answer) {}
  int AskUser(const char* text, UINT type) override {
    questions.push_back({text ? text : "", type});
    return answer_;
  }
  std::vector<std::pair<std::string, UINT>> questions;

 private:
  int answer_;
};

TEST(RavlinReading, TheUnsupportedContentQuestionIsAnsweredByTheCaller) {
  ExportsLibrary lib(RAVLIN_SO_PATH);
  ASSERT_TRUE(lib.Complete()) << dlerror();
  const std::string attributes = reader_test::WriteTestFile(
      "question.swf",
      reader_test::SwfFileBytes({reader_test::TagRecordBytes(69, {0, 0, 0, 0}), reader_test::End()}));
  const std::string question =
      "The SWF File may contain some unsupported features, they will be lost after importing. Do you want to "
      "continue?";

  // The caller's own message boxes answer, through the work context it passes.
  for (int answer : {IDCANCEL, IDOK}) {
    zentrix::ui::ScriptedResponder responder;
    responder.Answer(answer);
    CWorkContext work(0, 0, 0, 100, 1);
    CMovie* movie = nullptr;
    // Cancel declines the import and gives 0; OK gives 1.
    EXPECT_EQ(lib.parseSWF(&movie, attributes.c_str(), &work, 0), answer == IDCANCEL ? 0 : 1);
    ASSERT_EQ(responder.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(responder.Requests()[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    // Zero means no message box went unanswered by the script.
    EXPECT_EQ(responder.UnscriptedCount(), 0u);
    lib.deleteMovie(movie);
  }

  // A context that answers by itself; only a read into the model (keepRaw 0) asks, a negative
  // keepRaw no more than a positive one.
  for (int keepRaw : {0, 1, -1}) {
    AnsweringContext work(IDCANCEL);
    CMovie* movie = nullptr;
    // Any nonzero keepRaw keeps the unsupported tag raw, so nothing would be lost and no question
    // is asked; only keepRaw 0 asks, and the cancel answer turns the result to 0.
    EXPECT_EQ(lib.parseSWF(&movie, attributes.c_str(), &work, keepRaw), keepRaw ? 1 : 0) << keepRaw;
    EXPECT_EQ(work.questions.size(), keepRaw ? 0u : 1u) << keepRaw;
    lib.deleteMovie(movie);
  }
}

// packSWF2EXE looks for FlashPlayer.exe beside the loaded library, so the library is copied into
// the output folder and loaded from there.
TEST(RavlinReading, PackSWF2EXEFindsThePlayerNextToTheLibrary) {
  // A copy of the library in the output folder, with a stand-in player beside it.
  const fs::path folder = zentrix::testing::OutputDir();
  const fs::path copy = folder / "libravlin.so";
  fs::copy_file(RAVLIN_SO_PATH, copy, fs::copy_options::overwrite_existing);
  // Only the size of this 4096-byte player is checked, never its contents.
  reader_test::Bytes player(4096, 0xCC);
  reader_test::WriteTestFile("FlashPlayer.exe", player);
  ExportsLibrary lib(copy.string());
  ASSERT_TRUE(lib.Complete()) << dlerror();

  const std::string swf = BuildThroughLibrary(lib, "menu.swf");
  const std::string exe = (folder / "menu.exe").string();
  ASSERT_EQ(lib.packSWF2EXE(swf.c_str(), exe.c_str()), 1);
  // The projector is the player's bytes, then the SWF, then 8 more bytes; parseSWF then reads the
  // projector back as the movie itself.
  EXPECT_EQ(fs::file_size(exe), 4096 + fs::file_size(swf) + 8);
  CMovie* movie = nullptr;
  ASSERT_EQ(lib.parseSWF(&movie, exe.c_str(), nullptr, 0), 1);
  EXPECT_EQ(movie->scenes.size(), 1u);
  lib.deleteMovie(movie);

  // A SWF that does not exist: 0, the projector holds the player.
  const std::string lost = (folder / "lost.exe").string();
  // A missing SWF still leaves the output file holding the 4096 player bytes: the player is
  // written before the SWF is opened.
  EXPECT_EQ(lib.packSWF2EXE("/nonexistent/movie.swf", lost.c_str()), 0);
  EXPECT_EQ(fs::file_size(lost), 4096u);

  // Without a player next to the library: 0 and nothing made.
  fs::remove(folder / "FlashPlayer.exe");
  const std::string none = (folder / "none.exe").string();
  // Once the player is gone, nothing is created, and a null SWF path also returns 0.
  EXPECT_EQ(lib.packSWF2EXE(swf.c_str(), none.c_str()), 0);
  EXPECT_FALSE(fs::exists(none));
  EXPECT_EQ(lib.packSWF2EXE(nullptr, none.c_str()), 0);
}

}  // namespace

#endif  // RAVLIN_SO_PATH
