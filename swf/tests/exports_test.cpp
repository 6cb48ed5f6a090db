// libravlin.so as a caller sees it: loaded with dlopen, only the exports visible, its own
// registry, exceptions reaching the caller.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>

#include "platform/mfc/exceptions.h"
#include "platform/testing/test_output.h"
#include "swf/fonts/system_font_list.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/caller_fonts.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/work_cancel_expect.h"
#include "swf/util/named_singleton_registry.h"
#include "swf/util/work_context.h"

#ifdef RAVLIN_SO_PATH

namespace {

using namespace swf_test;

using BuildSWFFn = int (*)(CMovie*, const char*, CWorkContext*, int);
using BuildSceneFn = int (*)(CMovie*, CMovieClip*, const char*, CWorkContext*);
using DeleteMovieFn = void (*)(CMovie*);

// Adds the family to the list once, with the file of DejaVu Sans and its face index still unknown: a
// build that takes the family from this list finds the index.
void AddUnopenedFamily(CSystemFontList& list, const char* family) {
  if (list.FindExactFamily(family)) return;
  CSystemFontList installed;
  const FontFamilyEntry* dejavu = installed.FindExactFamily("DejaVu Sans");
  ASSERT_NE(dejavu, nullptr);
  list.AddFontFile(family, dejavu->files[0].path, -1, 0, 1901, 483, 0, 1);
}

// -2 when the list has no such family.
int FaceIndexOf(CSystemFontList& list, const char* family) {
  const FontFamilyEntry* entry = list.FindExactFamily(family);
  return entry ? entry->files[0].faceIndex.load() : -2;
}

// One frame showing a static text in the face.
std::unique_ptr<CMovie> TextMovie(const char* face, const char* text) {
  std::unique_ptr<CMovie> movie(NewMovie());
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), AddStaticText(movie.get(), face, 0, text));
  return movie;
}

class Ravlin : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    buildSWF_ = Lookup<BuildSWFFn>(library_, "BuildSWF");
    buildScene_ = Lookup<BuildSceneFn>(library_, "BuildScene");
    deleteMovie_ = Lookup<DeleteMovieFn>(library_, "DeleteMovie");
    ASSERT_TRUE(buildSWF_ && buildScene_ && deleteMovie_);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }
  void* library_ = nullptr;
  BuildSWFFn buildSWF_ = nullptr;
  BuildSceneFn buildScene_ = nullptr;
  DeleteMovieFn deleteMovie_ = nullptr;
};

TEST_F(Ravlin, OnlyTheExportsAreVisible) {
  EXPECT_EQ(dlsym(library_, "WriteMovieFile"), nullptr);
  EXPECT_EQ(dlsym(library_, "_Z14WriteMovieFileR13CBuildContextPN12SWFMovieData6CMovieEPKcP12CWorkContexti"),
            nullptr);
  EXPECT_EQ(dlsym(library_, "_ZN22NamedSingletonRegistry8InstanceEv"), nullptr);
  EXPECT_EQ(dlsym(library_, "_ZN9CFontList11GetInstanceEv"), nullptr);
}

TEST_F(Ravlin, BuildSWFWritesTheMovieAndDeleteMovieReleasesIt) {
  CMovie* movie = NewMovie();
  uint32_t r = AddRect(movie, 0, 0, 100, 100, 0xFF0000FF);
  Place(AddFrame(AddLayer(AddScene(movie), 2), 1), r);
  const auto path = zentrix::testing::OutputDir() / "built.swf";
  ASSERT_EQ(buildSWF_(movie, path.c_str(), nullptr, 0), 1);
  SwfFile swf = ReadSwf(path);
  EXPECT_EQ(swf.frameCount, 2);
  EXPECT_EQ(swf.Codes().back(), kTagEnd);
  EXPECT_EQ(buildSWF_(movie, "/nonexistent-folder/x.swf", nullptr, 0), -1);

  const auto scenePath = zentrix::testing::OutputDir() / "scene.swf";
  EXPECT_EQ(buildScene_(movie, movie->scenes[0], scenePath.c_str(), nullptr), 1);
  EXPECT_EQ(ReadSwf(scenePath).frameCount, 2);

  deleteMovie_(nullptr);
  deleteMovie_(movie);
}

