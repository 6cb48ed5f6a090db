#include "platform/flashplayer/movie_file_check.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "platform/flashplayer/inflated_length_memo.h"
#include "platform/flashplayer/tests/picture_movie.h"
#include "platform/flashplayer/tests/tiny_movie.h"
#include "platform/testing/test_output.h"

namespace zentrix::flashplayer {
namespace {

using testing::Bytes;
using testing::CompressMovie;
using testing::TinyMovie;
using testing::WriteTinyMovie;

MovieFileCheck CheckBytes(const std::string& name, const Bytes& bytes,
                          std::uint64_t maxLength = kAnyMovieLength) {
  const auto path = zentrix::testing::OutputDir() / name;
  zentrix::testing::WriteFile(path, bytes);
  return CheckMovieFile(path.string(), maxLength);
}

// A compressed movie whose header gives `declared` and whose body is the movie's own followed by
// `extra` zero bytes, all in one zlib stream.
Bytes CompressedWithExtra(const Bytes& plain, std::uint32_t declared, std::size_t extra) {
  Bytes body(plain.begin() + 8, plain.end());
  body.resize(body.size() + extra, 0);
  Bytes padded(plain.begin(), plain.begin() + 8);
  padded.insert(padded.end(), body.begin(), body.end());
  Bytes file = CompressMovie(padded);
  for (int i = 0; i < 4; ++i) file[4 + i] = std::uint8_t(declared >> (8 * i));
  return file;
}

// An LZMA movie ("ZWS") of the movie's body followed by `extra` zero bytes, its header giving
// `declared`: the compressed length, the five property bytes and the stream, as players read them.
Bytes LzmaWithExtra(const Bytes& plain, std::uint32_t declared, std::size_t extra) {
  Bytes body(plain.begin() + 8, plain.end());
  body.resize(body.size() + extra, 0);
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 1);
  lzma_stream stream = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_encoder(&stream, &options), LZMA_OK);
  Bytes alone(body.size() + body.size() / 2 + 4096);
  stream.next_in = body.data();
  stream.avail_in = body.size();
  stream.next_out = alone.data();
  stream.avail_out = alone.size();
  EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
  alone.resize(alone.size() - stream.avail_out);
  lzma_end(&stream);
  // The .lzma form: the properties, an 8-byte size, the stream.
  const std::uint32_t packed = std::uint32_t(alone.size() - 13);
  Bytes file = {'Z', 'W', 'S', plain[3]};
  for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(declared >> (8 * i)));
  for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(packed >> (8 * i)));
  file.insert(file.end(), alone.begin(), alone.begin() + 5);
  file.insert(file.end(), alone.begin() + 13, alone.end());
  return file;
}

// An LZMA movie as LzmaWithExtra makes it, its properties asking a dictionary of `dictionary` bytes.
Bytes LzmaWithDictionary(const Bytes& plain, std::uint32_t dictionary) {
  Bytes file = LzmaWithExtra(plain, std::uint32_t(plain.size()), 0);
  for (int i = 0; i < 4; ++i) file[13 + i] = std::uint8_t(dictionary >> (8 * i));
  return file;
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
      // Under a bound the whole movie keeps to, the cut is a fault of the file, not a size refused.
      const MovieFileCheck bounded = CheckBytes("cut.swf", part, plain.size());
      EXPECT_FALSE(bounded.ok) << "cut at " << cut << " of " << whole->size();
      EXPECT_FALSE(bounded.too_large) << bounded.problem;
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

// A bound on what a movie makes is held at its limit and one past: the header's length, the file's
// size, and what a compressed body inflates to, counted no further than the bound.
TEST(MovieFileCheck, AMovieOverTheBoundIsRefusedOnWhatItWouldMake) {
  const Bytes plain = WriteTinyMovie(TinyMovie{});
  const std::uint64_t length = plain.size();
  Bytes trailing = plain;
  trailing.resize(plain.size() + 100, 0);
  const struct {
    const char* name;
    Bytes bytes;
    std::uint64_t maxLength;
    const char* problem;  // empty: ok
  } cases[] = {
      {"plain.swf", plain, length, ""},
      {"plain.swf", plain, length - 1, "movie too large: the header says"},
      {"compressed.swf", CompressMovie(plain), length, ""},
      {"compressed.swf", CompressMovie(plain), length - 1, "movie too large: the header says"},
      {"trailing.swf", trailing, length + 100, ""},
      {"trailing.swf", trailing, length + 99, "movie file too large"},
      // The header says little, the body inflates on: a whole megabyte of zeros after the movie.
      {"inflating.swf", CompressedWithExtra(plain, std::uint32_t(length), 1 << 20), length + (1 << 20), ""},
      {"inflating.swf", CompressedWithExtra(plain, std::uint32_t(length), 1 << 20), length + (1 << 20) - 1,
       "its compressed body inflates to more than"},
      {"inflating.swf", CompressedWithExtra(plain, std::uint32_t(length), 1 << 20), 64 << 10,
       "inflates to more than the 65536 bytes"},
      // The same with an LZMA body: what the stream decodes to, whatever the header says.
      {"lzma.swf", LzmaWithExtra(plain, std::uint32_t(length), 0), length + 64, ""},  // its file is longer
      {"lzma.swf", LzmaWithExtra(plain, std::uint32_t(length), 0), length - 1,
       "movie too large: the header says"},
      {"decoding.swf", LzmaWithExtra(plain, std::uint32_t(length), 1 << 20), length + (1 << 20), ""},
      {"decoding.swf", LzmaWithExtra(plain, std::uint32_t(length), 1 << 20), length + (1 << 20) - 1,
       "its compressed body decodes to more than"},
      {"decoding.swf", LzmaWithExtra(plain, std::uint32_t(length), 1 << 20), kAnyMovieLength, ""},
      // A dictionary of 1 GB is more than a bounded check lets the decoder take.
      {"dictionary.swf", LzmaWithDictionary(plain, 1u << 30), length + 64,
       "movie too large: its LZMA body asks more than 256 MB to decode: "},
      {"dictionary.swf", LzmaWithDictionary(plain, 1u << 30), kAnyMovieLength, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.maxLength));
    const MovieFileCheck check = CheckBytes(c.name, c.bytes, c.maxLength);
    if (*c.problem == '\0') {
      EXPECT_TRUE(check.ok) << check.problem;
      continue;
    }
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.too_large) << "a refusal for the bound told as a fault of the file";
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
    EXPECT_NE(check.problem.find(c.name), std::string::npos) << check.problem;
  }
}

