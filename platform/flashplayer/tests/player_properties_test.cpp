/*
 * Checks how background colour text, scale codes and align codes turn into player options.
 */
#include "platform/flashplayer/player_properties.h"

#include <gtest/gtest.h>

namespace zentrix::flashplayer {
namespace {

TEST(PlayerProperties, BGColorTexts) {
  struct Case {
    const char* text;
    int colour;
    const char* formatted;
  };
  // Up to six hex digits of either case parse, with surrounding spaces trimmed. A prefix, a sign,
  // a seventh digit or a non-hex letter gives -1, which formats as empty.
  const Case cases[] = {
      {"FFFFFF", 0xFFFFFF, "FFFFFF"},
      {"ff8000", 0xFF8000, "FF8000"},
      {"  12ab ", 0x0012AB, "0012AB"},
      {"0", 0x000000, "000000"},
      {"", -1, ""},
      {"0xFFFFFF", -1, ""},
      {"#FFFFFF", -1, ""},
      {"-1", -1, ""},
      {"+12", -1, ""},
      {"1234567", -1, ""},
      {"FFG000", -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBGColor(c.text), c.colour) << c.text;
    EXPECT_EQ(FormatBGColor(ParseBGColor(c.text)), c.formatted) << c.text;
  }
  EXPECT_EQ(FormatBGColor(-5), "");
}

TEST(PlayerProperties, ScaleAndAlignOptions) {
  EXPECT_EQ(ScaleOption(0), "showAll");
  EXPECT_EQ(ScaleOption(1), "noBorder");
  EXPECT_EQ(ScaleOption(2), "exactFit");
  EXPECT_EQ(ScaleOption(3), "noScale");
  EXPECT_EQ(ScaleOption(4), "showAll");
  EXPECT_EQ(ScaleOption(-1), "showAll");

  // Align codes are bit flags (1 left, 2 right, 4 top, 8 bottom), written vertical letter first.
  // 15 gives TL, so left beats right and top beats bottom.
  EXPECT_EQ(AlignOption(0), "");
  EXPECT_EQ(AlignOption(5), "TL");  // left + top: the preview pins the movie to the top-left
  EXPECT_EQ(AlignOption(1), "L");
  EXPECT_EQ(AlignOption(2), "R");
  EXPECT_EQ(AlignOption(4), "T");
  EXPECT_EQ(AlignOption(8), "B");
  EXPECT_EQ(AlignOption(10), "BR");
  EXPECT_EQ(AlignOption(15), "TL");
}

}  // namespace
}  // namespace zentrix::flashplayer
