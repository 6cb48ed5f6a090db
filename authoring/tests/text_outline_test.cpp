// Text characters outlined through the installed fonts, and the layout of a text.
#include <gtest/gtest.h>

#include <chrono>

#include "authoring/text.h"
#include "shapes/draw/draw_record.h"
#include "swf/fonts/font_face.h"

namespace {

TEST(TextOutline, CharactersGetOutlinesMetricsAndAdvances) {
  CDText text;
  text.SetText("Ok", "Liberation Sans", 24);
  ASSERT_EQ(text.CountCharacters(), 2);
  const CCharacter* o = text.characters;
  EXPECT_EQ(o->character[0], 'O');
  EXPECT_EQ(o->GetFontName(), "Liberation Sans");
  ASSERT_FALSE(o->cubicPoints.empty());
  EXPECT_EQ(o->cubicFlags.front(), kOutlineStart);
  EXPECT_EQ(o->cubicFlags.back() & 1, 1);
  EXPECT_EQ(o->quadraticFlags.back() & 1, 1);
  EXPECT_GT(o->cubicPoints.size(), o->quadraticPoints.size());  // curves raised to cubics
  EXPECT_NEAR(o->ascent + o->descent, 24.0, 0.1);
  EXPECT_GT(o->advance, 10);
  EXPECT_LT(o->advance, 24);
  EXPECT_EQ(o->lineHeight, static_cast<int32_t>(o->ascent + o->descent + o->lineGap));
  // The outline lies in the em box below the character's origin.
  for (const CFPoint& p : o->quadraticPoints) {
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 26);
  }

  text.Layout(10, 5, 0, 40);
  EXPECT_EQ(text.characters->x, 10);
  EXPECT_EQ(text.characters->next->x, 10 + o->advance);
  EXPECT_EQ(text.left, 10);
  EXPECT_EQ(text.right, 10 + o->advance + o->next->advance);
  EXPECT_EQ(text.bottom, 45);  // the minimum height wins

  text.Layout(0, 0, o->advance + 2, 0);  // the second character wraps
  EXPECT_EQ(text.characters->next->x, 0);
  EXPECT_EQ(text.characters->next->y, o->lineHeight);

  CDDrawRecord* records = nullptr;
  text.BuildDrawRecords(&records);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records->definitionId, 1);
  EXPECT_EQ(records->closed, 1);
  DeleteDrawRecordList(records);
}

TEST(TextOutline, AFontThatCannotBeOpenedLeavesTheCharacterAsItWas) {
  // Unknown names resolve to a substitute through the font list; a character without a font name
  // has none.
  CCharacter ch("", 12);
  ch.SetCharacter("A");
  ch.advance = 7;
  ch.cubicPoints = {CFPoint(1, 1)};
  EXPECT_FALSE(ch.BuildOutline());
  EXPECT_EQ(ch.advance, 7);
  EXPECT_EQ(ch.cubicPoints.size(), 1u);
}

bool SamePoints(const std::vector<CFPoint>& a, const std::vector<CFPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

TEST(TextOutline, ASharedFaceGivesTheSameOutlinesAndIsOpenedOncePerFont) {
  FontFace face;
  CString remembered;
  CCharacter own("Liberation Sans", 24);
  own.SetCharacter("g");
  ASSERT_TRUE(own.BuildOutline());
  CCharacter shared("Liberation Sans", 24);
  shared.SetCharacter("g");
  ASSERT_TRUE(shared.BuildOutlineShared(face, remembered));
  EXPECT_EQ(remembered, "Liberation Sans");
  EXPECT_TRUE(SamePoints(shared.cubicPoints, own.cubicPoints));
  EXPECT_EQ(shared.quadraticFlags, own.quadraticFlags);
  int32_t advance = 0, lineHeight = 0;
  shared.GetSize(advance, lineHeight);
  EXPECT_EQ(advance, own.advance);
  EXPECT_EQ(lineHeight, own.lineHeight);

  // Another character of the font reuses the face; another font opens it anew.
  const FT_Face opened = face.Face();
  CCharacter next("Liberation Sans", 24);
  next.SetCharacter("h");
  ASSERT_TRUE(next.BuildOutlineShared(face, remembered));
  EXPECT_EQ(face.Face(), opened);
  CCharacter serif("Liberation Serif", 24);
  serif.SetCharacter("g");
  ASSERT_TRUE(serif.BuildOutlineShared(face, remembered));
  EXPECT_EQ(remembered, "Liberation Serif");
  EXPECT_FALSE(SamePoints(serif.cubicPoints, own.cubicPoints));

  // A font that cannot be opened: eleven tries 20 ms apart, then false; nothing is remembered.
  CCharacter none("", 12);
  none.SetCharacter("A");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(none.BuildOutlineShared(face, remembered));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(remembered, "Liberation Serif");
  EXPECT_TRUE(none.cubicPoints.empty());
}

TEST(TextOutline, CharactersOfSeveralBytes) {
  CCharacter ch;
  ch.SetCharacter("\xC3\xA9t\xC3\xA9");  // "été": the first character is two bytes
  EXPECT_EQ(ch.character[0], '\xC3');
  EXPECT_EQ(ch.character[1], '\xA9');
  EXPECT_EQ(ch.character[2], 0);
  ch.SetCharacter("\xF0\x9F\x98\x80");  // beyond three bytes
  EXPECT_EQ(ch.character[0], '\xEF');
  CDText text;
  text.SetText("\xC3\xA9t\xC3\xA9", "Liberation Sans", 12);
  EXPECT_EQ(text.CountCharacters(), 3);
  EXPECT_FALSE(text.characters->cubicPoints.empty());
}

}  // namespace