// What a compressed body inflates to is counted once for a file as it is, and counted again once
// the file has changed; a count stopped at a bound answers only bounds no larger.
TEST(MovieFileCheck, ABodyIsCountedOncePerFileAsItIs) {
  const Bytes plain = WriteTinyMovie(TinyMovie{});
  const auto path = zentrix::testing::OutputDir() / "counted.swf";
  const auto statOf = [&path] {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info;
  };
  const std::uint64_t body = plain.size() - 8;
  const Bytes inflating = CompressedWithExtra(plain, std::uint32_t(plain.size()), 4096);
  zentrix::testing::WriteFile(path, inflating);
  EXPECT_FALSE(RecallInflatedLength(path.string(), statOf(), kAnyMovieLength));
  EXPECT_FALSE(CheckMovieFile(path.string(), plain.size() + 100).ok);
  using End = InflatedLength::End;
  const struct {
    std::uint64_t cap;
    bool known;
    End end;
  } afterCapped[] = {{100, true, End::pastCap}, {99, true, End::pastCap}, {101, false, End::pastCap}};
  for (const auto& c : afterCapped) {
    const auto known = RecallInflatedLength(path.string(), statOf(), body + c.cap);
    ASSERT_EQ(known.has_value(), c.known) << c.cap;
    if (known) {
      EXPECT_EQ(known->end, c.end);
    }
  }
  EXPECT_TRUE(CheckMovieFile(path.string()).ok);
  const auto whole = RecallInflatedLength(path.string(), statOf(), kAnyMovieLength);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->end, End::whole);
  EXPECT_EQ(whole->bytes, body + 4096);
  const auto capped = RecallInflatedLength(path.string(), statOf(), body);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->end, End::pastCap);

  // Rewritten in place, shorter and cut: the count of the old file answers nothing.
  Bytes cut = CompressMovie(plain);
  cut.pop_back();
  zentrix::testing::WriteFile(path, cut);
  EXPECT_FALSE(RecallInflatedLength(path.string(), statOf(), kAnyMovieLength));
  const MovieFileCheck check = CheckMovieFile(path.string());
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.problem.find("ends early"), std::string::npos) << check.problem;
}

// A decoder that would take more memory than its limit ends the count as such, not as damage: a
// bounded check refuses that movie as too large and leaves a damaged LZMA body to the player.
TEST(MovieFileCheck, AnLzmaBodyOverTheDecodersMemoryIsToldApartFromADamagedOne) {
  const Bytes plain = WriteTinyMovie(TinyMovie{});
  Bytes damaged = LzmaWithExtra(plain, std::uint32_t(plain.size()), 0);
  damaged[17] = 0xFF;  // the stream's first byte, which is always 0
  using End = InflatedLength::End;
  const struct {
    const char* name;
    Bytes bytes;
    End end;
    bool ok;
  } cases[] = {
      {"over_memory.swf", LzmaWithDictionary(plain, 1u << 30), End::pastMemoryLimit, false},
      {"lzma.swf", LzmaWithExtra(plain, std::uint32_t(plain.size()), 0), End::whole, true},
      {"damaged_lzma.swf", damaged, End::damaged, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieFileCheck check = CheckBytes(c.name, c.bytes, plain.size() + 64);
    EXPECT_EQ(check.ok, c.ok) << check.problem;
    struct stat info {};
    const auto path = zentrix::testing::OutputDir() / c.name;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    const auto counted = RecallInflatedLength(path.string(), info, kAnyMovieLength);
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->end, c.end) << counted->reason;
  }
}

