// Growth checks of the lists a definition fills as it is read and looks things up in as it goes
// (reader_lookup_cases.h): n entries, then n look-ups of the far end, read at n and at 8n through
// ReadMovieFile. A look-up that walks its list makes the read grow as the square of the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/reader_lookup_cases.h"
#include "swf/writer/movie_writer.h"

namespace {

using reader_test::Bytes;

struct LookupPattern {
  std::string name;
  size_t n;  // chosen so that the read at n takes some tens of milliseconds under the sanitizers
  Bytes (*make)(size_t n);
};

std::string LookupFileName(const std::string& pattern, size_t n) {
  std::string name;
  for (char c : pattern) name += c == ' ' ? '_' : c;
  return name + "_" + std::to_string(n) + ".swf";
}

testing::GrowthCase LookupCase(const LookupPattern& pattern) {
  testing::GrowthCase c;
  c.name = pattern.name;
  c.n = pattern.n;
  c.make = [pattern](size_t n) {
    return reader_test::WriteTestFile(LookupFileName(pattern.name, n), pattern.make(n));
  };
  return c;
}

TEST(ReaderGrowth, EveryLookUpOfADefinitionsListReadsInTimeThatGrowsWithTheFile) {
  zentrix::ui::ScriptedResponder responder;  // kept records bring the question: OK
  const LookupPattern patterns[] = {
      {"text naming its last font again", 1500, reader_lookup::TextNamingItsLastFont},
      {"edit texts of one large font", 1500, reader_lookup::EditTextsOfOneLargeFont},
      {"shape fills naming their last bitmap again", 3000, reader_lookup::ShapeNamingItsLastBitmap},
      {"morph fills naming their last bitmap again", 2000, reader_lookup::MorphNamingItsLastBitmap},
      {"button records naming their last character again", 6000, reader_lookup::ButtonNamingItsLastCharacter},
      {"key frames in descending order", 8000, reader_lookup::KeyFramesInDescendingOrder},
  };
  for (const LookupPattern& pattern : patterns) {
    testing::GrowthCase c = LookupCase(pattern);
    c.read = [](const std::string& path) {
      auto movie = std::make_unique<SWFMovieData::CMovie>();
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, movie.get(), path.c_str(), nullptr, 0), kReadDone);
    };
    testing::ExpectLinearGrowth(c);
  }
}

// A movie read and written back with its ids kept writes each kept definition's dependencies
// first, found in the library by character id: ids that name nothing must not cost a walk of the
// library each.
TEST(ReaderGrowth, KeptDependenciesThatNameNothingWriteInTimeThatGrowsWithTheFile) {
  zentrix::ui::ScriptedResponder responder;
  testing::GrowthCase c =
      LookupCase({"sprite naming missing characters", 3000, reader_lookup::SpriteNamingMissingCharacters});
  const std::string out = (zentrix::testing::OutputDir() / "written_back.swf").string();
  c.read = [out](const std::string& path) {
    auto movie = std::make_unique<SWFMovieData::CMovie>();
    CBuildContext reading, writing;
    ASSERT_EQ(ReadMovieFile(reading, movie.get(), path.c_str(), nullptr, 1), kReadDone);
    ASSERT_EQ(WriteMovieFile(writing, movie.get(), out.c_str(), nullptr, 1), kWriteDone);
  };
  testing::ExpectLinearGrowth(c);
}

}  // namespace
