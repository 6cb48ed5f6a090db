// The system font list over fontconfig and FreeType, with the fonts the build machine installs
// (fonts-dejavu-core, fonts-liberation).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "swf/fonts/font_face_info.h"
#include "swf/fonts/system_font_list.h"

namespace {

// Compares only the file-name part of each path, so the test does not depend on where the fonts
// are installed. Returns a pointer into family.files, or null if no file matches.
const FontFileEntry* FileNamed(const FontFamilyEntry& family, const std::string& fileName) {
  for (const FontFileEntry& file : family.files) {
    if (std::filesystem::path(file.path).filename() == fileName) return &file;
  }
  return nullptr;
}

TEST(FontList, FindsInstalledFamiliesWithTheirStyledFiles) {
  CSystemFontList* list = CSystemFontList::GetInstance();
  // GetInstance must return the same list on every call.
  ASSERT_EQ(list, CSystemFontList::GetInstance());

  struct Case {
    const char* family;
    const char* file;
    uint8_t style;
  };
  // In these cases, style 0 is the regular file, 1 bold, 2 oblique or italic, and 3 both.
  const Case cases[] = {
      {"DejaVu Sans", "DejaVuSans.ttf", 0},
      {"DejaVu Sans", "DejaVuSans-Bold.ttf", 1},
      {"DejaVu Sans", "DejaVuSans-Oblique.ttf", 2},
      {"DejaVu Sans", "DejaVuSans-BoldOblique.ttf", 3},
      {"DejaVu Sans Condensed", "DejaVuSansCondensed-Bold.ttf", 1},
      {"DejaVu Serif", "DejaVuSerif-Italic.ttf", 2},
      {"Liberation Sans", "LiberationSans-Regular.ttf", 0},
      {"Liberation Sans", "LiberationSans-BoldItalic.ttf", 3},
      {"Liberation Serif", "LiberationSerif-Bold.ttf", 1},
      {"Liberation Mono", "LiberationMono-Italic.ttf", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " / " + c.file);
    FontFamilyEntry* family = list->FindExactFamily(c.family);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->name, c.family);
    const FontFileEntry* file = FileNamed(*family, c.file);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->style, c.style);
    // faceIndex is read with load(); every listed file is face 0 of its file.
    EXPECT_EQ(file->faceIndex.load(), 0);
    // GetFileStyle, looked up by full path, must agree with the style stored in the family entry.
    EXPECT_EQ(list->GetFileStyle(file->path), c.style);
    EXPECT_EQ(family->languageCode, 1);
  }
  // The condensed and light cuts are families of their own, as Windows names them.
  EXPECT_EQ(FileNamed(*list->FindExactFamily("DejaVu Sans"), "DejaVuSansCondensed.ttf"), nullptr);
  // Four files: regular, bold, oblique and bold oblique. Every condensed file is listed under
  // "DejaVu Sans Condensed" instead.
  EXPECT_EQ(list->FindExactFamily("DejaVu Sans")->files.size(), 4u);
  // An unknown path gives 0xFF rather than any style.
  EXPECT_EQ(list->GetFileStyle("/no/such/font.ttf"), 0xFF);
  EXPECT_GT(list->CountFamilies(), 8);
}

TEST(FontList, FamilyMetricsComeFromTheWindowsAscentAndDescent) {
  // DejaVu Sans: usWinAscent 1901, usWinDescent 483, 2048 units per em.
  const FontFamilyEntry* dejavu = CSystemFontList::GetInstance()->FindExactFamily("DejaVu Sans");
  ASSERT_NE(dejavu, nullptr);
  EXPECT_EQ(dejavu->ascent, 1901);
  EXPECT_EQ(dejavu->descent, 483);
  // internalLeading is ascent + descent minus units per em: 1901 + 483 - 2048 = 336.
  EXPECT_EQ(dejavu->internalLeading, 1901 + 483 - 2048);
  const FontFamilyEntry* liberation = CSystemFontList::GetInstance()->FindExactFamily("Liberation Sans");
  ASSERT_NE(liberation, nullptr);
  // Liberation's values are not pinned, only checked to have been read.
  EXPECT_GT(liberation->ascent, 0);
  EXPECT_GT(liberation->descent, 0);
}

TEST(FontList, DefaultFontIsTheInstalledSansSerif) {
  CSystemFontList* list = CSystemFontList::GetInstance();
  // DefaultFont returns a name that FindExactFamily finds, so callers can pass it straight back
  // in.
  EXPECT_EQ(list->DefaultFont(), "DejaVu Sans");
  EXPECT_NE(list->FindExactFamily(list->DefaultFont()), nullptr);
}

