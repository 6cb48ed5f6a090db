// Button tags: DefineButton2 and DefineButton layout, records at their largest, actions and their
// offset, DefineButtonSound with its checks, DefineButtonCxform.
#include <gtest/gtest.h>

#include <memory>

#include "swf/model/movie.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/button_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tests/tag_test_util.h"
#include "swf/writer/character_builder.h"

namespace {

using namespace SWFMovieData;
using swf_test::Bytes;
using swf_test::Cat;
using swf_test::TakeRecord;

// Little-endian, low byte first; bits above 16 are dropped, so U16Bytes(0x10000) gives {0x00,
// 0x00}.
Bytes U16Bytes(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8)};
}
// Low half first, so U32Bytes(0x10000) gives {0x00, 0x00, 0x01, 0x00}, the layout of a 32-bit
// little-endian field.
Bytes U32Bytes(uint32_t v) {
  return Cat({U16Bytes(v & 0xFFFF), U16Bytes(v >> 16)});
}

// A movie whose library holds, at symbol numbers 1..n, symbols of the given kinds with character
// ids firstId, firstId + 1, ...; the builder keeps those ids. A library read from a file has
// firstId 1 (character id n is entry n - 1).
struct Library {
  CMovie movie;
  CCharacterBuilder builder;
  // Buttons become CBtn, sounds SoundSymbol and every other kind a CShape, added in order with ids
  // counting up from firstId; with the default 10, symbol 1 is written as id 10 and symbol 2 as id
  // 11, which the expected bytes below rely on.
  explicit Library(std::initializer_list<int32_t> kinds, uint16_t firstId = 10) {
    movie.properties = new CMovieProperty;
    uint16_t id = firstId;
    for (int32_t kind : kinds) {
      CSymbol* symbol = nullptr;
      if (kind == kKindButton) {
        symbol = new CBtn;
      } else if (kind == kKindSound) {
        symbol = new SoundSymbol;
      } else {
        symbol = new CShape;
      }
      symbol->SetCharacterId(id++);
      movie.properties->AddSymbol(symbol);
    }
    // Runs after the loop, so the builder is prepared with every symbol already in the library.
    builder.Prepare(&movie, 1);
  }
  // A stand-in sound symbol (the sound object lives in the sound subsystem).
  struct SoundSymbol : CSymbol {
    // The kind is the only state set; the ButtonSound tests expect an id naming such a symbol to
    // read as a sound and an id naming a CShape not to.
    SoundSymbol() { kind_ = kKindSound; }
  };
};

// Matrix and colour transform keep their defaults, which the writer emits as the identity bytes
// seen in the golden tests.
ButtonRecord MakeButtonRecord(uint8_t flags, uint16_t symbol, uint16_t depth) {
  ButtonRecord r;
  r.stateFlags = flags;
  r.symbol = symbol;
  r.depth = depth;
  return r;
}

// Wraps record bytes for reading by a tag of class T, which the button then keeps.
template <typename T>
T* WrapButton(Bytes& record) {
  // The low six bits of the first byte hold the short length; 63 marks the long form with a 32-bit
  // length after the code, so the header is 6 bytes, else 2. For 34 << 6 | 63 the bytes are 0xBF
  // 0x08: 0xBF & 63 is 63, so the header is 6, and 0x08BF >> 6 is code 34.
  uint32_t headerSize = (record[0] & 63) == 63 ? 6 : 2;
  uint32_t code = (record[0] | (record[1] << 8)) >> 6;
  // The body length comes from the vector, not from the header, and the tag points into record's
  // storage, so record must stay alive and unresized while the tag or any actions it hands out are
  // read.
  return new T(TagRecord{code, uint32_t(record.size() - headerSize), record.data(), headerSize});
}