// What a movie's pictures decode to counts against the bound with its bytes, whatever form its
// body takes: held at the bound and one past. Before, a movie of a few kilobytes whose bitmaps
// decode to gigabytes passed a 64 MB bound.
TEST(MovieFileCheck, AMoviesPicturesCountAgainstTheBound) {
  using namespace testing;
  const std::uint64_t lossless = 2000 * 1000 * 4, jpeg = 1500 * 1000 * 4;
  // A picture's tag header across the 64 KB pieces in which the check reads and inflates a body:
  // the 12 bytes of movie header and a tag of 6 + 65517 bytes put it at 65535.
  const Bytes across =
      PictureMovie({MovieTag(87, Bytes(65517, 0)), LosslessTag(kDefineBitsLossless2, 2000, 1000),
                    ShowFrameTag(), EndTag()});
  const struct {
    const char* name;
    Bytes plain;
    std::uint64_t pictures;
  } movies[] = {
      {"lossless", PictureMovie({LosslessTag(kDefineBitsLossless2, 2000, 1000), ShowFrameTag(), EndTag()}),
       lossless},
      {"jpeg", PictureMovie({JpegTag(kDefineBitsJpeg2, Jpeg(1500, 1000)), ShowFrameTag(), EndTag()}), jpeg},
      {"across", across, lossless},
  };
  const struct {
    const char* form;
    Bytes (*write)(const Bytes&);
  } forms[] = {
      {"fws", [](const Bytes& plain) { return plain; }},
      {"cws", CompressMovie},
      {"zws", [](const Bytes& plain) { return LzmaWithExtra(plain, std::uint32_t(plain.size()), 0); }},
  };
  using End = InflatedLength::End;
  for (const auto& movie : movies) {
    for (const auto& form : forms) {
      const std::string name = std::string(movie.name) + "_" + form.form + ".swf";
      SCOPED_TRACE(name);
      const Bytes file = form.write(movie.plain);
      const std::uint64_t bound = movie.plain.size() + movie.pictures;
      MovieFileCheck check = CheckBytes(name, file, bound);
      EXPECT_TRUE(check.ok) << check.problem;
      check = CheckBytes(name, file, bound - 1);
      EXPECT_FALSE(check.ok);
      EXPECT_TRUE(check.too_large);
      const std::string megabytes = std::to_string(movie.pictures >> 20) + " MB";
      EXPECT_EQ(check.problem,
                "movie too large: its pictures decode to at least " + megabytes +
                    ", which with its bytes is more than the " + std::to_string(bound - 1) +
                    " bytes a movie may have here: " + (zentrix::testing::OutputDir() / name).string());
      // Remembered with the body's count: asked again, the file is not read.
      struct stat info {};
      ASSERT_EQ(::stat((zentrix::testing::OutputDir() / name).c_str(), &info), 0);
      const auto known =
          RecallInflatedLength((zentrix::testing::OutputDir() / name).string(), info, bound - 9);
      ASSERT_TRUE(known);
      EXPECT_EQ(known->end, End::pastCap);
      EXPECT_EQ(known->pictures, movie.pictures);
    }
  }
}

// The movie that showed the fault: a dozen bitmaps of 8191 x 8191 pixels (each one colour, a few
// hundred bytes of zlib) in a compressed movie of a few kilobytes, within the picker's 64 MB, are
// 3 GB in the player. A movie whose tag structure is damaged before its bitmaps, or whose
// bitmap's tag runs past the body, is left to the whole-body check, which passes it.
TEST(MovieFileCheck, ABitmapBombIsRefusedADamagedTagIsNot) {
  using namespace testing;
  constexpr std::uint64_t kBound = 64ull << 20;
  std::vector<Bytes> bomb;
  for (int i = 0; i < 12; ++i) bomb.push_back(LosslessTag(kDefineBitsLossless2, 8191, 8191));
  bomb.push_back(ShowFrameTag());
  bomb.push_back(EndTag());
  Bytes damagedLength = MovieTag(87, Bytes(10, 0), true);
  damagedLength[2] = 0xFF;  // 10 + 255 bytes: past the end
  Bytes runsPast = LosslessTag(kDefineBitsLossless2, 8191, 8191);
  runsPast[3] = 0x10;  // 4096 bytes more than it has
  const struct {
    const char* name;
    Bytes bytes;
    const char* problem;  // empty: ok
  } cases[] = {
      {"bomb.swf", CompressMovie(PictureMovie(bomb)),
       "movie too large: its pictures decode to at least 3071 MB"},
      {"damaged_length.swf",
       CompressMovie(PictureMovie({damagedLength, LosslessTag(kDefineBitsLossless2, 8191, 8191)})), ""},
      {"runs_past.swf", PictureMovie({runsPast}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieFileCheck check = CheckBytes(c.name, c.bytes, kBound);
    if (*c.problem == '\0') {
      EXPECT_TRUE(check.ok) << check.problem;
      continue;
    }
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
  }
}

}  // namespace
}  // namespace zentrix::flashplayer
