// ActionBytesToText with a Pellox library next to the program: the text comes from ReadAS with
// the kind and version given, and is released through FreeAS.
#include <gtest/gtest.h>

#include "swf/tags/action_tags.h"
#include "swf/tags/tag_codes.h"

namespace {

TEST(PelloxBridge, TextComesFromTheLibraryNextToTheModule) {
  const uint8_t code[] = {0x07, 0x00};
  EXPECT_EQ(ActionBytesToText(code, 2, kActionList, 7, 0), "kind 0 version 7 length 2 first 07 reserved 0");
  EXPECT_EQ(ActionBytesToText(code, 2, kClipActions, 10, 0),
            "kind 2 version 10 length 2 first 07 reserved 0");
  EXPECT_EQ(ActionBytesToText(code, 0xDEAD, kButtonActions, 7, 0), "");  // ReadAS answers null
}

TEST(PelloxBridge, ReadersFillTheirTextWhenAsked) {
  uint8_t record[] = {0x3F, 0x03, 2, 0, 0, 0, 0x07, 0x00};
  TagDoAction tag(TagRecord{kTagDoAction, 2, record, 6});
  CString text;
  ASSERT_EQ(tag.ReadDoAction(text, 8, 0, 1), 1);
  EXPECT_EQ(text, "kind 0 version 8 length 2 first 07 reserved 0");
  ASSERT_EQ(tag.ReadDoAction(text, 8, 0, 0), 1);
  EXPECT_EQ(text, "");
}

}  // namespace