TEST(Button2, GoldenLayoutWithAndWithoutActions) {
  Library lib({kKindShape, kKindShape});
  CBtn button;
  button.menuFlags = 0;
  button.records.push_back(MakeButtonRecord(0x0F, 1, 1));
  button.records.push_back(MakeButtonRecord(0x02, 2, 2));
  // Identity matrix (no scale, no rotation, 2 translate bits of 0) and identity transform.
  const Bytes identity = {0x04, 0x00, 0x00};
  // Each record is flags, character id, depth, then the three identity bytes; the lone 0x00 at the
  // end closes the list, so r is 2 * 8 + 1 = 17.
  const Bytes records = Cat({{0x0F},
                             U16Bytes(10),
                             U16Bytes(1),
                             identity,  //
                             {0x02},
                             U16Bytes(11),
                             U16Bytes(2),
                             identity,  //
                             {0x00}});
  const uint32_t r = uint32_t(records.size());

  TagDefineButton2 plain;
  plain.SetCharacterId(7);
  ASSERT_EQ(plain.WriteDefinition(button, lib.builder), 1);
  // Character id, a flags byte of 0 from menuFlags, and an action offset of 0 meaning no actions:
  // 5 bytes before the records, hence r + 5 = 22.
  Bytes body = Cat({U16Bytes(7), {0x00}, U16Bytes(0), records});
  EXPECT_EQ(body.size(), r + 5);
  // A 22-byte body fits the short header: code 34 above six length bits.
  EXPECT_EQ(TakeRecord(plain), Cat({U16Bytes(34 << 6 | uint32_t(body.size())), body}));

  uint8_t actions[10] = {0x08, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  // The action bytes are opaque here; the writer copies all ten after the records and, unlike
  // DefineButton, appends nothing.
  button.actions = DataBlock{actions, 10};
  button.menuFlags = 1;
  TagDefineButton2 withActions;
  withActions.SetCharacterId(7);
  ASSERT_EQ(withActions.WriteDefinition(button, lib.builder), 1);
  // The action offset counts from the offset field itself: its own 2 bytes plus the 17 record
  // bytes give 19, and the body grows to r + 15 = 32.
  body = Cat({U16Bytes(7), {0x01}, U16Bytes(r + 2), records, Bytes(actions, actions + 10)});
  EXPECT_EQ(body.size(), r + 15);
  EXPECT_EQ(TakeRecord(withActions), Cat({U16Bytes(34 << 6 | uint32_t(body.size())), body}));
}

TEST(Button2, ReadsRecordsFlagsAndActions) {
  struct Case {
    uint8_t flagsByte;
    bool withActions;
  } cases[] = {{0x00, false}, {0x01, true}, {0x80, true}};
  // Any nonzero flags byte, including 0x80 with the low bit clear, reads as menuFlags 1; the
  // action offset is 0 exactly when the case has no actions.
  for (const auto& c : cases) {
    Bytes actions = {0x96, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00};
    // A matrix byte of 0x00 is no scale, no rotation and zero translate bits, a transform byte of
    // 0x00 carries nothing, and the last 0x00 ends the list, so the records take 8 bytes.
    Bytes records = Cat({{0x0F}, U16Bytes(10), U16Bytes(3), {0x00}, {0x00}, {0x00}});
    Bytes body = Cat({U16Bytes(4),
                      {c.flagsByte},
                      U16Bytes(c.withActions ? uint32_t(records.size() + 2) : 0),
                      records,
                      c.withActions ? actions : Bytes{}});
    // The long header is used although the body is short, so WrapButton takes its 6-byte branch
    // and the actions start 6 + 5 + 8 = 19 bytes into record.
    Bytes record = Cat({U16Bytes(34 << 6 | 63), U32Bytes(uint32_t(body.size())), body});
    CBtn button;
    auto* tag = WrapButton<TagDefineButton2>(record);
    ASSERT_EQ(tag->ParseDefinition(button, 8, 0), 1);
    // The button holds the tag after a read, so the test does not delete it.
    EXPECT_EQ(button.GetKeptTag(), tag);
    EXPECT_EQ(button.GetCharacterId(), 4);
    EXPECT_EQ(button.menuFlags, c.flagsByte ? 1 : 0);
    EXPECT_EQ(tag->IsTrackAsMenu(), c.flagsByte ? 1 : 0);
    ASSERT_EQ(button.records.size(), 1u);
    EXPECT_EQ(button.records[0].stateFlags, 0x0F);
    EXPECT_EQ(button.records[0].symbol, 10);
    EXPECT_EQ(button.records[0].depth, 3);
    // Dependencies are the character ids the records name, as read from the file.
    EXPECT_EQ(button.Dependencies(), (std::vector<uint32_t>{10}));
    if (c.withActions) {
      ASSERT_EQ(button.actions.length, actions.size());
      EXPECT_EQ(Bytes(button.actions.data, button.actions.data + button.actions.length), actions);
      EXPECT_EQ(button.actions.data, record.data() + 6 + 5 + records.size());  // not copied
    } else {
      // With an action offset of 0, actions stay null rather than pointing at an empty block.
      EXPECT_EQ(button.actions.data, nullptr);
    }
  }
}

TEST(Button2, LargestRecordsFitTheScratchSpaceAndRoundTrip) {
  Library lib({kKindShape});
  CBtn button;
  // Every field is pushed to its widest encoding so each record takes exactly
  // kMaxButtonRecordSize: 16000.5 in 16.16 fixed point is 1048608768, which needs 31 signed bits,
  // and 63.5 in 8.8 is 16256, just inside 15 signed bits.
  for (int i = 0; i < 3; ++i) {
    ButtonRecord r = MakeButtonRecord(0x0F, 1, uint16_t(i + 1));
    r.matrix.scaleX = 16000.5f;
    r.matrix.scaleY = -16000.25f;
    r.matrix.rotateSkew0 = 16000.75f;
    r.matrix.rotateSkew1 = -16000.5f;
    r.matrix.translateX = 1.0e9f;  // 31 bits with the sign
    r.matrix.translateY = -1.0e9f;
    r.colorTransform.redMult = 63.5f;
    r.colorTransform.greenMult = -63.0f;
    r.colorTransform.blueMult = 0.5f;
    r.colorTransform.alphaMult = 2.0f;
    r.colorTransform.redAdd = 255;
    r.colorTransform.alphaAdd = -255;
    button.records.push_back(r);
  }
  TagDefineButton2 tag;
  tag.SetCharacterId(2);
  ASSERT_EQ(tag.WriteDefinition(button, lib.builder), 1);
  // 5 is the id, flags byte and action offset; 1 is the end flag.
  EXPECT_EQ(tag.GetBodyLength(), 5 + 3 * kMaxButtonRecordSize + 1);
  Bytes record = TakeRecord(tag);

  CBtn read;
  auto* reader = WrapButton<TagDefineButton2>(record);
  ASSERT_EQ(reader->ParseDefinition(read, 8, 0), 1);
  ASSERT_EQ(read.records.size(), 3u);
  for (const ButtonRecord& r : read.records) {
    // The reader keeps the character id from the file, not the symbol number 1 the writer was
    // given.
    EXPECT_EQ(r.symbol, 10);
    EXPECT_FLOAT_EQ(r.matrix.scaleX, 16000.5f);
    EXPECT_FLOAT_EQ(r.matrix.rotateSkew1, -16000.5f);
    EXPECT_FLOAT_EQ(r.matrix.translateY, -1.0e9f);
    EXPECT_FLOAT_EQ(r.colorTransform.greenMult, -63.0f);
    EXPECT_FLOAT_EQ(r.colorTransform.alphaAdd, -255.0f);
  }
  EXPECT_EQ(read.records[2].depth, 3);
}

TEST(Button2, ATransformBeyondItsEncodingWritesNoRecord) {
  Library lib({kKindShape});
  CBtn button;
  button.records.push_back(MakeButtonRecord(0x01, 1, 1));
  // In 8.8 fixed point 500 becomes 128000, which needs 18 signed bits.
  button.records[0].colorTransform.redMult = 500.0f;  // needs more than 15 bits
  TagDefineButton2 tag;
  // A failed write returns 0 and leaves no record, so there is nothing to take or free.
  EXPECT_EQ(tag.WriteDefinition(button, lib.builder), 0);
  EXPECT_EQ(tag.GetRecord(), nullptr);
}

TEST(Button2, DamagedBodies) {
  // Flags, id 10, depth 3, identity matrix and transform, then the end flag: 9 bytes holding one
  // whole record.
  Bytes records = Cat({{0x0F}, U16Bytes(10), U16Bytes(3), {0x04, 0x00, 0x00}, {0x00}});
  struct Case {
    const char* name;
    Bytes body;
    size_t records;
  } cases[] = {
      {"action offset past the end", Cat({U16Bytes(4), {0}, U16Bytes(200), records, {0x00}}), 1},
      {"ends inside a record", Cat({U16Bytes(4), {0}, U16Bytes(0), {0x0F}, U16Bytes(10)}), 0},
      {"no end flag", Cat({U16Bytes(4), {0}, U16Bytes(0), Bytes(records.begin(), records.end() - 1)}), 1},
      {"ends inside the header", {4, 0, 0}, 0},
  };
  // c.records is how many records are stored before the fault: one where a whole record precedes
  // it, none where the body breaks inside the first record or inside the header.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The long header accepts any body length, down to the 3 bytes of the last case, which stop
    // before the action offset.
    Bytes record = Cat({U16Bytes(34 << 6 | 63), U32Bytes(uint32_t(c.body.size())), c.body});
    CBtn button;
    auto* tag = WrapButton<TagDefineButton2>(record);
    // Failure keeps what was read so far: the button still holds the tag and any whole records,
    // but no actions.
    EXPECT_EQ(tag->ParseDefinition(button, 8, 0), 0);
    EXPECT_EQ(button.records.size(), c.records);
    EXPECT_EQ(button.actions.data, nullptr);
    EXPECT_EQ(button.GetKeptTag(), tag);
  }
}

