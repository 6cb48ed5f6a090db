// Bodies that the file format cannot hold: FileLength and record sizes are 32-bit. The lengths
// were summed in 32 bits, so a body just past 4 GiB got a buffer of a few bytes and the copy ran
// over the heap.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/mfc/exceptions.h"
#include "platform/testing/test_output.h"
#include "swf/tests/kept_records.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;

TEST(MovieWriter, BodiesBeyondFourGibibytesAreRefused) {
  struct Case {
    const char* name;
    bool placed;  // on the scene (the scene's block is too long), else exported in the first frame
  };
  for (const Case& c : {Case{"exported in the first frame", false}, Case{"placed on the scene", true}}) {
    std::vector<uint8_t> first, second;
    std::unique_ptr<CMovie> movie(NewMovie());
    const uint32_t a = AddHugeKeptShape(movie.get(), first, 1, c.placed ? "" : "1a");
    const uint32_t b = AddHugeKeptShape(movie.get(), second, 2, c.placed ? "" : "1b");
    Frame* frame = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
    if (c.placed) {
      Place(frame, a);
      Place(frame, b);
    }
    const auto path = zentrix::testing::OutputDir() / "four_gib.swf";
    CBuildContext context;
    int result = 0;
    bool notSupported = false;
    try {
      result = WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 1);
    } catch (CNotSupportedException* e) {
      notSupported = true;
      e->Delete();
    }
    if (c.placed) {
      EXPECT_TRUE(notSupported) << c.name;  // no DefineSprite or file body could hold the block
    } else {
      EXPECT_EQ(result, -1) << c.name;  // FileLength cannot say it
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
}

}  // namespace
