/*
 * Reads and writes timeline control and metadata tags: background colour, frame labels, exports,
 * sprite definitions, symbol classes and scene and frame labels. ExportAssets and SymbolClass
 * share templates that reach the id and string of any entry type through member pointers. Each
 * reader parses its body stream and then either updates the movie through the timeline reader or
 * fills vectors the caller owns. Each writer first sizes a room and then writes through
 * WriteTagRecord. A sprite is stored only after the timeline nested in its body has been read.
 */
#include "swf/tags/control_tags.h"

#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/tag_strings.h"
#include "swf/tags/timeline_reader.h"

namespace {

// A count (u16) and per entry an id (u16) and a string: ExportAssets and SymbolClass.
template <typename Entry, typename Name>
uint32_t IdNameListRoom(const std::vector<Entry>& entries, Name name) {
  // 2 bytes for the count, then each entry takes 2 for its id plus its string's size.
  uint32_t room = 2;
  for (const Entry& e : entries) room += 2 + Utf8StringSize(e.*name);
  return room;
}

template <typename Entry, typename Id, typename Name>
bool WriteIdNameList(CBitStream& s, const std::vector<Entry>& entries, Id id, Name name) {
  BitStreamWriteU16(s, static_cast<uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    BitStreamWriteU16(s, e.*id);
    WriteUtf8String(s, e.*name);
  }
  return true;
}

// Entries whose string is cut off are dropped; answers whether the list was read whole.
template <typename Entry, typename Id, typename Name>
int ReadIdNameList(CBitStream& s, std::vector<Entry>& entries, Id id, Name name) {
  const uint32_t count = BitStreamReadU16(s);
  // The count comes from the file, so the loop also stops at the first overrun.
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    Entry e;
    e.*id = BitStreamReadU16(s);
    // An entry whose string is cut off is dropped and ends the list.
    if (!ReadTagString(s, e.*name)) break;
    entries.push_back(e);
  }
  return !BitStreamOverrun(s);
}

}  // namespace

int TagBackGroundColor::ParseBody() {
  CBitStream s = BodyStream();
  // The three bytes are read in red, green, blue order.
  red = BitStreamReadU8(s);
  green = BitStreamReadU8(s);
  blue = BitStreamReadU8(s);
  return !BitStreamOverrun(s);
}

int TagBackGroundColor::WriteBackgroundColor() {
  return WriteTagRecord(*this, kTagBackGroundColor, 3, [this](CBitStream& s) {
    BitStreamWriteU8(s, red);
    BitStreamWriteU8(s, green);
    BitStreamWriteU8(s, blue);
    return true;
  });
}

int TagFrameLabel::ParseBody() {
  CBitStream s = BodyStream();
  return ReadTagString(s, label);
}

int TagFrameLabel::WriteFrameLabel() {
  // The room is the string alone, since the body is just the label.
  return WriteTagRecord(*this, kTagFrameLabel, Utf8StringSize(label),
                        [this](CBitStream& s) { return WriteUtf8String(s, label) != 0; });
}

int TagExportAssets::ParseBody() {
  CBitStream s = BodyStream();
  // The list is cleared so that parsing again does not append to the old entries.
  entries.clear();
  return ReadIdNameList(s, entries, &Entry::characterId, &Entry::name);
}

int TagExportAssets::WriteExportAssets() {
  return WriteTagRecord(
      *this, kTagExportAssets, IdNameListRoom(entries, &Entry::name),
      [this](CBitStream& s) { return WriteIdNameList(s, entries, &Entry::characterId, &Entry::name); });
}

int TagDefineSprite::ReadSpriteHeader() {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  frameCount_ = BitStreamReadU16(s);
  return !BitStreamOverrun(s);
}

int TagDefineSprite::WriteDefinition(const uint8_t* block, uint32_t blockLength) {
  // The block's first two bytes are the frame count, so frameCount_ follows what is written; a
  // shorter block keeps the old value.
  if (blockLength >= 2) frameCount_ = static_cast<uint16_t>(block[0] | (block[1] << 8));
  // The room is 2 bytes for the id plus the block.
  return WriteTagRecord(*this, kTagDefineSprite, blockLength + 2, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    return BitStreamWriteBytes(s, block, blockLength) != 0;
  });
}

int ReadSymbolClass(const TagBase& tag, std::vector<SymbolClassEntry>& entries) {
  CBitStream s = tag.BodyStream();
  // Unlike ExportAssets, the entries are appended to without being cleared first.
  return ReadIdNameList(s, entries, &SymbolClassEntry::tagId, &SymbolClassEntry::className);
}