TEST(Button1, WriterAddsAClosingZeroAndReaderKeepsTheRest) {
  Library lib({kKindShape});
  CBtn button;
  button.records.push_back(MakeButtonRecord(0x0F, 1, 1));
  uint8_t actions[] = {0x07, 0x00};
  button.actions = DataBlock{actions, 2};
  TagDefineButton tag;
  tag.SetCharacterId(3);
  // DefineButton records carry no colour transform, so only the two matrix bytes follow the depth,
  // and the writer adds a 0x00 after the two action bytes.
  ASSERT_EQ(tag.WriteDefinition(button, lib.builder), 1);
  Bytes body =
      Cat({U16Bytes(3), {0x0F}, U16Bytes(10), U16Bytes(1), {0x04, 0x00}, {0x00}, {0x07, 0x00}, {0x00}});
  Bytes record = TakeRecord(tag);
  // Code 7 is DefineButton; the 13-byte body takes the short header.
  EXPECT_EQ(record, Cat({U16Bytes(7 << 6 | uint32_t(body.size())), body}));

  CBtn read;
  auto* reader = WrapButton<TagDefineButton>(record);
  ASSERT_EQ(reader->ParseDefinition(read, 6, 0), 1);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].symbol, 10);
  // Everything after the records' end flag is kept as actions, so the writer's closing zero comes
  // back as a third byte.
  EXPECT_EQ(Bytes(read.actions.data, read.actions.data + read.actions.length), (Bytes{0x07, 0x00, 0x00}));
}

