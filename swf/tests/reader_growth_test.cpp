// The reader's growth and depth checks: every pattern a file can repeat (reader_growth_cases.h) is
// read at n and at 8n through ReadMovieFile, the road of ParseSWF, and its time must grow about as
// the file does; structures a file nests or orders are read on a small stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/growth_check.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/reader/sprite_parser.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/reader_growth_cases.h"

namespace {

using reader_test::Bytes;

int ReadPath(const std::string& path) {
  auto movie = std::make_unique<SWFMovieData::CMovie>();
  CBuildContext context;
  return ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
}

std::string FileName(const std::string& pattern, size_t n) {
  std::string name;
  for (char c : pattern) name += c == ' ' ? '_' : c;
  return name + "_" + std::to_string(n) + ".swf";
}

TEST(ReaderGrowth, EveryPatternReadsInTimeThatGrowsWithTheFile) {
  zentrix::ui::ScriptedResponder responder;  // a file over the budget brings the question: OK
  for (const reader_growth::Pattern& pattern : reader_growth::Patterns()) {
    testing::GrowthCase c;
    c.name = pattern.name;
    c.n = pattern.n;
    c.make = [&pattern](size_t n) {
      return reader_test::WriteTestFile(FileName(pattern.name, n), pattern.make(n));
    };
    c.read = [](const std::string& path) { ASSERT_EQ(ReadPath(path), kReadDone); };
    testing::ExpectLinearGrowth(c);
  }
}

// Every depth a file can use, in the worst order known for the display layers' order: no
// recursion over the layers, so a small stack reads it.
TEST(ReaderDepth, AllDepthsInTheWorstOrderReadOnASmallStack) {
  const std::string path =
      reader_test::WriteTestFile("all_depths_worst_order.swf", reader_growth::DepthsInWorstOrder(0xFFFF));
  int result = 0;
  testing::RunOnSmallStack([&] { result = ReadPath(path); });
  EXPECT_EQ(result, kReadDone);
}

// Sprites nested one deeper than the reader reads (the deepest is kept as a raw tag) read on a
// small stack.
TEST(ReaderDepth, SpritesNestedPastTheLimitReadOnASmallStack) {
  Bytes inner = reader_growth::PlaceNew(1, 1);
  reader_growth::Append(inner, reader_test::ShowFrame());
  for (int level = 0; level <= kMaxSpriteNesting; ++level) {
    Bytes outer = reader_growth::DefineSprite(static_cast<uint16_t>(100 + level), inner);
    reader_growth::Append(outer, reader_growth::PlaceNew(1, static_cast<uint16_t>(100 + level)));
    reader_growth::Append(outer, reader_test::ShowFrame());
    inner = outer;
  }
  const std::string path = reader_test::WriteTestFile("nested_sprites.swf", reader_growth::File(inner));
  zentrix::ui::ScriptedResponder responder;
  int result = 0;
  testing::RunOnSmallStack([&] { result = ReadPath(path); });
  EXPECT_EQ(result, kReadDone);
}

}  // namespace