TEST_F(Ravlin, CallerFontListGoesToTheLibraryRegistryOnly) {
  // The library keeps every list it is handed registered for its lifetime, as the editor's own
  // list lives as long as the program: the list must outlive the loaded library. The family is
  // known to no other list, and its file's face index is found on first use: a build that used
  // the caller's list leaves that index set.
  CSystemFontList& fonts = CallerFontList();
  AddUnopenedFamily(fonts, "Caller Only Face");
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  work.m_pSystemFontList = &fonts;
  std::unique_ptr<CMovie> movie = TextMovie("Caller Only Face", "x");
  const size_t before = NamedSingletonRegistry::Instance().Count();
  const auto path = zentrix::testing::OutputDir() / "fonts.swf";
  ASSERT_EQ(FaceIndexOf(fonts, "Caller Only Face"), -1);
  ASSERT_EQ(buildSWF_(movie.get(), path.c_str(), &work, 0), 1);
  ASSERT_EQ(buildSWF_(movie.get(), path.c_str(), &work, 0), 1);
  EXPECT_EQ(FaceIndexOf(fonts, "Caller Only Face"), 0);
  // The program's own registry never sees the caller's list: the library keeps its own.
  EXPECT_NE(NamedSingletonRegistry::Instance().Find("CSystemFontList"), &fonts);
  EXPECT_EQ(NamedSingletonRegistry::Instance().Count(), before);
}

// Two builds whose work contexts carry two font lists: the library keeps looking families up in the
// list it was handed first. The second list has a family of its own, whose face index a build that
// used that list would have found.
TEST_F(Ravlin, TheFirstFontListHandedToTheLibraryStaysInUse) {
  CSystemFontList& first = CallerFontList();
  AddUnopenedFamily(first, "Caller Only Face");
  // The library may keep this list registered for as long as it is loaded, which may be longer
  // than this test: it lives as long as the process.
  static CSystemFontList second{CSystemFontList::EmptyTag{}};
  AddUnopenedFamily(second, "Second List Face");

  CWorkContext firstWork(nullptr, nullptr, 0, 100, 1);
  firstWork.m_pSystemFontList = &first;
  std::unique_ptr<CMovie> callerText = TextMovie("Caller Only Face", "x");
  const auto path = zentrix::testing::OutputDir() / "fonts.swf";
  ASSERT_EQ(buildSWF_(callerText.get(), path.c_str(), &firstWork, 0), 1);

  CWorkContext secondWork(nullptr, nullptr, 0, 100, 1);
  secondWork.m_pSystemFontList = &second;
  std::unique_ptr<CMovie> secondText = TextMovie("Second List Face", "y");
  try {
    buildSWF_(secondText.get(), path.c_str(), &secondWork, 0);  // the face resolves elsewhere, or not
  } catch (CException* e) {
    e->Delete();
  }
  EXPECT_EQ(FaceIndexOf(second, "Second List Face"), -1);
  // A family only the first list knows is still found through the second build's context.
  EXPECT_EQ(buildSWF_(callerText.get(), path.c_str(), &secondWork, 0), 1);
  EXPECT_EQ(FaceIndexOf(first, "Caller Only Face"), 0);
}

// Output names as long as a file name can be (255 bytes) are written, although a private file's
// name is 15 bytes longer than its output's, and so are the movies that replace them; one byte
// more names no file that can be made: -1, and nothing is written.
TEST_F(Ravlin, OutputNamesUpToTheLongestAreWritten) {
  CMovie* movie = NewMovie();
  Place(AddFrame(AddLayer(AddScene(movie), 2), 1), AddRect(movie, 0, 0, 100, 100, 0xFF0000FF));
  const auto folder = zentrix::testing::OutputDir() / "long";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  };
  for (size_t length = 240; length <= 255; ++length) {
    const auto path = folder / (std::string(length - 4, 'm') + ".swf");
    EXPECT_EQ(buildSWF_(movie, path.c_str(), nullptr, 0), 1) << length;
    EXPECT_EQ(ReadSwf(path).frameCount, 2) << length;
    EXPECT_EQ(buildScene_(movie, movie->scenes[0], path.c_str(), nullptr), 1) << length;
    EXPECT_EQ(ReadSwf(path).frameCount, 2) << length;
  }
  EXPECT_EQ(entries(), 16);
  const auto tooLong = folder / (std::string(252, 'm') + ".swf");
  EXPECT_EQ(buildSWF_(movie, tooLong.c_str(), nullptr, 0), -1);
  EXPECT_EQ(buildScene_(movie, movie->scenes[0], tooLong.c_str(), nullptr), -1);
  EXPECT_EQ(entries(), 16);
  deleteMovie_(movie);
}

TEST_F(Ravlin, CancellationReachesTheCallerAsCWorkCancel) {
  std::unique_ptr<CMovie> movie(NewMovie());
  AddFrame(AddLayer(AddScene(movie.get()), 3), 1);
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  work.Stop();
  const auto path = zentrix::testing::OutputDir() / "cancelled.swf";
  EXPECT_TRUE(ThrowsWorkCancel([&] { buildSWF_(movie.get(), path.c_str(), &work, 0); }));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

#endif