TEST(ButtonSound, GoldenEntriesAndSyncFlags) {
  // The button gets id 10 and the sounds 11 and 12, so sound numbers 2 and 3 below are written as
  // 11 and 12.
  Library lib({kKindButton, kKindSound, kKindSound});
  CBtn button;
  button.sounds[0].sound = 2;
  button.sounds[0].sync = kSoundStream;  // only "stop" sets SyncStop
  button.sounds[2].sound = 3;
  button.sounds[2].sync = kSoundStop;
  button.sounds[2].noMultiple = 1;
  button.sounds[2].inPoint = 100;
  button.sounds[2].outPoint = 0x10000;
  button.sounds[2].loopCount = 3;
  button.sounds[2].envelope = {{44, 1, 2}, {88, 0x8000, 0x7FFF}};
  TagDefineButtonSound tag;
  // 10 is written as the button's id ahead of the four state entries; an entry with no sound is a
  // bare 0 id, like the second and fourth. 0x3F sets stop and no-multiple sync and the in-point,
  // out-point, loop and envelope flags, whose fields then follow in that order.
  ASSERT_EQ(tag.WriteButtonSound(button, lib.builder, 10), 1);
  Bytes body = Cat({U16Bytes(10),  //
                    U16Bytes(11),
                    {0x00},       // stream sync: no flags
                    U16Bytes(0),  //
                    U16Bytes(12),
                    {0x3F},
                    U32Bytes(100),
                    U32Bytes(0x10000),
                    U16Bytes(3),
                    {2},  // every field
                    U32Bytes(44),
                    U16Bytes(1),
                    U16Bytes(2),
                    U32Bytes(88),
                    U16Bytes(0x8000),
                    U16Bytes(0x7FFF),  //
                    U16Bytes(0)});
  Bytes record = TakeRecord(tag);
  ASSERT_EQ(record, Cat({U16Bytes(17 << 6 | uint32_t(body.size())), body}));

  // Read into a library of a file: the button is id 1, the sounds ids 2 and 3.
  Bytes fileBody = body;
  // Byte 0 is the button id, byte 2 the first sound id and byte 7 the third, after the first
  // entry's flags byte and the empty second id; every high byte is already 0.
  fileBody[0] = 1, fileBody[2] = 2, fileBody[7] = 3;
  Bytes fileRecord = Cat({U16Bytes(17 << 6 | uint32_t(fileBody.size())), fileBody});
  // firstId 1 makes id n entry n - 1, so the reader finds the button at entry 0.
  Library target({kKindButton, kKindSound, kKindSound}, 1);
  TagDefineButtonSound reader(TagRecord{17, uint32_t(fileBody.size()), fileRecord.data(), 2});
  // Reads through the library alone, with no builder, and stores the sounds in the CBtn the id
  // names.
  ASSERT_EQ(reader.ReadButtonSound(target.movie.properties->library), 1);
  auto* read = static_cast<CBtn*>(target.movie.properties->library[0]);
  EXPECT_EQ(read->sounds[0].sound, 2);
  // Stream sync was written as no flags, so it reads back as 0, not kSoundStream.
  EXPECT_EQ(read->sounds[0].sync, 0);
  EXPECT_EQ(read->sounds[1].sound, 0);
  const SoundInfo& full = read->sounds[2];
  EXPECT_EQ(full.sound, 3);
  EXPECT_EQ(full.sync, kSoundStop);
  EXPECT_EQ(full.noMultiple, 1);
  EXPECT_EQ(full.inPoint, 100u);
  EXPECT_EQ(full.outPoint, 0x10000u);
  EXPECT_EQ(full.loopCount, 3);
  ASSERT_EQ(full.envelope.size(), 2u);
  EXPECT_EQ(full.envelope[1].leftLevel, 0x8000);
}

