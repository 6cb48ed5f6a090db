// Growth checks of the texts a build lays out again: a read movie written back without its ids
// (each static text laid out with the library's fonts), and a build that adds a font for each face
// its texts name. Each text finds its font, the widest advance of every font and its characters'
// glyphs; each added font the texts of its face. A walk of the fonts, the glyphs or the library for
// each makes the build grow as the square of the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "swf/reader/movie_reader.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/tests/reader_growth_cases.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/movie_writer.h"

namespace {

using reader_test::Bytes;
using reader_test::PutU16;
using reader_test::PutU32;

// A DefineFont2 named name, of the given codes (every glyph empty), with wide offsets and codes.
Bytes NamedFont(uint16_t id, const std::string& name, const std::vector<uint16_t>& codes) {
  Bytes body;
  PutU16(body, id);
  body.push_back(0x08 | 0x04);  // wide offsets, wide codes
  body.push_back(0);            // language
  body.push_back(static_cast<uint8_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  const auto glyphs = static_cast<uint32_t>(codes.size());
  PutU16(body, glyphs);
  for (uint32_t i = 0; i <= glyphs; ++i) PutU32(body, 4 * (glyphs + 1));
  for (uint16_t code : codes) PutU16(body, code);
  return reader_test::TagRecordBytes(48, body, true);
}

// A DefineText2 of one record in the font: `count` times its glyph `glyph` (glyph bits 16).
Bytes TextOfGlyph(uint16_t id, uint16_t font, uint16_t glyph, int count) {
  Bytes body;
  PutU16(body, id);
  body.push_back(0);     // RECT of 0-bit fields
  body.push_back(0);     // MATRIX: no scale or rotation, 0-bit translation
  body.push_back(16);    // glyph bits
  body.push_back(8);     // advance bits
  body.push_back(0x88);  // text record with a font
  PutU16(body, font);
  PutU16(body, 240);  // height
  body.push_back(static_cast<uint8_t>(count));
  for (int i = 0; i < count; ++i) {
    body.push_back(static_cast<uint8_t>(glyph >> 8));  // bit fields: the high byte first
    body.push_back(static_cast<uint8_t>(glyph));
    body.push_back(20);  // advance
  }
  body.push_back(0);  // end of records
  return reader_test::TagRecordBytes(33, body, true);
}

// n fonts of one glyph, the last of an installed face; n static texts in the last, placed.
Bytes TextsInTheLastOfManyFonts(size_t n) {
  Bytes tags;
  for (size_t i = 0; i < n; ++i) {
    const std::string name = i + 1 == n ? "DejaVu Sans" : "Unused " + std::to_string(i);
    reader_growth::Append(tags, NamedFont(static_cast<uint16_t>(1 + i), name, {'a'}));
  }
  for (size_t i = 0; i < n; ++i) {
    const auto id = static_cast<uint16_t>(n + 1 + i);
    reader_growth::Append(tags, TextOfGlyph(id, static_cast<uint16_t>(n), 0, 1));
    reader_growth::Append(tags, reader_growth::PlaceNew(reader_growth::Depth(i), id));
  }
  reader_growth::Append(tags, reader_test::ShowFrame());
  return reader_growth::File(tags);
}

// One font of n codes; n static texts of its last glyph, placed.
Bytes TextsOfOneLargeFont(size_t n) {
  std::vector<uint16_t> codes(n);
  for (size_t i = 0; i < n; ++i) codes[i] = static_cast<uint16_t>(0x4E00 + i);
  Bytes tags = NamedFont(1, "DejaVu Sans", codes);
  for (size_t i = 0; i < n; ++i) {
    const auto id = static_cast<uint16_t>(2 + i);
    reader_growth::Append(tags, TextOfGlyph(id, 1, static_cast<uint16_t>(n - 1), 8));
    reader_growth::Append(tags, reader_growth::PlaceNew(reader_growth::Depth(i), id));
  }
  reader_growth::Append(tags, reader_test::ShowFrame());
  return reader_growth::File(tags);
}

struct WrittenBackPattern {
  std::string name;
  size_t n;  // chosen so that the build at n takes some tens of milliseconds under the sanitizers
  Bytes (*make)(size_t n);
};

TEST(ReaderGrowth, TextsLaidOutAgainWriteInTimeThatGrowsWithTheFile) {
  zentrix::ui::ScriptedResponder responder;
  const WrittenBackPattern patterns[] = {
      {"texts in the last of many fonts", 600, TextsInTheLastOfManyFonts},
      {"texts of one large font", 600, TextsOfOneLargeFont},
  };
  for (const WrittenBackPattern& pattern : patterns) {
    testing::GrowthCase c;
    c.name = pattern.name;
    c.n = pattern.n;
    c.make = [pattern](size_t n) {
      std::string file;
      for (char ch : pattern.name) file += ch == ' ' ? '_' : ch;
      return reader_test::WriteTestFile(file + "_" + std::to_string(n) + ".swf", pattern.make(n));
    };
    const std::string out = (zentrix::testing::OutputDir() / "written_back.swf").string();
    c.read = [out](const std::string& path) {
      auto movie = std::make_unique<SWFMovieData::CMovie>();
      CBuildContext reading, writing;
      ASSERT_EQ(ReadMovieFile(reading, movie.get(), path.c_str(), nullptr, 0), kReadDone);
      ASSERT_EQ(WriteMovieFile(writing, movie.get(), out.c_str(), nullptr, 0), kWriteDone);
    };
    testing::ExpectLinearGrowth(c);
  }
}

// A build that adds a font for each face its texts name: each font takes the characters of the
// texts of its face.
TEST(ReaderGrowth, FontsABuildAddsTakeTheirTextsInTimeThatGrowsWithTheMovie) {
  testing::GrowthCase c;
  c.name = "fonts added for texts of many faces";
  c.n = 1500;
  c.make = [](size_t n) { return std::to_string(n); };
  c.read = [](const std::string& input) {
    const size_t n = std::stoul(input);
    std::unique_ptr<SWFMovieData::CMovie> movie(swf_test::NewMovie());
    std::vector<std::string> faces;
    for (size_t i = 0; i < n; ++i) {
      faces.push_back("Face " + std::to_string(i));
      swf_test::AddStaticText(movie.get(), faces.back().c_str(), 0, "text");
    }
    CCharacterBuilder builder;
    builder.Prepare(movie.get(), 0);
    for (const std::string& face : faces) {
      const uint32_t number = builder.AddFont(face.c_str(), 0);
      auto* font = static_cast<SWFMovieData::FontRecord*>(movie->properties->SymbolAt(number));
      builder.PrepareFontRecord(font);
      ASSERT_EQ(font->CodeCount(), 3);  // e, t, x
    }
  };
  testing::ExpectLinearGrowth(c);
}

}  // namespace
