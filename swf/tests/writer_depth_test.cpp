// The writer's depth checks: a read movie whose definitions each need the one before, flat in the
// file, as long as the reader accepts, written on a small stack with and without kept ids; every
// definition comes once, before the first record that names it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_growth_cases.h"
#include "swf/writer/movie_writer.h"

namespace {

using reader_test::Bytes;
using reader_test::PutU16;

// Character ids run from 1 to 65535: the longest chain a file can define.
constexpr uint16_t kLongestChain = 0xFFFF;

// Sprite 1 shows nothing; sprite i places sprite i - 1; the main timeline places the last.
Bytes SpriteChain(uint16_t length) {
  Bytes tags;
  reader_growth::Append(tags, reader_growth::DefineSprite(1, reader_test::ShowFrame()));
  for (uint32_t id = 2; id <= length; ++id) {
    Bytes timeline = reader_growth::PlaceNew(1, static_cast<uint16_t>(id - 1));
    reader_growth::Append(timeline, reader_test::ShowFrame());
    reader_growth::Append(tags, reader_growth::DefineSprite(static_cast<uint16_t>(id), timeline));
  }
  reader_growth::Append(tags, reader_growth::PlaceNew(1, length));
  reader_growth::Append(tags, reader_test::ShowFrame());
  return reader_growth::File(tags, true);
}

// A DefineButton2 whose one record shows character in every state.
Bytes ButtonShowing(uint16_t id, uint16_t character) {
  Bytes body;
  PutU16(body, id);
  body.push_back(0);  // not a menu
  PutU16(body, 0);    // no actions
  body.push_back(0x0F);
  PutU16(body, character);
  PutU16(body, 1);       // depth
  body.push_back(0x00);  // identity matrix
  body.push_back(0x00);  // colour transform without terms
  body.push_back(0x00);  // end of records
  return reader_test::TagRecordBytes(34, body);
}

// Sprite 1 shows nothing; button i shows button i - 1; the main timeline places the last.
Bytes ButtonChain(uint16_t length) {
  Bytes tags;
  reader_growth::Append(tags, reader_growth::DefineSprite(1, reader_test::ShowFrame()));
  for (uint32_t id = 2; id <= length; ++id)
    reader_growth::Append(tags, ButtonShowing(static_cast<uint16_t>(id), static_cast<uint16_t>(id - 1)));
  reader_growth::Append(tags, reader_growth::PlaceNew(1, length));
  reader_growth::Append(tags, reader_test::ShowFrame());
  return reader_growth::File(tags, true);
}

// The character a record names before its definition, or 0 when every one it names is defined.
uint16_t NamedBeforeDefined(const swf_test::Tag& tag, const std::set<uint16_t>& defined) {
  if (tag.code == kTagPlaceObject2 && (tag.body.at(0) & 0x02) && !defined.contains(tag.U16(3)))
    return tag.U16(3);
  if (tag.code == kTagDefineButton2 && tag.body.at(5) != 0 && !defined.contains(tag.U16(6)))
    return tag.U16(6);
  if (tag.code == kTagDefineSprite)
    for (const swf_test::Tag& inner : swf_test::ParseTags(tag.body.data() + 4, tag.body.size() - 4))
      if (uint16_t missing = NamedBeforeDefined(inner, defined)) return missing;
  return 0;
}

struct ChainCase {
  const char* name;
  Bytes (*make)(uint16_t length);
};

TEST(WriterDepth, TheLongestChainOfDefinitionsWritesOnASmallStack) {
  const ChainCase cases[] = {{"sprites", SpriteChain}, {"buttons", ButtonChain}};
  for (const ChainCase& c : cases) {
    const std::string path =
        reader_test::WriteTestFile(std::string(c.name) + "_chain.swf", c.make(kLongestChain));
    for (int keepIds = 0; keepIds <= 1; ++keepIds) {
      SCOPED_TRACE(std::string(c.name) + (keepIds ? ", kept ids" : ", new ids"));
      const std::string out = (zentrix::testing::OutputDir() /
                               (std::string(c.name) + "_chain_written_" + std::to_string(keepIds) + ".swf"))
                                  .string();
      int read = 0;
      int written = 0;
      testing::RunOnSmallStack([&] {
        auto movie = std::make_unique<SWFMovieData::CMovie>();
        CBuildContext readContext;
        read = ReadMovieFile(readContext, movie.get(), path.c_str(), nullptr, 0);
        CBuildContext writeContext;
        written = WriteMovieFile(writeContext, movie.get(), out.c_str(), nullptr, keepIds);
      });
      ASSERT_EQ(read, kReadDone);
      ASSERT_EQ(written, 1);

      const swf_test::SwfFile swf = swf_test::ReadSwf(out);
      std::set<uint16_t> defined;
      size_t definitions = 0;
      for (const swf_test::Tag& tag : swf.tags) {
        ASSERT_EQ(NamedBeforeDefined(tag, defined), 0) << "tag " << tag.code;
        if (tag.code == kTagDefineSprite || tag.code == kTagDefineButton2) {
          ++definitions;
          EXPECT_TRUE(defined.insert(tag.U16(0)).second) << "defined twice: " << tag.U16(0);
        }
      }
      EXPECT_EQ(definitions, size_t{kLongestChain});
    }
  }
}

// Definitions that need each other (a sprite placing itself, two sprites placing each other, a
// button showing itself): each is written once, and the write ends.
TEST(WriterDepth, DefinitionsThatNeedEachOtherAreWrittenOnce) {
  struct CycleCase {
    const char* name;
    Bytes tags;
  };
  auto sprite = [](uint16_t id, uint16_t places) {
    Bytes timeline = reader_growth::PlaceNew(1, places);
    reader_growth::Append(timeline, reader_test::ShowFrame());
    return reader_growth::DefineSprite(id, timeline);
  };
  auto mainPlacing = [](Bytes tags, uint16_t id) {
    reader_growth::Append(tags, reader_growth::PlaceNew(1, id));
    reader_growth::Append(tags, reader_test::ShowFrame());
    return tags;
  };
  Bytes both = sprite(1, 2);
  reader_growth::Append(both, sprite(2, 1));
  const CycleCase cases[] = {{"a sprite placing itself", mainPlacing(sprite(1, 1), 1)},
                             {"two sprites placing each other", mainPlacing(both, 2)},
                             {"a button showing itself", mainPlacing(ButtonShowing(1, 1), 1)}};
  for (const CycleCase& c : cases) {
    const std::string path = reader_test::WriteTestFile("cycle.swf", reader_growth::File(c.tags));
    for (int keepIds = 0; keepIds <= 1; ++keepIds) {
      SCOPED_TRACE(std::string(c.name) + (keepIds ? ", kept ids" : ", new ids"));
      auto movie = std::make_unique<SWFMovieData::CMovie>();
      CBuildContext readContext;
      ASSERT_EQ(ReadMovieFile(readContext, movie.get(), path.c_str(), nullptr, 0), kReadDone);
      const std::string out = (zentrix::testing::OutputDir() / "cycle_written.swf").string();
      CBuildContext writeContext;
      ASSERT_EQ(WriteMovieFile(writeContext, movie.get(), out.c_str(), nullptr, keepIds), 1);
      std::set<uint16_t> defined;
      for (const swf_test::Tag& tag : swf_test::ReadSwf(out).tags) {
        if (tag.code == kTagDefineSprite || tag.code == kTagDefineButton2) {
          EXPECT_TRUE(defined.insert(tag.U16(0)).second) << "defined twice: " << tag.U16(0);
        }
      }
      EXPECT_EQ(defined.size(), movie->properties->library.size());
    }
  }
}

}  // namespace
