// Texts through the movie writer: fonts defined once before the texts that use them, with the
// characters the texts need, and a face that cannot be embedded failing the build.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/mfc/exceptions.h"
#include "platform/testing/test_output.h"
#include "swf/fonts/system_font_list.h"
#include "swf/tests/caller_fonts.h"
#include "swf/tests/library_export.h"
#include "swf/tests/movie_fixtures.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_writer.h"

namespace {

using namespace swf_test;

uint32_t AddEditText(CMovie* movie, const char* face, const char* variable) {
  auto* field = new CTextField();
  field->textKind = 1;
  field->xmax = 4000;
  field->ymax = 600;
  field->fontFace = face;
  field->variableName.text = variable;
  field->embedRanges.push_back("Numerals");
  field->embedCharacters = "ok";
  return movie->properties->AddSymbol(field);
}

SwfFile WriteAndRead(CMovie* movie, const std::string& name) {
  CBuildContext context;
  const auto path = zentrix::testing::OutputDir() / name;
  EXPECT_EQ(WriteMovieFile(context, movie, path.c_str(), nullptr, 0), 1);
  return ReadSwf(path);
}

std::vector<const Tag*> TagsOf(const SwfFile& swf, uint32_t code) {
  std::vector<const Tag*> found;
  for (const Tag& t : swf.tags)
    if (t.code == code) found.push_back(&t);
  return found;
}

TEST(TextWriter, FontsAreDefinedOnceBeforeTheirTexts) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t a = AddStaticText(movie.get(), "DejaVu Sans", 0, "bad");
  const uint32_t b = AddStaticText(movie.get(), "DejaVu Sans", 0, "cab");
  const uint32_t c = AddEditText(movie.get(), "Arial", "v");
  Frame* frame = AddFrame(AddLayer(AddScene(movie.get()), 1), 1);
  Place(frame, a);
  Place(frame, b, 0, 1000);
  Place(frame, c, 0, 2000);
  const SwfFile swf = WriteAndRead(movie.get(), "texts.swf");

  const std::vector<uint32_t> codes = swf.Codes();
  const auto first = [&](uint32_t code) {
    return std::find(codes.begin(), codes.end(), code) - codes.begin();
  };
  const auto fonts = TagsOf(swf, 48);
  ASSERT_EQ(fonts.size(), 2u);  // DejaVu Sans once for both static texts, Arial for the edit text
  ASSERT_EQ(TagsOf(swf, 33).size(), 2u);
  ASSERT_EQ(TagsOf(swf, 37).size(), 1u);
  EXPECT_LT(first(48), first(33));

  // The static font: "abcd" in order, 8-bit codes, no layout.
  const Tag& dejavu = *fonts[0];
  const uint8_t nameLength = dejavu.body[4];
  EXPECT_EQ(std::string(dejavu.body.begin() + 5, dejavu.body.begin() + 5 + nameLength), "DejaVu Sans");
  EXPECT_EQ(dejavu.body[2] & 0x80, 0);
  EXPECT_EQ(dejavu.U16(5 + nameLength), 4);
  EXPECT_EQ(std::string(dejavu.body.end() - 4, dejavu.body.end()), "abcd");

  // The edit text's font: layout, the numerals and "ok", under the name asked for.
  const Tag& arial = *fonts[1];
  EXPECT_EQ(arial.body[2] & 0x80, 0x80);
  EXPECT_EQ(std::string(arial.body.begin() + 5, arial.body.begin() + 10), "Arial");
  EXPECT_EQ(arial.U16(10), 12);
  const Tag& edit = *TagsOf(swf, 37)[0];
  const uint16_t arialId = arial.U16(0);
  // HasFont with the Arial font's id, UseOutlines: the flags follow the id and the RECT.
  const std::size_t flags = 2 + (5 + 4 * (edit.body[2] >> 3) + 7) / 8;
  EXPECT_EQ(edit.body[flags] & 0x01, 0x01);      // HasFont
  EXPECT_EQ(edit.body[flags + 1] & 0x01, 0x01);  // UseOutlines
  EXPECT_EQ(edit.U16(flags + 2), arialId);
}

TEST(TextWriter, EditTextWithoutAFaceEmbedsNothing) {
  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t c = AddEditText(movie.get(), "", "v");
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), c);
  const SwfFile swf = WriteAndRead(movie.get(), "device.swf");
  EXPECT_TRUE(TagsOf(swf, 48).empty());
  ASSERT_EQ(TagsOf(swf, 37).size(), 1u);
  const Tag& edit = *TagsOf(swf, 37)[0];
  EXPECT_EQ(edit.body[2 + (5 + 4 * (edit.body[2] >> 3) + 7) / 8] & 0x01, 0);  // no HasFont
}

TEST(TextWriter, FaceThatCannotBeEmbeddedFailsTheBuild) {
  const std::string junk = (zentrix::testing::OutputDir() / "broken.ttf").string();
  zentrix::testing::WriteFile(junk, {'n', 'o', 'p', 'e'});
  CSystemFontList::GetInstance()->AddFontFile("Unusable Fixture Face", junk, 0, 0, 800, 200, 0, 1);

  std::unique_ptr<CMovie> movie(NewMovie());
  const uint32_t a = AddStaticText(movie.get(), "Unusable Fixture Face", 0, "x");
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1), a);
  const auto path = zentrix::testing::OutputDir() / "unusable.swf";
  CBuildContext context;
  try {
    WriteMovieFile(context, movie.get(), path.c_str(), nullptr, 0);
    ADD_FAILURE() << "the build reported success";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    EXPECT_EQ(e->m_strFileName, CString("Unusable Fixture Face"));
    e->Delete();
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

#ifdef RAVLIN_SO_PATH
// The same through the shared library, with the caller's own font list handed in through the work
// context: the exception reaches the caller of BuildSWF.
TEST(TextWriter, BuildSWFHandsAnUnusableFaceToItsCaller) {
  const std::string junk = (zentrix::testing::OutputDir() / "broken.ttf").string();
  zentrix::testing::WriteFile(junk, {'n', 'o', 'p', 'e'});
  // The library may use the list for as long as it is loaded.
  CSystemFontList& callerFonts = CallerFontList();
  if (!callerFonts.FindExactFamily("Caller Fixture Face"))
    callerFonts.AddFontFile("Caller Fixture Face", junk, 0, 0, 800, 200, 0, 1);
  CWorkContext work(nullptr, nullptr, 0, 100, 1);
  work.m_pSystemFontList = &callerFonts;

  void* library = dlopen(RAVLIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using BuildSWFFn = int (*)(CMovie*, const char*, CWorkContext*, int);
  const auto build = swf_test::Lookup<BuildSWFFn>(library, "BuildSWF");
  ASSERT_NE(build, nullptr);

  std::unique_ptr<CMovie> movie(NewMovie());
  Place(AddFrame(AddLayer(AddScene(movie.get()), 1), 1),
        AddStaticText(movie.get(), "Caller Fixture Face", 0, "x"));
  const auto path = zentrix::testing::OutputDir() / "unusable.swf";
  bool thrown = false;
  try {
    build(movie.get(), path.c_str(), &work, 0);
  } catch (CFileException* e) {
    thrown = true;
    EXPECT_EQ(e->m_strFileName, CString("Caller Fixture Face"));
    e->Delete();
  }
  EXPECT_TRUE(thrown) << "BuildSWF reported success";
  EXPECT_FALSE(std::filesystem::exists(path));
}
#endif

}  // namespace