int WriteSymbolClass(TagBase& tag, const std::vector<SymbolClassEntry>& entries) {
  const uint32_t room = IdNameListRoom(entries, &SymbolClassEntry::className);
  return WriteTagRecord(tag, kTagSymbolClass, room, [&](CBitStream& s) {
    return WriteIdNameList(s, entries, &SymbolClassEntry::tagId, &SymbolClassEntry::className);
  });
}

int ReadSceneLabels(const TagBase& tag, std::vector<SceneLabel>& scenes, std::vector<SceneLabel>& labels) {
  CBitStream s = tag.BodyStream();
  // Scenes, then labels: each list is an EncodedU32 count followed by entries of an EncodedU32
  // frame and a string.
  for (auto* list : {&scenes, &labels}) {
    uint32_t count = ReadEncodedU32(s);
    for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
      SceneLabel e;
      e.frame = ReadEncodedU32(s);
      // A cut-off string ends only the current list; the labels count is still read from where the
      // stream stands.
      if (!ReadTagString(s, e.name)) break;
      list->push_back(e);
    }
  }
  return !BitStreamOverrun(s);
}

int WriteSceneLabels(TagBase& tag, const std::vector<SceneLabel>& scenes,
                     const std::vector<SceneLabel>& labels) {
  // 10 bytes are two counts of up to 5 bytes each, and each entry adds up to 5 bytes for its frame
  // plus its string.
  uint32_t room = 10;
  for (const auto* list : {&scenes, &labels})
    for (const auto& e : *list) room += Utf8StringSize(e.name) + 5;
  return WriteTagRecord(tag, kTagDefineSceneAndFrameLabelData, room, [&](CBitStream& s) {
    for (const auto* list : {&scenes, &labels}) {
      WriteEncodedU32(s, static_cast<uint32_t>(list->size()));
      for (const auto& e : *list) {
        WriteEncodedU32(s, e.frame);
        WriteUtf8String(s, e.name);
      }
    }
    return true;
  });
}

TagRead TagEnd::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  reader.EndTimeline(record);
  return TagRead::kTaken;
}

TagRead TagShowFrame::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  reader.ShowFrame(record);
  return TagRead::kTaken;
}

TagRead TagBackGroundColor::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagBackGroundColor tag(record);
  if (!tag.ParseBody()) return TagRead::kDamaged;
  // Red is packed into the low byte; for example, 0x11, 0x22, 0x33 give 0x332211.
  reader.Movie().properties->backgroundColor = tag.red | (tag.green << 8) | (tag.blue << 16);
  return TagRead::kTaken;
}

TagRead TagFrameLabel::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagFrameLabel tag(record);
  if (!tag.ParseBody()) return TagRead::kDamaged;
  reader.AddLabel(tag.label);
  return TagRead::kTaken;
}

TagRead TagExportAssets::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagExportAssets tag(record);
  if (!tag.ParseBody()) return TagRead::kDamaged;
  // Ids with no symbol are skipped. A found symbol gets the name with a leading "1" as its linkage
  // name.
  for (const Entry& entry : tag.entries)
    if (SWFMovieData::CSymbol* symbol = reader.SymbolOfId(entry.characterId))
      symbol->linkageName = "1" + entry.name;
  return TagRead::kTaken;
}

TagRead TagDefineSprite::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  // When the reader cannot read sprites, the record is kept as it is.
  if (!reader.CanReadSprite()) return TagRead::kKept;
  auto tag = std::make_unique<TagDefineSprite>(record);
  tag->ReadSpriteHeader();
  const uint16_t id = tag->GetCharacterId();
  auto clip = std::make_unique<SWFMovieData::CMovieClip>();
  clip->SetIsScene(0);
  clip->SetCharacterId(id);
  // The tag is released into the clip.
  clip->SetKeptTag(tag.release());
  // A zero id stores nothing, but the record still counts as taken.
  if (id == 0) return TagRead::kTaken;
  // Stored once its timeline is read: a definition inside the body cannot replace it meanwhile.
  if (record.length > 4) reader.ReadSpriteTimeline(*clip, record);
  reader.StoreDefinition(id, clip.release());
  return TagRead::kTaken;
}

uint32_t TagDefineSprite::AppendDefinition(const uint8_t* block, uint32_t blockLength, uint16_t id,
                                           BufManager& out) {
  // The sprite record is written and appended under id.
  return AppendDefinitionRecord<TagDefineSprite>(
      id, out, [&](TagDefineSprite& tag) { return tag.WriteDefinition(block, blockLength); });
}
