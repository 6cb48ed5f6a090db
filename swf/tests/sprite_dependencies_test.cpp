// A sprite read from a file and written back with its ids kept travels as its own records, so every
// character its placements name must be written before it: a placement that replaces the
// character at a depth names one too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/reader_fixtures.h"
#include "swf/tests/reader_growth_cases.h"
#include "swf/writer/movie_writer.h"

namespace {

using reader_test::Bytes;

Bytes EmptyShape(uint16_t id) {
  Bytes body;
  reader_test::PutU16(body, id);
  body.insert(body.end(), {0, 0, 0, 0, 0});  // RECT, no fill or line styles, 0 index bits, end
  return reader_test::TagRecordBytes(2, body);
}

TEST(SpriteDependencies, ACharacterPlacedByAReplacementIsWrittenWithTheKeptSprite) {
  zentrix::ui::ScriptedResponder responder;
  reader_test::Place2 replace;
  replace.depth = 1;
  replace.characterId = 2;
  replace.move = true;
  Bytes timeline = reader_growth::PlaceNew(1, 1);
  reader_growth::Append(timeline, reader_test::ShowFrame());
  reader_growth::Append(timeline, reader_test::PlaceObject2(replace));
  reader_growth::Append(timeline, reader_test::ShowFrame());
  Bytes tags = EmptyShape(1);
  reader_growth::Append(tags, EmptyShape(2));
  reader_growth::Append(tags, reader_growth::DefineSprite(3, timeline));
  reader_growth::Append(tags, reader_growth::PlaceNew(1, 3));
  reader_growth::Append(tags, reader_test::ShowFrame());
  const std::string in = reader_test::WriteTestFile("replacing_sprite.swf", reader_growth::File(tags));
  const std::string out = (zentrix::testing::OutputDir() / "replacing_sprite_written.swf").string();

  auto movie = std::make_unique<SWFMovieData::CMovie>();
  CBuildContext reading, writing, readingBack;
  ASSERT_EQ(ReadMovieFile(reading, movie.get(), in.c_str(), nullptr, 1), kReadDone);
  ASSERT_EQ(WriteMovieFile(writing, movie.get(), out.c_str(), nullptr, 1), kWriteDone);
  auto back = std::make_unique<SWFMovieData::CMovie>();
  ASSERT_EQ(ReadMovieFile(readingBack, back.get(), out.c_str(), nullptr, 1), kReadDone);
  for (uint16_t id : {1, 2, 3}) {
    const SWFMovieData::CSymbol* symbol = back->properties->SymbolAt(id);
    ASSERT_NE(symbol, nullptr) << "character " << id << " is not defined in the written movie";
    EXPECT_EQ(symbol->GetCharacterId(), id);
  }
}

}  // namespace
