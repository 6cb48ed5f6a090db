#include "platform/flashplayer/movie_file_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::Bytes;
using testing::CompressMovie;
using testing::TinyMovie;
using testing::WriteTinyMovie;

MovieFileCheck CheckBytes(const std::string& name, const Bytes& bytes) {
  const auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, bytes);
  return CheckMovieFile(path.string());
}

TEST(MovieFileCheck, WholeMoviesPass) {
  const Bytes plain = WriteTinyMovie(TinyMovie{});
  MovieFileCheck check = CheckBytes("plain.swf", plain);
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.version, 10);
  EXPECT_EQ(check.declared_length, plain.size());

  check = CheckBytes("compressed.swf", CompressMovie(plain));
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.declared_length, plain.size());

  // Bytes after the declared end are ignored, as players do.
  Bytes trailing = plain;
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_TRUE(CheckBytes("trailing.swf", trailing).ok);
}

TEST(MovieFileCheck, EveryTruncationIsReported) {
  const Bytes plain = WriteTinyMovie(TinyMovie{});
  const Bytes compressed = CompressMovie(plain);
  for (const Bytes* whole : {&plain, &compressed}) {
    for (size_t cut = 0; cut < whole->size(); ++cut) {
      const Bytes part(whole->begin(), whole->begin() + long(cut));
      const MovieFileCheck check = CheckBytes("cut.swf", part);
      EXPECT_FALSE(check.ok) << "cut at " << cut << " of " << whole->size();
      EXPECT_FALSE(check.problem.empty());
    }
  }
}

TEST(MovieFileCheck, BadFilesNameTheFault) {
  const Bytes plain = WriteTinyMovie(TinyMovie{});
  Bytes damaged = CompressMovie(plain);
  for (size_t i = 10; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
  Bytes longer_than_file = plain;
  longer_than_file[4] = 0xFF;  // declared length far beyond the file
  longer_than_file[7] = 0x7F;
  Bytes wrong_signature = plain;
  wrong_signature[0] = 'X';

  struct Case {
    const char* name;
    Bytes bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"damaged.swf", damaged, "damaged"},
      {"huge_length.swf", longer_than_file, "truncated"},
      {"signature.swf", wrong_signature, "not a SWF movie"},
      {"empty.swf", {}, "too short"},
  };
  for (const Case& c : cases) {
    const MovieFileCheck check = CheckBytes(c.name, c.bytes);
    EXPECT_FALSE(check.ok) << c.name;
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << c.name << ": " << check.problem;
    EXPECT_NE(check.problem.find(c.name), std::string::npos) << "the path is named: " << check.problem;
  }

  const auto dir = zentrix::testing::OutputDir();
  EXPECT_NE(CheckMovieFile((dir / "absent.swf").string()).problem.find("not found"), std::string::npos);
}

// What is no file is said plainly, one reason and the path. Before, a pipe read "not a file (not a
// regular file (a pipe, a device or a socket)): ...".
TEST(MovieFileCheck, WhatIsNoFileIsSaidPlainly) {
  const auto dir = zentrix::testing::OutputDir() / "no files";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "pipe.swf").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {dir.string(), "movie file is a folder: " + dir.string()},
      {(dir / "pipe.swf").string(),
       "movie file is not a regular file (a pipe, a device or a socket): " + (dir / "pipe.swf").string()},
      {"/dev/zero", "movie file is not a regular file (a pipe, a device or a socket): /dev/zero"},
  };
  for (const auto& c : cases) {
    const MovieFileCheck check = CheckMovieFile(c.path);
    EXPECT_FALSE(check.ok) << c.path;
    EXPECT_EQ(check.problem, c.problem);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zentrix::flashplayer