TEST(FontList, WindowsFaceNamesResolveThroughFontconfigAliases) {
  CSystemFontList* list = CSystemFontList::GetInstance();
  struct Case {
    const char* asked;
    const char* found;
  };
  const Case cases[] = {
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Verdana", "DejaVu Sans"},
      {"Tahoma", "DejaVu Sans"},
      {"No Such Face Anywhere", "DejaVu Sans"},  // fontconfig's default, as any program here gets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // FindFamily goes through fontconfig's substitution and FindExactFamily does not. Each asked
    // name is missing as an exact family yet resolves to an installed one.
    const FontFamilyEntry* family = list->FindFamily(c.asked);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->name, c.found);
    EXPECT_EQ(list->FindExactFamily(c.asked), nullptr);
    // GetLanguageCode accepts the asked name as well and gives 1 for each. The empty name below
    // resolves to nothing and gives 0.
    EXPECT_EQ(list->GetLanguageCode(c.asked), 1);
  }
  EXPECT_EQ(list->FindFamily(""), nullptr);
  EXPECT_EQ(list->GetLanguageCode(""), 0);
}

TEST(FontList, LanguageCodeFromCodePageBits) {
  struct Case {
    bool has;
    uint32_t bits;
    uint8_t code;
  };
  // With has false the bits are not consulted, so the first case is Latin. A CJK bit outranks
  // Latin 1 when both are set. Cyrillic alone and the symbol bit both give 0.
  const Case cases[] = {
      {false, 0, 1},                      // no code-page information: Latin
      {true, 1u << 0, 1},                 // Latin 1
      {true, (1u << 0) | (1u << 17), 2},  // Japanese with Latin 1: Japanese
      {true, 1u << 19, 3},                // Korean Wansung
      {true, 1u << 21, 3},                // Korean Johab
      {true, (1u << 0) | (1u << 18), 4},  // Simplified Chinese (GB2312)
      {true, 1u << 20, 5},                // Traditional Chinese (Big5)
      {true, 1u << 31, 0},                // symbol set
      {true, 1u << 2, 0},                 // Cyrillic only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageCodeFromCodePages(c.has, c.bits), c.code) << std::hex << c.bits;
  }
}

TEST(FontList, FilesOfOneFamilyKeepTheirOrderAndTheRegularFaceSetsTheMetrics) {
  // The EmptyTag list is separate from GetInstance and starts without the installed fonts, as the
  // family count of 2 below shows.
  CSystemFontList list{CSystemFontList::EmptyTag{}};
  list.AddFontFile("Fixture", "/fonts/fixture-bold.ttf", 0, 1, 900, 300, 176, 4);
  // While only the bold file is listed, its ascent serves the family.
  EXPECT_EQ(list.FindExactFamily("Fixture")->ascent, 900);
  list.AddFontFile("Fixture", "/fonts/fixture.ttf", -1, 0, 800, 200, 0, 1);
  list.AddFontFile("Fixture", "/fonts/fixture-other.ttf", 2, 0, 700, 100, 0, 3);
  // A second family may list a path that Fixture already uses.
  list.AddFontFile("Other", "/fonts/fixture.ttf", 1, 2, 10, 5, 0, 0);

  ASSERT_EQ(list.CountFamilies(), 2);
  const FontFamilyEntry* fixture = list.FindExactFamily("Fixture");
  ASSERT_EQ(fixture->files.size(), 3u);
  EXPECT_EQ(fixture->files[0].path, "/fonts/fixture-bold.ttf");
  // Face indexes are stored as passed, -1 included.
  EXPECT_EQ(fixture->files[1].faceIndex.load(), -1);
  EXPECT_EQ(fixture->files[2].faceIndex.load(), 2);
  // The first regular face wins over the bold one that came first, and keeps its place.
  EXPECT_EQ(fixture->ascent, 800);
  EXPECT_EQ(fixture->descent, 200);
  // languageCode, like ascent and descent, comes from the regular file's entry.
  EXPECT_EQ(fixture->languageCode, 1);
  EXPECT_EQ(list.GetFileStyle("/fonts/fixture.ttf"), 0);  // the first entry with that path
  EXPECT_EQ(list.FindExactFamily("fixture"), nullptr);    // case-sensitive
}

}  // namespace