TEST(ButtonSound, IdsThatNameNoSoundReadAsNoneAndTheNextEntryStillReads) {
  // Id 1 is the button, 2 a shape and 3 the only sound.
  Library lib({kKindButton, kKindShape, kKindSound}, 1);
  Bytes body = Cat({U16Bytes(1),  //
                    U16Bytes(2),
                    {0x01},
                    U32Bytes(7),  // names the shape
                    U16Bytes(99),
                    {0x04},
                    U16Bytes(2),  // beyond the library
                    U16Bytes(3),
                    {0x02},
                    U32Bytes(5),  // a sound
                    U16Bytes(0)});
  Bytes record = Cat({U16Bytes(17 << 6 | 63), U32Bytes(uint32_t(body.size())), body});
  TagDefineButtonSound tag(TagRecord{17, uint32_t(body.size()), record.data(), 6});
  // The first entry names the shape and the second an id past the library; each reads as no sound
  // with its optional fields dropped, yet their in-point and loop bytes are still consumed, which
  // is why the third entry lands on id 3 with out-point 5.
  ASSERT_EQ(tag.ReadButtonSound(lib.movie.properties->library), 1);
  auto* button = static_cast<CBtn*>(lib.movie.properties->library[0]);
  EXPECT_EQ(button->sounds[0].sound, 0);
  EXPECT_EQ(button->sounds[0].inPoint, 0u);
  EXPECT_EQ(button->sounds[1].sound, 0);
  EXPECT_EQ(button->sounds[1].loopCount, 0);
  EXPECT_EQ(button->sounds[2].sound, 3);
  EXPECT_EQ(button->sounds[2].outPoint, 5u);

  // A button id that names a shape, or nothing, changes nothing.
  for (uint16_t id : {2, 0, 40}) {
    Bytes other = Cat({U16Bytes(id), U16Bytes(0), U16Bytes(0), U16Bytes(0), U16Bytes(0)});
    Bytes otherRecord = Cat({U16Bytes(17 << 6 | uint32_t(other.size())), other});
    TagDefineButtonSound t(TagRecord{17, uint32_t(other.size()), otherRecord.data(), 2});
    EXPECT_EQ(t.ReadButtonSound(lib.movie.properties->library), 0);
  }
  // A body that ends inside an entry.
  Bytes cut = Cat({U16Bytes(1), U16Bytes(3), {0x01}, U16Bytes(1)});
  Bytes cutRecord = Cat({U16Bytes(17 << 6 | uint32_t(cut.size())), cut});
  TagDefineButtonSound t(TagRecord{17, uint32_t(cut.size()), cutRecord.data(), 2});
  EXPECT_EQ(t.ReadButtonSound(lib.movie.properties->library), 0);
}

