// One table of (version, record) cases drives both directions of every tag codec it names: the
// record is read into its tag (or the model the tag reads into), written again from what was read,
// and must come back byte for byte; every shorter body must read as damaged.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "swf/model/movie.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/button_tags.h"
#include "swf/tags/character_ids.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/sound_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/timeline_reader.h"
#include "swf/tests/tag_test_util.h"

namespace {

using swf_test::Bits;
using swf_test::Bytes;
using swf_test::Cat;
using swf_test::TakeRecord;
using namespace SWFMovieData;

// Character ids written as the file had them.
class SameIds : public CCharacterIds {
 public:
  uint16_t CharacterIdOf(uint32_t number) const override { return static_cast<uint16_t>(number); }
};

// What reading a record and writing it again gave: the reader's answer and the new record (empty
// when the writer made none).
struct Again {
  int read = 0;
  Bytes record;
};

Bytes Written(TagBase& tag, int written) {
  return written ? TakeRecord(tag) : Bytes{};
}

// Reads into a definition tag of class T that the symbol then owns, and writes the symbol through
// a fresh T with the id that was read.
template <typename T, typename Symbol, typename Read, typename Write>
Again Definition(const TagRecord& r, Read read, Write write) {
  Symbol symbol;
  auto* in = new T(r);
  Again again;
  again.read = read(*in, symbol);
  if (symbol.GetKeptTag() != in) delete in;
  T out;
  out.SetCharacterId(symbol.GetCharacterId());
  again.record = Written(out, write(out, symbol));
  return again;
}

using Codec = std::function<Again(const TagRecord&, int version)>;

// A tag that reads its body into its own fields (ParseBody) and writes them back.
template <typename T, int (T::*Write)()>
Again Fields(const TagRecord& r, int) {
  T t(r);
  const int read = t.ParseBody();
  return Again{read, Written(t, (t.*Write)())};
}

// How each tag class reads a record and writes it again.
const std::map<uint32_t, Codec>& Codecs() {
  static const std::map<uint32_t, Codec> codecs = {
      {kTagBackGroundColor, Fields<TagBackGroundColor, &TagBackGroundColor::WriteBackgroundColor>},
      {kTagFrameLabel, Fields<TagFrameLabel, &TagFrameLabel::WriteFrameLabel>},
      {kTagExportAssets, Fields<TagExportAssets, &TagExportAssets::WriteExportAssets>},
      {kTagDefineSprite,
       [](const TagRecord& r, int) {
         TagDefineSprite t(r);
         const int read = t.ReadSpriteHeader();
         // The block after the sprite id: the frame count and the sprite's tags.
         const uint32_t block = r.length >= 2 ? r.length - 2 : 0;
         const Bytes copy(r.buffer + r.headerSize + 2, r.buffer + r.headerSize + 2 + block);
         return Again{read, Written(t, t.WriteDefinition(copy.data(), block))};
       }},
      {kTagSymbolClass,
       [](const TagRecord& r, int) {
         std::vector<SymbolClassEntry> entries;
         TagBase t(r);
         const int read = ReadSymbolClass(t, entries);
         return Again{read, Written(t, WriteSymbolClass(t, entries))};
       }},
      {kTagDefineSceneAndFrameLabelData,
       [](const TagRecord& r, int) {
         std::vector<SceneLabel> scenes, labels;
         TagBase t(r);
         const int read = ReadSceneLabels(t, scenes, labels);
         return Again{read, Written(t, WriteSceneLabels(t, scenes, labels))};
       }},
      {kTagRemoveObject2, Fields<TagRemoveObject2, &TagRemoveObject2::WriteRemoveObject2>},
      {kTagPlaceObject2,
       [](const TagRecord& r, int version) {
         TagPlaceObject2 t(r);
         const int read = t.ReadPlaceObject2(version, 0);
         return Again{read, Written(t, t.WritePlaceObject2())};
       }},
      {kTagDoAction,
       [](const TagRecord& r, int version) {
         TagDoAction t(r);
         CString text;
         const int read = t.ReadDoAction(text, version, 0, 0);
         const DataBlock actions = *t.GetActions();
         return Again{read, Written(t, t.WriteDoAction(actions))};
       }},
      {kTagDoInitAction,
       [](const TagRecord& r, int version) {
         TagDoInitAction t(r);
         CString text;
         const int read = t.ReadDoInitAction(text, version, 0, 0);
         const DataBlock actions = *t.GetActions();
         return Again{read, Written(t, t.WriteDoInitAction(actions))};
       }},
      {kTagStartSound,
       [](const TagRecord& r, int) {
         TagStartSound t(r);
         SoundInfo info;
         const int read = t.Parse(info);
         return Again{read, Written(t, t.Write(info, info.sound))};
       }},
      {kTagDefineButton2,
       [](const TagRecord& r, int version) {
         return Definition<TagDefineButton2, CBtn>(
             r, [&](TagDefineButton2& t, CBtn& b) { return t.ParseDefinition(b, version, 0); },
             [](TagDefineButton2& t, const CBtn& b) { return t.WriteDefinition(b, SameIds()); });
       }},
      {kTagDefineShape3,
       [](const TagRecord& r, int) {
         return Definition<TagDefineShape3, CShape>(
             r, [](TagDefineShape3& t, CShape& s) { return t.ParseDefinition(s); },
             [](TagDefineShape3& t, const CShape& s) { return t.WriteDefinition(s); });
       }},
  };
  return codecs;
}

Bytes U16(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// A record with the short header when the body allows it.
Bytes Record(uint32_t code, const Bytes& body, bool longHeader = false) {
  if (body.size() < 63 && !longHeader) return Cat({U16(code << 6 | uint32_t(body.size())), body});
  const uint32_t n = static_cast<uint32_t>(body.size());
  return Cat({U16(code << 6 | 63), U16(n & 0xFFFF), U16(n >> 16), body});
}

struct TagCase {
  const char* name;
  int version;
  Bytes record;
};

// The cases: each record is what the writer makes of what its reader takes from it.
const std::vector<TagCase>& TagCases() {
  static const std::vector<TagCase> cases = {
      {"SetBackgroundColor", 6, Record(kTagBackGroundColor, {0x11, 0x22, 0x33})},
      {"FrameLabel", 6, Record(kTagFrameLabel, {'h', 'e', 'l', 'l', 'o', 0})},
      {"ExportAssets empty", 6, Record(kTagExportAssets, {0, 0})},
      {"ExportAssets", 6, Record(kTagExportAssets, {2, 0, 1, 0, 'a', 0, 3, 2, 'B', 'c', 0})},
      {"DefineSprite: one frame of ShowFrame and End", 6,
       Record(kTagDefineSprite, {7, 0, 1, 0, 0x40, 0, 0, 0})},
      {"SymbolClass", 8, Record(kTagSymbolClass, {1, 0, 0, 0, 'M', 'a', 'i', 'n', 0})},
      {"scene and frame labels", 8,
       Record(
           kTagDefineSceneAndFrameLabelData,
           Cat({{2, 0, 'S', 'c', 'e', 'n', 'e', ' ', '1', 0}, {10, 'T', 'w', 'o', 0}, {1, 3, 'g', 'o', 0}}))},
      {"scene labels: a frame number of two bytes", 8,
       Record(kTagDefineSceneAndFrameLabelData, {1, 0xAC, 0x02, 'A', 0, 0})},
      {"RemoveObject2", 6, Record(kTagRemoveObject2, {0x02, 0x01})},
      {"PlaceObject2: move with matrix", 6,
       Record(kTagPlaceObject2, Cat({{0x05, 0x05, 0x00}, Bits("0 0 01001 001100100 011001000")}))},
      {"PlaceObject2: new character", 6, Record(kTagPlaceObject2, {0x02, 0x01, 0x00, 0x03, 0x00})},
      {"PlaceObject2: ratio, name, clip depth", 6,
       Record(kTagPlaceObject2, {0x70, 0x02, 0x00, 14, 0, 'm', 'c', 0, 9, 0})},
      {"PlaceObject2: identity colour transform", 6, Record(kTagPlaceObject2, {0x09, 0x01, 0x00, 0x00})},
      {"PlaceObject2: clip actions after the name", 6,
       Record(kTagPlaceObject2, {0xA2, 0x01, 0x00, 0x04, 0x00, 'c', 'l', 'i', 'p', 0, 1, 0, 0, 0, 0, 0})},
      {"DoAction: empty, long header", 6, Record(kTagDoAction, {}, true)},
      {"DoAction: Stop, End", 6, Record(kTagDoAction, {0x07, 0x00}, true)},
      {"DoInitAction: long header", 6, Record(kTagDoInitAction, {3, 0, 0x07, 0x00}, true)},
      {"StartSound: no info fields", 6, Record(kTagStartSound, {5, 0, 0x00})},
      {"StartSound: stop, loops", 6, Record(kTagStartSound, {5, 0, 0x24, 3, 0})},
      {"DefineButton2: one record, actions", 6,
       Record(kTagDefineButton2,
              Cat({U16(4), {0}, U16(11), {0x0F}, U16(10), U16(3), {0x04, 0x00, 0x00, 0x00}, {0x07, 0x00}}))},
      {"DefineButton2: no actions", 6,
       Record(kTagDefineButton2,
              Cat({U16(4), {1}, U16(0), {0x0F}, U16(10), U16(3), {0x04, 0x00, 0x00, 0x00}}))},
      {"DefineShape3: a red square", 6, Record(kTagDefineShape3, swf_test::RedSquareShape3Body())},
  };
  return cases;
}

TagRecord RecordOf(Bytes& bytes) {
  const uint32_t head = bytes[0] | (bytes[1] << 8);
  const bool isLong = (head & 63) == 63;
  const uint32_t headerSize = isLong ? 6 : 2;
  return TagRecord{head >> 6, static_cast<uint32_t>(bytes.size()) - headerSize, bytes.data(), headerSize};
}

TEST(TagCases, ReadThenWrittenAgainGivesTheSameBytes) {
  for (const TagCase& c : TagCases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.record;
    const TagRecord record = RecordOf(bytes);
    const auto codec = Codecs().find(record.code);
    ASSERT_NE(codec, Codecs().end()) << TagNameOfCode(record.code);
    const Again again = codec->second(record, c.version);
    EXPECT_EQ(again.read, 1);
    EXPECT_EQ(again.record, c.record);
  }
}

// Every codec of the table has a case.
TEST(TagCases, EveryCodecIsExercised) {
  std::map<uint32_t, int> seen;
  for (const TagCase& c : TagCases()) ++seen[(c.record[0] | (c.record[1] << 8)) >> 6];
  for (const auto& [code, codec] : Codecs()) EXPECT_GT(seen[code], 0) << TagNameOfCode(code);
}

// A timeline reader that notes what the class readers hand it.
class NotingReader : public CTimelineReader {
 public:
  // The library holds three shapes, for export lists to name.
  NotingReader() {
    movie_.properties = new CMovieProperty();
    for (int i = 0; i < 3; ++i) movie_.properties->AddSymbol(new CShape());
  }
  CMovie& Movie() override { return movie_; }
  int Version() const override { return 6; }
  bool KeepsRaw() const override { return false; }
  CPictureBudget* Pictures() override { return nullptr; }
  bool StoreDefinition(uint16_t id, CSymbol* symbol) override {
    definitions.emplace_back(symbol);
    return id != 0;
  }
  bool CanReadSprite() const override { return true; }
  void ReadSpriteTimeline(CMovieClip&, const TagRecord&) override { ++handed; }
  void AddFrameActions(const CString&, const DataBlock&, const TagRecord&) override { ++handed; }
  void Place(const Placement&, bool, const TagRecord&) override { ++handed; }
  void Remove(uint32_t, const TagRecord&) override { ++handed; }
  void AddLabel(const CString&) override { ++handed; }
  void ShowFrame(const TagRecord&) override { ++handed; }
  void EndTimeline(const TagRecord&) override { ++handed; }
  void StartSound(SoundInfo* info) override {
    sounds.emplace_back(info);
    ++handed;
  }
  void StartStreamSound(CSound*) override { ADD_FAILURE() << "no stream heads in the table"; }
  void AddStreamBlock(const TagRecord&) override {}
  void TellUnlikeItsFields() override { ADD_FAILURE() << "every record of the table is as its fields say"; }
  // What reached the movie: calls, definitions, a background colour, export names.
  size_t Reached() const {
    const CMovieProperty& p = *movie_.properties;
    size_t named = 0;
    for (const CSymbol* symbol : p.library) named += !symbol->linkageName.IsEmpty();
    return handed + definitions.size() + (p.backgroundColor != 0xFFFFFF) + named;
  }

  int handed = 0;
  std::vector<std::unique_ptr<CSymbol>> definitions;
  std::vector<std::unique_ptr<SoundInfo>> sounds;

 private:
  CMovie movie_;
};

// The reader goes to each record's class by the tag list alone: a whole record reaches the movie,
// and a body cut inside the fields of a class that checks them reaches nothing and is reported
// damaged, so that the reader keeps it as it is.
TEST(TagCases, ClassReadersHandWholeRecordsOnAndReportCutOnesDamaged) {
  const std::set<uint32_t> checked = {kTagBackGroundColor, kTagFrameLabel,   kTagExportAssets,
                                      kTagRemoveObject2,   kTagPlaceObject2, kTagStartSound};
  for (const TagCase& c : TagCases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.record;
    const TagRecord whole = RecordOf(bytes);
    const CTimelineReader::ReadFunction read = TagReaderOf(whole.code);
    if (!read) continue;  // a record without a class of its own: the reader keeps it
    NotingReader reader;
    EXPECT_EQ(read(whole, reader), TagRead::kTaken);
    // Clip actions are the rest of the body: a cut list is a shorter one.
    if (!checked.count(whole.code) || std::string(c.name).find("clip actions") != std::string::npos) continue;
    // An empty export list names nothing.
    if (whole.code != kTagExportAssets || whole.length > 2) {
      EXPECT_GT(reader.Reached(), 0u);
    }
    for (uint32_t length = 0; length < whole.length; ++length) {
      SCOPED_TRACE(length);
      Bytes cut(bytes.begin(), bytes.begin() + whole.headerSize + length);
      const TagRecord r{whole.code, length, cut.data(), whole.headerSize};
      NotingReader damaged;
      EXPECT_EQ(read(r, damaged), TagRead::kDamaged);
      EXPECT_EQ(damaged.Reached(), 0u);
    }
  }
}

}  // namespace
