// ActionBytesToText with a Pellox library next to the program: the text comes from ReadAS with
// the kind and version given, and is released through FreeAS.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "swf/model/movie.h"
#include "swf/reader/movie_reader.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/reader_fixtures.h"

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

// Clip actions of a placement: a reserved word, the events (v6+), one record and the end mark.
const reader_test::Bytes kClipActions = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// A PlaceObject2 of character 7 at depth 1, with those clip actions when asked.
reader_test::Bytes PlaceObject2Body(bool withActions) {
  reader_test::Bytes body = {static_cast<uint8_t>(withActions ? 0x82 : 0x02), 0x01, 0x00, 0x07, 0x00};
  if (withActions) body.insert(body.end(), kClipActions.begin(), kClipActions.end());
  return body;
}

// The same as a PlaceObject3 that also caches as bitmap: the cache byte comes before the actions.
reader_test::Bytes PlaceObject3Body(bool withActions) {
  reader_test::Bytes body = {
      static_cast<uint8_t>(withActions ? 0x82 : 0x02), 0x04, 0x01, 0x00, 0x07, 0x00, 0x01};
  if (withActions) body.insert(body.end(), kClipActions.begin(), kClipActions.end());
  return body;
}

std::string ClipText(int version) {
  return "kind 2 version " + std::to_string(version) + " length 20 first 00 reserved 0";
}

TEST(PelloxBridge, PlacementsMakeTheirClipActionTextWhenAsked) {
  struct Case {
    const char* name;
    uint32_t code;
    reader_test::Bytes body;
    int withText;
    const char* text;  // null: the clip text of the version
  };
  const Case cases[] = {
      {"PlaceObject2 with text", kTagPlaceObject2, PlaceObject2Body(true), 1, nullptr},
      {"PlaceObject2 without text", kTagPlaceObject2, PlaceObject2Body(true), 0, ""},
      {"PlaceObject2 without actions", kTagPlaceObject2, PlaceObject2Body(false), 1, ""},
      {"PlaceObject3 with text", kTagPlaceObject3, PlaceObject3Body(true), 1, nullptr},
      {"PlaceObject3 without text", kTagPlaceObject3, PlaceObject3Body(true), 0, ""},
      {"PlaceObject3 without actions", kTagPlaceObject3, PlaceObject3Body(false), 1, ""},
  };
  for (const Case& c : cases) {
    reader_test::Bytes record = reader_test::TagRecordBytes(c.code, c.body);
    record.resize(record.size() + 8, 0);
    const TagRecord r{c.code, static_cast<uint32_t>(c.body.size()), record.data(), 2};
    std::unique_ptr<CPlaceObject2Base> tag;
    int read = 0;
    if (c.code == kTagPlaceObject2) {
      auto two = std::make_unique<TagPlaceObject2>(r);
      read = two->ReadPlaceObject2(9, c.withText);
      tag = std::move(two);
    } else {
      auto three = std::make_unique<TagPlaceObject3>(r);
      read = three->ReadPlaceObject3(9, c.withText);
      tag = std::move(three);
    }
    ASSERT_EQ(read, 1) << c.name;
    EXPECT_EQ(tag->GetCharacterId(), 7) << c.name;
    EXPECT_EQ(tag->actionText.GetString(), c.text ? std::string(c.text) : ClipText(9)) << c.name;
  }
}

// A movie read into the model gives each placed element the text of its clip actions; read for a
// pass-through write (keepRaw) it keeps only their bytes.
TEST(PelloxBridge, ReadMoviesGiveElementsTheirClipActionText) {
  for (uint32_t code : {kTagPlaceObject2, kTagPlaceObject3}) {
    const reader_test::Bytes place =
        code == kTagPlaceObject2 ? PlaceObject2Body(true) : PlaceObject3Body(true);
    const std::string path = reader_test::WriteTestFile(
        "clip_actions_" + std::to_string(code) + ".swf",
        reader_test::SwfFileBytes(
            {reader_test::TagRecordBytes(code, place), reader_test::ShowFrame(), reader_test::End()}, false,
            7));
    for (int keepRaw : {0, 1}) {
      SWFMovieData::CMovie movie;
      CBuildContext context;
      ASSERT_EQ(ReadMovieFile(context, &movie, path.c_str(), nullptr, keepRaw), 1);
      ASSERT_EQ(movie.scenes.size(), 1u);
      const SWFMovieData::Element* e = movie.scenes[0]->layers.at(0)->frames.at(0)->elements.at(0);
      EXPECT_EQ(e->clipActions.length, kClipActions.size());
      EXPECT_EQ(e->clipActionText.GetString(), keepRaw ? std::string() : ClipText(7)) << code;
    }
  }
}

}  // namespace
