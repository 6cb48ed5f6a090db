// Golden bytes of the tag records the writer produces, and their readers over the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "swf/model/movie.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/morph_shape_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/video_tags.h"
#include "swf/tests/tag_test_util.h"

namespace {

using swf_test::Bits;
using swf_test::Bytes;
using swf_test::Cat;
using swf_test::TakeRecord;

// Wraps record bytes (header included) as a tag of class T for reading.
template <typename T>
T Wrap(Bytes& record, uint32_t headerSize) {
  // The first two bytes are the little-endian short header, whose upper ten bits hold the code in
  // the long form too. For example, 0x43, 0x02 is 0x0243, and 0x0243 >> 6 = 9.
  uint32_t code = (record[0] | (record[1] << 8)) >> 6;
  // The body length is the buffer size minus headerSize, not the length in the header bits, so
  // callers must pass 2 or 6 to match the bytes.
  return T(TagRecord{code, static_cast<uint32_t>(record.size() - headerSize), record.data(), headerSize});
}

// A header is code * 64 + length as two little-endian bytes while length is at most 62: code 9
// with length 3 gives 579 = 0x0243. Length 63 or more puts 0x3F in the low six bits and a
// four-byte length after it: code 39 gives 39 * 64 + 63 = 0x09FF, then 0x12345 as 45 23 01 00.
TEST(TagHeader, ShortAndLongFormsTable) {
  struct Case {
    uint32_t code;
    uint32_t length;
    Bytes header;
  } cases[] = {
      {0, 0, {0x00, 0x00}},
      {1, 0, {0x40, 0x00}},
      {9, 3, {0x43, 0x02}},
      {32, 62, {0x3E, 0x08}},
      {32, 63, {0x3F, 0x08, 63, 0, 0, 0}},
      {39, 0x12345, {0xFF, 0x09, 0x45, 0x23, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    TagBase tag;
    // Writing the header allocates the record; TakeRecord below frees it on each pass.
    tag.WriteTagHeader(c.code, c.length);
    EXPECT_EQ(tag.GetHeaderSize(), c.header.size());
    EXPECT_EQ(Bytes(tag.GetRecord(), tag.GetRecord() + tag.GetHeaderSize()), c.header)
        << c.code << "/" << c.length;
    // The body begins right after whichever header form was written.
    EXPECT_EQ(tag.GetTagData(), tag.GetRecord() + c.header.size());
    TakeRecord(tag);
  }
}

// Even with no action bytes the writer uses the six-byte form: DoAction, code 12, gives 12 * 64 +
// 63 = 0x033F and a zero length.
TEST(TagHeader, ActionTagsForceTheLongForm) {
  TagDoAction empty;
  empty.WriteDoAction(DataBlock{});
  EXPECT_EQ(TakeRecord(empty), (Bytes{0x3F, 0x03, 0, 0, 0, 0}));

  uint8_t code[] = {0x07, 0x00};  // Stop, End
  TagDoInitAction init;
  init.spriteId = 3;
  init.WriteDoInitAction(DataBlock{code, 2});
  // Code 59 gives 0x0EFF. The four-byte body is sprite id 3 as two little-endian bytes, then the
  // two action bytes.
  EXPECT_EQ(TakeRecord(init), (Bytes{0xFF, 0x0E, 4, 0, 0, 0, 3, 0, 0x07, 0x00}));
}

TEST(TagNames, ClassNamesAndKinds) {
  EXPECT_STREQ(TagNameOfCode(kTagDefineShape3), "DefineShape3");
  EXPECT_STREQ(TagNameOfCode(kTagDefBitsLossLess2), "DefBitsLossLess2");
  // Code 3 is outside the tag list, so it gets the same Unknown name as a plain TagBase.
  EXPECT_STREQ(TagNameOfCode(3), "Unknown");
  TagPlaceObject2 place;
  TagShowFrame show;
  TagDefineShape3 shape;
  TagBase plain;
  EXPECT_STREQ(place.GetName(), "PlaceObject2");
  EXPECT_TRUE(place.IsControlTag() && place.IsDisplayListTag() && place.IsPlaceObjectTag() &&
              place.IsPlaceObject2());
  EXPECT_FALSE(place.IsPlaceObject3() || place.IsRemoveObjectTag() || place.IsDefinitionTag());
  EXPECT_TRUE(show.IsDisplayListTag());
  EXPECT_TRUE(shape.IsDefinitionTag() && shape.IsDefineShape3() && !shape.IsDefineShape());
  EXPECT_FALSE(shape.IsControlTag());
  EXPECT_STREQ(plain.GetName(), "Unknown");
}

// Each short header below is code * 64 + body length. FrameLabel is 43 * 64 + 6 = 0x0AC6 for
// "hello" and its NUL. ExportAssets with two entries is 56 * 64 + 11 = 0x0E0B: the count, then an
// id and a NUL-ended name per entry. DefineSprite is 39 * 64 + 8 = 0x09C8: the id, then the frame
// block copied as is.
TEST(ControlTags, GoldenRecordsTable) {
  struct Case {
    const char* name;
    Bytes record;
    Bytes expected;
  };
  TagEnd end;
  end.WriteEnd();
  TagShowFrame show;
  show.WriteShowFrame();
  TagBackGroundColor bg;
  bg.red = 0x11;
  bg.green = 0x22;
  bg.blue = 0x33;
  bg.WriteBackgroundColor();
  TagFrameLabel label;
  label.FormatAsString("hello");
  label.WriteFrameLabel();
  TagRemoveObject2 remove;
  remove.depth = 0x0102;
  remove.WriteRemoveObject2();
  TagExportAssets none;
  none.WriteExportAssets();
  TagExportAssets two;
  two.AddExportAsset(1, "a");
  two.AddExportAsset(0x0203, "Bc");
  two.WriteExportAssets();
  TagDefineSprite sprite;
  sprite.SetCharacterId(7);
  // Frame count 1, a ShowFrame header 0x40 0x00, then an End header 0x00 0x00.
  const uint8_t block[] = {0x01, 0x00, 0x40, 0x00, 0x00, 0x00};  // 1 frame: ShowFrame, End
  sprite.WriteDefinition(block, sizeof block);

  // Each TakeRecord copies a record and frees its buffer while the table is built, so the
  // comparisons run over owned copies.
  Case cases[] = {
      {"End", TakeRecord(end), {0x00, 0x00}},
      {"ShowFrame", TakeRecord(show), {0x40, 0x00}},
      {"SetBackgroundColor", TakeRecord(bg), {0x43, 0x02, 0x11, 0x22, 0x33}},
      {"FrameLabel", TakeRecord(label), {0xC6, 0x0A, 'h', 'e', 'l', 'l', 'o', 0}},
      {"RemoveObject2", TakeRecord(remove), {0x02, 0x07, 0x02, 0x01}},
      {"ExportAssets empty", TakeRecord(none), {0x02, 0x0E, 0x00, 0x00}},
      {"ExportAssets", TakeRecord(two), {0x0B, 0x0E, 2, 0, 1, 0, 'a', 0, 3, 2, 'B', 'c', 0}},
      {"DefineSprite", TakeRecord(sprite), {0xC8, 0x09, 7, 0, 1, 0, 0x40, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.record, c.expected) << c.name;
}

TEST(ControlTags, ReadersOverTheirRecords) {
  Bytes bg = {0x43, 0x02, 0x11, 0x22, 0x33};
  auto color = Wrap<TagBackGroundColor>(bg, 2);
  // ParseBody gives 1 on success and 0 on failure.
  EXPECT_EQ(color.ParseBody(), 1);
  EXPECT_EQ(color.blue, 0x33);

  Bytes exports = {0x0B, 0x0E, 2, 0, 1, 0, 'a', 0, 3, 2, 'B', 'c', 0};
  auto assets = Wrap<TagExportAssets>(exports, 2);
  EXPECT_EQ(assets.ParseBody(), 1);
  ASSERT_EQ(assets.entries.size(), 2u);
  EXPECT_EQ(assets.entries[1].characterId, 0x0203);
  EXPECT_EQ(assets.entries[1].name, "Bc");

  // A name that is not terminated inside the record is an error, not a read past it.
  Bytes cut = {0x06, 0x0E, 1, 0, 1, 0, 'a', 'b', 'X', 0};  // body length 6: the NUL is outside
  // The record claims six body bytes: count 1, id 1, then 'a' and 'b'. The reader finds no NUL
  // inside them and must stop at the record's end.
  TagExportAssets broken(TagRecord{kTagExportAssets, 6, cut.data(), 2});
  EXPECT_EQ(broken.ParseBody(), 0);
  // A failed read leaves no partial entry behind.
  EXPECT_TRUE(broken.entries.empty());
}

TEST(ControlTags, SceneLabelsAndSymbolClassRoundTrip) {
  TagBase scenes;
  WriteSceneLabels(scenes, {{0, "Scene 1"}, {10, "Two"}}, {{3, "go"}});
  Bytes record = TakeRecord(scenes);
  // Code 86 with a 20-byte body gives 86 * 64 + 20 = 0x1594. The body is the scene count 2, then
  // each scene's frame and NUL-ended name, then the label count 1 with its frame 3 and name. Each
  // count and frame here fits in one byte.
  EXPECT_EQ(record, Cat({{0x94, 0x15, 2, 0},
                         {'S', 'c', 'e', 'n', 'e', ' ', '1', 0},
                         {10, 'T', 'w', 'o', 0},
                         {1, 3, 'g', 'o', 0}}));
  std::vector<SceneLabel> s, l;
  // The reader takes a TagBase over the written bytes with header size 2 and fills both lists.
  EXPECT_EQ(ReadSceneLabels(
                TagBase(TagRecord{86, static_cast<uint32_t>(record.size() - 2), record.data(), 2}), s, l),
            1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].frame, 10u);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].name, "go");

  TagBase symbols;
  WriteSymbolClass(symbols, {{0, "Main"}});
  Bytes sc = TakeRecord(symbols);
  // Code 76 with a 9-byte body gives 0x1309. The body is the count 1 and the id 0 as two bytes
  // each, then "Main" with its NUL.
  EXPECT_EQ(sc, (Bytes{0x09, 0x13, 1, 0, 0, 0, 'M', 'a', 'i', 'n', 0}));
}

// Flag bits seen below: 0x01 move, 0x02 character, 0x04 matrix, 0x08 colour transform, 0x10 ratio,
// 0x20 name, 0x40 clip depth. The fields follow the flags and the two-byte depth in that same
// order, which the third case checks.
TEST(PlaceObject2, GoldenRecordsTable) {
  SWFMovieData::Matrix moveTo;
  moveTo.translateX = 100;
  moveTo.translateY = 200;
  struct Case {
    const char* name;
    std::function<void(TagPlaceObject2&)> fill;
    Bytes body;
  } cases[] = {
      {"move with matrix",
       [&](TagPlaceObject2& t) {
         t.SetDepth(5);
         t.move = 1;
         // Flags 0x05 and depth 5. The matrix bits are no scale, no rotate and a 9-bit field size
         // (01001), then 100 and 200 as 9-bit values.
         t.SetMatrixField(moveTo);
       },
       Cat({{0x05, 0x05, 0x00}, Bits("0 0 01001 001100100 011001000")})},
      {"new character", [](TagPlaceObject2& t) { t.SetCharacterField(3); }, {0x02, 0x01, 0x00, 0x03, 0x00}},
      {"name after ratio, clip depth after name",
       [](TagPlaceObject2& t) {
         t.SetDepth(2);
         t.hasRatio = 1;
         t.ratio = 14;
         t.hasName = 1;
         t.name = "mc";
         t.hasClipDepth = 1;
         t.clipDepth = 9;
       },
       {0x70, 0x02, 0x00, 14, 0, 'm', 'c', 0, 9, 0}},
      {"identity colour transform",
       [](TagPlaceObject2& t) {
         t.move = 1;
         // An identity transform is written as the single byte 0x00: no add terms, no multiply
         // terms and a zero field size.
         t.SetColorTransformField(SWFMovieData::ColorTransform());
       },
       {0x09, 0x01, 0x00, 0x00}},
  };
  // With no SetDepth call the written depth is 1, as the second and fourth cases show.
  for (auto& c : cases) {
    TagPlaceObject2 tag;
    tag.Reset();
    c.fill(tag);
    ASSERT_EQ(tag.WritePlaceObject2(), 1) << c.name;
    Bytes record = TakeRecord(tag);
    // Code 26 with each of these bodies, all under 63 bytes, fits the short header: 26 * 64 + 5 =
    // 0x0685 for the second case.
    Bytes header = {static_cast<uint8_t>((26 * 64 + c.body.size()) & 0xFF),
                    static_cast<uint8_t>((26 * 64 + c.body.size()) >> 8)};
    EXPECT_EQ(record, Cat({header, c.body})) << c.name;
  }
}

TEST(PlaceObject2, ClipActionsFollowAndReadBack) {
  uint8_t actions[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  TagPlaceObject2 tag;
  tag.Reset();
  tag.SetCharacterField(4);
  tag.hasName = 1;
  tag.name = "clip";
  tag.hasClipActions = 1;
  tag.clipActions = DataBlock{actions, sizeof actions};
  ASSERT_EQ(tag.WritePlaceObject2(), 1);
  Bytes record = TakeRecord(tag);
  // Header 2, flags 1, depth 2, character 2 and "clip" with its NUL 5, then the six action bytes
  // appended unchanged at the end.
  ASSERT_EQ(record.size(), 2u + 1 + 2 + 2 + 5 + sizeof actions);
  // 0xA2 is clip actions 0x80, name 0x20 and character 0x02.
  EXPECT_EQ(record[2], 0xA2);
  EXPECT_EQ(0, std::memcmp(record.data() + record.size() - sizeof actions, actions, sizeof actions));

  auto back = Wrap<TagPlaceObject2>(record, 2);
  EXPECT_EQ(back.ReadPlaceObject2(), 1);
  // The depth was never set, so it reads back as the default 1.
  EXPECT_EQ(back.GetDepth(), 1);
  EXPECT_EQ(back.GetCharacterId(), 4);
  EXPECT_EQ(back.name, "clip");
  ASSERT_EQ(back.clipActions.length, sizeof actions);
  // The reader points into the record instead of copying the actions.
  EXPECT_EQ(back.clipActions.data, record.data() + record.size() - sizeof actions);
}

TEST(PlaceObject2, TruncatedBodiesFailWithoutReadingPast) {
  TagPlaceObject2 tag;
  tag.Reset();
  tag.SetDepth(3);
  tag.SetCharacterField(2);
  SWFMovieData::Matrix m;
  m.scaleX = 2;
  m.translateX = -40;
  tag.SetMatrixField(m);
  tag.hasName = 1;
  tag.name = "abc";
  ASSERT_EQ(tag.WritePlaceObject2(), 1);
  Bytes record = TakeRecord(tag);
  const uint32_t body = static_cast<uint32_t>(record.size() - 2);
  // Every cut shorter than the full body must fail. Each copy holds exactly the header plus cut
  // bytes.
  for (uint32_t cut = 0; cut < body; ++cut) {
    Bytes copy(record.begin(), record.begin() + 2 + cut);
    TagPlaceObject2 r(TagRecord{26, cut, copy.data(), 2});
    EXPECT_EQ(r.ReadPlaceObject2(), 0) << cut;
  }
}

TEST(PlaceObject, ColourTransformOnlyWhenBytesAreLeft) {
  // Character 2, depth 1, then a matrix with no scale or rotate and 2-bit translations of zero: 11
  // bits padded to two bytes. The 0x01 in the second byte is the header's high byte, since 4 * 64
  // + 6 = 0x0106.
  Bytes plain = Cat({{0x05, 0x01, 0x02, 0x00, 0x01, 0x00}, Bits("0 0 00010 00 00")});
  // Only the low byte depends on the length; for body lengths below 64 the high byte stays 0x01.
  plain[0] = static_cast<uint8_t>(4 * 64 + plain.size() - 2);
  auto a = Wrap<TagPlaceObject>(plain, 2);
  EXPECT_EQ(a.ParseBody(), 1);
  EXPECT_EQ(a.GetCharacterId(), 2);
  EXPECT_FALSE(a.HasColorTransform());

  // Add terms only, with 9-bit fields: red and green 0 and blue 255. That is 31 bits in four
  // bytes, making the body 10 bytes.
  Bytes withCx = Cat({plain, Bits("1 0 1001 000000000 000000000 011111111")});
  withCx[0] = static_cast<uint8_t>(4 * 64 + withCx.size() - 2);
  auto b = Wrap<TagPlaceObject>(withCx, 2);
  EXPECT_EQ(b.ParseBody(), 1);
  EXPECT_TRUE(b.HasColorTransform());
  EXPECT_FLOAT_EQ(b.GetColorTransform().blueAdd, 255);
}

TEST(PlaceObject3, CacheByteIsSkippedBeforeClipActionsAndFiltersStop) {
  // Flags 0x82 are clip actions and character. The 0x04 in the second flag byte adds one byte,
  // 0xAA, after the character id. The reader skips it, so the only action byte is 0xBB.
  Bytes body = {0x82, 0x04, 0x01, 0x00, 0x07, 0x00, 0xAA, 0xBB};  // char 7, cache byte, actions
  Bytes record =
      Cat({{static_cast<uint8_t>(70 * 64 + body.size()), static_cast<uint8_t>((70 * 64 + body.size()) >> 8)},
           body});
  auto tag = Wrap<TagPlaceObject3>(record, 2);
  EXPECT_EQ(tag.ReadPlaceObject3(), 1);
  EXPECT_EQ(tag.GetCharacterId(), 7);
  ASSERT_EQ(tag.clipActions.length, 1u);
  EXPECT_EQ(tag.clipActions.data[0], 0xBB);

  Bytes filtered = {0x00, 0x01, 0x02, 0x00};
  Bytes rec2 = Cat({{static_cast<uint8_t>(70 * 64 + 4), static_cast<uint8_t>((70 * 64 + 4) >> 8)}, filtered});
  auto f = Wrap<TagPlaceObject3>(rec2, 2);
  // With 0x01 in the second flag byte the read fails with 0, yet the depth read before it has
  // already been stored.
  EXPECT_EQ(f.ReadPlaceObject3(), 0);
  EXPECT_EQ(f.GetDepth(), 2);
}

// PlaceObject3 extends PlaceObject2's record: a class name after the depth and a blend mode after
// the clip depth. With those taken out, both read every field of the same bytes alike.
TEST(PlaceObject3, ReadsThePlaceObject2FieldsAroundItsOwn) {
  TagPlaceObject2 written;
  written.Reset();
  written.SetDepth(3);
  written.SetCharacterField(2);
  SWFMovieData::Matrix m;
  m.scaleX = 2;
  m.rotateSkew0 = 0.5f;
  m.translateX = -40;
  m.translateY = 60;
  written.SetMatrixField(m);
  SWFMovieData::ColorTransform cx;
  cx.redMult = 0.5f;
  cx.alphaAdd = -32;
  written.SetColorTransformField(cx);
  written.hasRatio = 1;
  written.ratio = 14;
  written.hasName = 1;
  written.name = "mc";
  written.hasClipDepth = 1;
  written.clipDepth = 9;
  ASSERT_EQ(written.WritePlaceObject2(), 1);
  Bytes two = TakeRecord(written);
  // A short header means the body begins at byte 2.
  ASSERT_LT(two.size(), 2u + 63);  // a short header
  const Bytes body(two.begin() + 2, two.end());

  // In the second flag byte, 0x08 is class name and 0x02 is blend mode.
  constexpr uint8_t kClassNameAndBlendMode = 0x0A;
  // The PlaceObject3 body: the first flags, the new flags, the depth and the class name. Then come
  // the PlaceObject2 fields from byte 3 onward, unchanged, and last the blend mode byte 5, since
  // no clip actions follow the clip depth.
  Bytes threeBody = Cat({{body[0], kClassNameAndBlendMode, body[1], body[2]},
                         {'C', 'l', 'i', 'p', 0},
                         Bytes(body.begin() + 3, body.end()),
                         {5}});
  const uint32_t header = 70 * 64 + static_cast<uint32_t>(threeBody.size());
  Bytes three = Cat({{static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)}, threeBody});

  auto a = Wrap<TagPlaceObject2>(two, 2);
  auto b = Wrap<TagPlaceObject3>(three, 2);
  ASSERT_EQ(a.ReadPlaceObject2(), 1);
  ASSERT_EQ(b.ReadPlaceObject3(), 1);
  EXPECT_EQ(b.className, "Clip");
  EXPECT_EQ(b.blendMode, 5);
  EXPECT_EQ(b.GetDepth(), a.GetDepth());
  EXPECT_EQ(b.GetCharacterId(), 2);
  EXPECT_EQ(b.hasCharacter, a.hasCharacter);
  EXPECT_EQ(b.move, a.move);
  // a's matrix flag is not compared here; b must report a matrix.
  EXPECT_EQ(b.hasMatrix, 1);
  EXPECT_FLOAT_EQ(b.GetMatrix().scaleX, a.GetMatrix().scaleX);
  EXPECT_FLOAT_EQ(b.GetMatrix().rotateSkew0, a.GetMatrix().rotateSkew0);
  EXPECT_FLOAT_EQ(b.GetMatrix().translateX, -40);
  EXPECT_FLOAT_EQ(b.GetMatrix().translateY, 60);
  ASSERT_TRUE(b.HasColorTransform());
  EXPECT_FLOAT_EQ(b.GetColorTransform().redMult, a.GetColorTransform().redMult);
  EXPECT_FLOAT_EQ(b.GetColorTransform().alphaAdd, -32);
  EXPECT_EQ(b.ratio, 14);
  EXPECT_EQ(b.name, "mc");
  EXPECT_EQ(b.clipDepth, 9);
  EXPECT_FALSE(b.hasClipActions);
}

TEST(ActionTags, ReadersKeepTheBytesAndGiveEmptyTextWithoutPellox) {
  Bytes empty = {0x3F, 0x03, 0, 0, 0, 0};
  auto a = Wrap<TagDoAction>(empty, 6);
  CString text = "x";
  // An empty long-form DoAction still reads successfully and clears the text passed in.
  EXPECT_EQ(a.ReadDoAction(text, 7, 0, 1), 1);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(a.GetActions()->length, 0u);

  Bytes init = {0xFF, 0x0E, 2, 0, 0, 0, 9, 0};
  auto b = Wrap<TagDoInitAction>(init, 6);
  EXPECT_EQ(b.ReadDoInitAction(text, 7, 0, 1), 1);
  EXPECT_EQ(b.spriteId, 9);
  // A body holding only the sprite id leaves the actions without data.
  EXPECT_EQ(b.GetActions()->data, nullptr);

  Bytes code = {0x3F, 0x03, 2, 0, 0, 0, 0x07, 0x00};
  auto c = Wrap<TagDoAction>(code, 6);
  EXPECT_EQ(c.ReadDoAction(text, 7, 0, 1), 1);
  // The actions point into the record just past the six header bytes, so the record must outlive
  // the tag.
  EXPECT_EQ(c.GetActions()->data, code.data() + 6);
  EXPECT_TRUE(text.IsEmpty());
  // Converting the same two bytes directly, with the same arguments, also gives empty text.
  EXPECT_TRUE(ActionBytesToText(code.data() + 6, 2, kActionList, 7, 0).IsEmpty());
}

}  // namespace

namespace {

TEST(TagFactory, EveryCodeGetsTheClassOfItsName) {
  // The tag list is the one place the class names are spelled: every code of a row gets the class
  // of the row's name, a code and a name each in one row only; every other code travels as a
  // plain record.
  std::map<uint32_t, std::string> classes;
  std::set<std::string> names;
// ZX_SWF_TAG_CLASSES calls the given macro once per row. emplace and insert fail on a repeated
// code or name.
#define ZX_SWF_TAG_EXPECTED(code, Name, ...)                                       \
  EXPECT_TRUE(classes.emplace(code, #Name).second) << "code " << code << " twice"; \
  EXPECT_TRUE(names.insert(#Name).second) << #Name << " twice";
  ZX_SWF_TAG_CLASSES(ZX_SWF_TAG_EXPECTED)
#undef ZX_SWF_TAG_EXPECTED
  ASSERT_FALSE(classes.empty());
  uint8_t record[] = {0x00, 0x00};
  // Codes 0 to 1023 are every value that fits the header's ten code bits. All of them go through
  // the factory over one zero-length record.
  for (uint32_t code = 0; code < 1024; ++code) {
    auto tag = CreateTagForRecord(TagRecord{code, 0, record, 2});
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetCode(), code);
    // The factory wraps the given buffer rather than copying it.
    EXPECT_EQ(tag->GetRecord(), record);
    const auto it = classes.find(code);
    EXPECT_STREQ(tag->GetName(), it == classes.end() ? "Unknown" : it->second.c_str()) << code;
    EXPECT_STREQ(TagNameOfCode(code), tag->GetName()) << code;
    // The reader's dispatch: every class of the list reads its own records, other codes none.
    EXPECT_EQ(TagReaderOf(code) != nullptr, it != classes.end()) << code;
  }
  EXPECT_TRUE(CreateTagForRecord(TagRecord{kTagPlaceObject2, 0, record, 2})->IsControlTag());
  EXPECT_TRUE(CreateTagForRecord(TagRecord{kTagDefineShape3, 0, record, 2})->IsDefinitionTag());
  EXPECT_STREQ(CreateTagForRecord(TagRecord{kTagDefineSprite, 0, record, 2})->GetName(), "DefineSprite");
  EXPECT_STREQ(CreateTagForRecord(TagRecord{3, 0, record, 2})->GetName(), "Unknown");
}

TEST(TagFactory, MorphAndVideoRecordsGetTheirKinds) {
  uint8_t record[] = {0x00, 0x00};
  auto morph = CreateTagForRecord(TagRecord{kTagDefineMorphShape, 0, record, 2});
  auto morph2 = CreateTagForRecord(TagRecord{kTagDefineMorphShape2, 0, record, 2});
  // dynamic_cast checks that the factory chose the morph-shape class hierarchy. The kind
  // predicates return ints, so they are compared to 1 and 0.
  auto* m1 = dynamic_cast<CMorphShapeTagBase*>(morph.get());
  auto* m2 = dynamic_cast<CMorphShapeTagBase*>(morph2.get());
  ASSERT_NE(m1, nullptr);
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m1->IsDefineMorphShape(), 1);
  EXPECT_EQ(m1->IsDefineMorphShape2(), 0);
  EXPECT_EQ(m2->IsDefineMorphShape2(), 1);
  EXPECT_EQ(m1->IsDefinitionTag(), 1);
  EXPECT_EQ(m1->IsControlTag(), 0);

  auto stream = CreateTagForRecord(TagRecord{kTagDefineVideoStream, 0, record, 2});
  EXPECT_NE(dynamic_cast<TagDefineVideoStream*>(stream.get()), nullptr);
  EXPECT_EQ(stream->IsDefinitionTag(), 1);
  auto frame = CreateTagForRecord(TagRecord{kTagVideoFrame, 0, record, 2});
  EXPECT_NE(dynamic_cast<TagVideoFrame*>(frame.get()), nullptr);
  EXPECT_EQ(frame->IsDefinitionTag(), 0);
  EXPECT_EQ(frame->IsControlTag(), 0);
}

}  // namespace
