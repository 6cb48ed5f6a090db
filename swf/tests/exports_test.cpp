// libravlin.so as a caller sees it: loaded with dlopen, only the exports visible, its own
// registry, exceptions reaching the caller.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>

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
  if (!fonts.FindExactFamily("Caller Only Face")) {
    CSystemFontList installed;
    const FontFamilyEntry* dejavu = installed.FindExactFamily("DejaVu Sans");
    ASSERT_NE(dejavu, nullptr);
    fonts.AddFontFile("Caller Only Face", dejavu->files[0].path, -1, 0, 1901, 483, 0, 1);
  }
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  work.m_pSystemFontList = &fonts;
  std::unique_ptr<CMovie> movie(NewMovie());
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1),
        AddStaticText(movie.get(), "Caller Only Face", 0, "x"));
  const size_t before = NamedSingletonRegistry::Instance().Count();
  const auto path = zentrix::testing::OutputDir() / "fonts.swf";
  ASSERT_EQ(fonts.FindExactFamily("Caller Only Face")->files[0].faceIndex.load(), -1);
  ASSERT_EQ(buildSWF_(movie.get(), path.c_str(), &work, 0), 1);
  ASSERT_EQ(buildSWF_(movie.get(), path.c_str(), &work, 0), 1);
  EXPECT_EQ(fonts.FindExactFamily("Caller Only Face")->files[0].faceIndex.load(), 0);
  // The program's own registry never sees the caller's list: the library keeps its own.
  EXPECT_NE(NamedSingletonRegistry::Instance().Find("CSystemFontList"), &fonts);
  EXPECT_EQ(NamedSingletonRegistry::Instance().Count(), before);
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
