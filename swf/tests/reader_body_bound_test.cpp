// The file data a read holds is bounded (kMostMovieDataBytes): a compressed file of a few hundred
// kilobytes can inflate to gigabytes. A body past the bound is cut there and read as a damaged
// file: what came before is read, and the read's question says that the rest is lost.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/testing/largest_allocation.h"
#include "platform/testing/test_output.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/util/work_context.h"

namespace {

using reader_test::Bytes;
namespace fs = std::filesystem;

// Deflates to a file without holding what it deflates: the prefix, then zeros.
class ZeroBodyWriter {
 public:
  explicit ZeroBodyWriter(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {
    deflateInit(&z_, Z_BEST_COMPRESSION);
  }
  ~ZeroBodyWriter() {
    deflateEnd(&z_);
    if (file_) std::fclose(file_);
  }
  void Raw(const Bytes& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file_); }
  void Deflate(const Bytes& bytes) { Feed(bytes.data(), bytes.size(), Z_NO_FLUSH); }
  void DeflateZeros(uint64_t count) {
    const std::vector<uint8_t> zeros(1 << 20, 0);
    while (count > 0) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
      Feed(zeros.data(), n, Z_NO_FLUSH);
      count -= n;
    }
  }
  void Finish() { Feed(nullptr, 0, Z_FINISH); }

 private:
  void Feed(const uint8_t* data, size_t size, int flush) {
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(size);
    uint8_t out[1 << 16];
    do {
      z_.next_out = out;
      z_.avail_out = sizeof out;
      deflate(&z_, flush);
      std::fwrite(out, 1, sizeof out - z_.avail_out, file_);
    } while (z_.avail_out == 0);
  }

  FILE* file_;
  z_stream z_{};
};

// Answers the question about content the read cannot keep with OK, and counts it.
class BodyBoundContext : public CWorkContext {
 public:
  BodyBoundContext() : CWorkContext(0, 0, 0, 100, 1) {}
  int AskUser(const char*, UINT) override {
    ++questions;
    return IDOK;
  }
  int questions = 0;
};

// A CWS file whose data (header included) is dataBytes long: a frame showing a label, then a
// DefineSprite whose zero-filled body (it ends at once: its records are never read, nor charged)
// runs to the End that closes the data. The header's FileLength says dataBytes, or claimedBytes
// when given.
fs::path BodyFile(const char* name, uint64_t dataBytes, uint32_t claimedBytes = 0) {
  const fs::path path = zentrix::testing::OutputDir() / name;
  Bytes frame = reader_test::SwfFileBytes({reader_test::FrameLabel("before"), reader_test::ShowFrame()});
  frame.erase(frame.begin(), frame.begin() + 8);  // the body only
  ZeroBodyWriter writer(path);
  Bytes header = {'C', 'W', 'S', 8};
  reader_test::PutU32(header, claimedBytes ? claimedBytes : static_cast<uint32_t>(dataBytes));
  writer.Raw(header);
  writer.Deflate(frame);
  const uint64_t spriteBody = dataBytes - 8 - frame.size() - 6 - 2;
  Bytes sprite;
  reader_test::PutU16(sprite, (kTagDefineSprite << 6) | 63);
  reader_test::PutU32(sprite, static_cast<uint32_t>(spriteBody));
  reader_test::PutU16(sprite, 1);  // id; then the frame count and the body, zeros
  writer.Deflate(sprite);
  writer.DeflateZeros(spriteBody - 2);
  writer.Deflate(reader_test::End());
  writer.Finish();
  return path;
}

struct BodyRead {
  int result = 0;
  int questions = 0;
  size_t frames = 0;
  size_t largestBlock = 0;
  uint64_t fileBytes = 0;
};

BodyRead ReadBody(const fs::path& path) {
  BodyRead read;
  read.fileBytes = fs::file_size(path);
  read.largestBlock = zentrix::testing::LargestAllocationDuring([&] {
    BodyBoundContext work;
    CBuildContext context;
    std::unique_ptr<SWFMovieData::CMovie> movie(new SWFMovieData::CMovie());
    read.result = ReadMovieFile(context, movie.get(), path.c_str(), &work, 0);
    read.questions = work.questions;
    read.frames = movie->scenes.empty() ? 0 : movie->scenes[0]->FrameCount();
  });
  return read;
}

TEST(ReaderBodyBound, ABodyPastTheBoundIsCutThereAndReadAsDamaged) {
  struct Case {
    const char* name;
    uint64_t dataBytes;
    uint32_t claimedBytes;
    int questions;
  };
  const Case cases[] = {
      {"body_at_bound.swf", kMostMovieDataBytes, 0, 0},        // whole
      {"body_past_bound.swf", kMostMovieDataBytes + 1, 0, 1},  // one past: cut
      {"body_claims_4g.swf", kMostMovieDataBytes + 4096, UINT32_MAX, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BodyRead read = ReadBody(BodyFile(c.name, c.dataBytes, c.claimedBytes));
    EXPECT_LT(read.fileBytes, uint64_t{1} << 20);  // small on disk
    EXPECT_EQ(read.result, kReadDone);
    EXPECT_EQ(read.questions, c.questions);
    EXPECT_EQ(read.frames, 1u);  // what came before the cut is read
    if (zentrix::testing::LargestAllocationWatched()) {
      EXPECT_LE(read.largestBlock, kMostMovieDataBytes + 64);  // the data and its buffer's padding
    }
  }
}

}  // namespace