TEST(ButtonSound, LongEnvelopeKeepsItsFirst255PointsWithAMatchingCount) {
  Library lib({kKindButton, kKindSound});
  CBtn button;
  button.sounds[1].sound = 2;
  // The count field is one byte, so the writer keeps the first 255 points and writes 255.
  for (uint32_t i = 0; i < 300; ++i) button.sounds[1].envelope.push_back({i, 1, 1});
  TagDefineButtonSound tag;
  ASSERT_EQ(tag.WriteButtonSound(button, lib.builder, 10), 1);
  // Button id, the empty first entry, the enveloped entry's id, flags, count and 255 eight-byte
  // points, then the two empty entries: 2052 bytes, so the long header is used.
  EXPECT_EQ(tag.GetBodyLength(), 2 + 2 + (2 + 1 + 1 + 255 * 8) + 2 + 2);
  Bytes record = TakeRecord(tag);
  // After the 6-byte header come the button id (2), the empty entry (2), the sound id (2) and the
  // flags (1), so the count is byte 13.
  EXPECT_EQ(record[6 + 2 + 2 + 2 + 1], 255);  // count byte

  // Only low bytes change, since 10 and 11 each fit in one byte.
  record[6] = 1, record[10] = 2;  // the ids of a file: button 1, sound 2
  Library target({kKindButton, kKindSound}, 1);
  TagDefineButtonSound reader(TagRecord{17, uint32_t(record.size() - 6), record.data(), 6});
  ASSERT_EQ(reader.ReadButtonSound(target.movie.properties->library), 1);
  auto* read = static_cast<CBtn*>(target.movie.properties->library[0]);
  ASSERT_EQ(read->sounds[1].envelope.size(), 255u);
  EXPECT_EQ(read->sounds[1].envelope[254].position, 254u);
  // The entry after the envelope still reads as empty, so the count and the points stored agree.
  EXPECT_EQ(read->sounds[2].sound, 0);
}

TEST(ButtonCxform, IdAndTransformWithoutAlpha) {
  ColorTransform identity;
  TagBase tag;
  // The body is the button id and a transform without alpha; the identity takes one byte, 0x00,
  // for a 3-byte body under code 23.
  ASSERT_EQ(WriteButtonCxform(tag, 5, identity), 1);
  EXPECT_EQ(TakeRecord(tag), Cat({U16Bytes(23 << 6 | 3), {5, 0, 0x00}}));
  ColorTransform half;
  half.redMult = half.greenMult = half.blueMult = 0.5f;
  half.alphaMult = 0.25f;  // not carried
  TagBase other;
  ASSERT_EQ(WriteButtonCxform(other, 5, half), 1);
  Bytes record = TakeRecord(other);
  CBitStream s;
  // Skips the 2-byte short header and the 2-byte id.
  BitStreamOpen(s, record.data() + 4, uint32_t(record.size() - 4));
  ColorTransform read;
  ASSERT_EQ(ReadColorTransform(s, read), 1);
  EXPECT_FLOAT_EQ(read.blueMult, 0.5f);
  // Nothing is left, so the reader stops exactly where the written transform ends.
  EXPECT_EQ(BitStreamBytesLeft(s), 0u);
}

}  // namespace
