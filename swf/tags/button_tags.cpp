/*
 * Converts button definitions between tag bodies and CBtn. The parsers read the character id, then
 * flag-prefixed BUTTONRECORDs up to a zero flag byte, then point the button at the action bytes
 * that follow without copying them. DefineButton2 finds its actions through a 16-bit offset
 * counted from the offset field itself. The writers size a room from the record count and the
 * action length and write through WriteTagRecord; DefineButton2 patches its offset in once the
 * record list's length is known. DefineButtonSound fills a button already in the library, and
 * AppendDefinition writes it after DefineButton2 only when a sound is set.
 */
#include "swf/tags/button_tags.h"

#include <algorithm>
#include <cstring>

#include "swf/model/movie.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/dependency_ids.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using namespace SWFMovieData;

namespace {

// DefineButton2's ActionOffset field sits at this place of the body and counts from there.
constexpr uint32_t kActionOffsetField = 3;

// Reads flag bytes and records up to the end flag; false when the body ends first.
bool ReadButtonRecords(CBitStream& s, CBtn& button, int version) {
  // Each record that is kept passes its symbol id to characters.Add, which works on the button's
  // dependency list.
  CDependencyIds characters(button.Dependencies());
  for (;;) {
    uint8_t flags = BitStreamReadU8(s);
    // Overrun is checked before the zero test, so a body that ends where a flag byte should be
    // counts as a failure, not as a clean end.
    if (BitStreamOverrun(s)) return false;
    if (flags == 0) return true;
    ButtonRecord record;
    record.stateFlags = flags;
    ReadButtonRecord(s, record, version);
    BitStreamAlignRead(s);
    // A cut-off record is not pushed, but the records before it stay in the button.
    if (BitStreamOverrun(s)) return false;
    button.records.push_back(record);
    characters.Add(record.symbol);
  }
}

void TakeActions(CBtn& button, uint8_t* bytes, uint32_t length, int movieVersion, int makeText) {
  // Null or empty bytes leave the button's actions as they were.
  if (!bytes || length == 0) return;
  // The button keeps a pointer into these bytes, so they must outlive its actions.
  SetButtonActions(button, bytes, length);
  if (makeText) button.actionText = ActionBytesToText(bytes, length, kButtonActions, movieVersion, 0);
}

// Writes the records and the end flag; false when a matrix or colour transform does not fit its
// encoding.
bool WriteButtonRecords(CBitStream& s, const CBtn& button, const CCharacterIds& ids, int version) {
  for (const ButtonRecord& record : button.records) {
    if (!WriteButtonRecord(s, record, ids, version)) return false;
    // The matrix and the transform are bit-packed, so each record is padded to a byte boundary
    // before the next flag byte.
    BitStreamAlignWrite(s);
  }
  // The zero flag byte ends the list, which is where ReadButtonRecords stops.
  BitStreamWriteU8(s, 0);
  return !BitStreamOverrun(s);
}

uint32_t ActionLength(const CBtn& button) {
  // A length without data counts as 0, so the writers never copy from a null pointer.
  return button.actions.data ? button.actions.length : 0;
}

}  // namespace

int WriteButtonRecord(CBitStream& s, const ButtonRecord& record, const CCharacterIds& ids, int version) {
  // Depth is written as 16 bits, so a larger depth refuses the record before anything is written.
  if (record.depth > 0xFFFF) return 0;
  BitStreamWriteU8(s, record.stateFlags);
  BitStreamWriteU16(s, ids.CharacterIdOf(record.symbol));
  BitStreamWriteU16(s, static_cast<uint16_t>(record.depth));
  int ok = WriteMatrix(s, record.matrix);
  // The colour transform is written only when the matrix fitted.
  if (ok && version >= 2) ok = WriteColorTransformAlpha(s, record.colorTransform);
  return ok && !BitStreamOverrun(s);
}

int ReadButtonRecord(CBitStream& s, ButtonRecord& record, int version) {
  record.symbol = BitStreamReadU16(s);
  record.depth = BitStreamReadU16(s);
  ReadMatrix(s, record.matrix);
  if (version >= 2) ReadColorTransformAlpha(s, record.colorTransform);
  return !BitStreamOverrun(s);
}

void SetButtonActions(CBtn& button, uint8_t* bytes, uint32_t length) {
  button.actions.data = bytes;
  button.actions.length = length;
}

int TagDefineButton::WriteDefinition(const CBtn& button, const CCharacterIds& ids) {
  const uint32_t a = ActionLength(button);
  // Room is at most 31 bytes per record, 3 for the id and the end flag, the actions, and 1 for the
  // trailing 0. For example, 2 records and 10 action bytes give 62 + 3 + 10 + 1 = 76.
  const uint32_t room = uint32_t(button.records.size()) * kMaxButtonRecordSizeV1 + 3 + a + 1;
  return WriteTagRecord(*this, kTagDefineButton, room, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    if (!WriteButtonRecords(s, button, ids, 1)) return false;
    BitStreamWriteBytes(s, button.actions.data, a);
    // The extra 0 byte follows the actions, as the DefineButton reader expects when it takes the
    // actions to the end of the body.
    BitStreamWriteU8(s, 0);
    return true;
  });
}

int TagDefineButton::ParseDefinition(CBtn& button, int movieVersion, int makeText) {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  // The id is set on the button before the records, so it is kept even when they fail.
  button.SetCharacterId(characterId_);
  int result = 0;
  if (ReadButtonRecords(s, button, 1)) {
    // The actions run to the end of the record, its closing 0 byte included.
    TakeActions(button, BitStreamBytePointer(s), BitStreamBytesLeft(s), movieVersion, makeText);
    result = 1;
  }
  // The button is bound even after a failed read, so the tag holds what was read.
  BindSymbol(&button);
  return result;
}

int TagDefineButton2::WriteDefinition(const CBtn& button, const CCharacterIds& ids) {
  const uint32_t a = ActionLength(button);
  // 6 bytes cover the id, the menu flags, ActionOffset and the end flag. For example, 3 records
  // and 20 action bytes give 141 + 6 + 20 = 167.
  const uint32_t room = uint32_t(button.records.size()) * kMaxButtonRecordSize + 6 + a;
  return WriteTagRecord(*this, kTagDefineButton2, room, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    BitStreamWriteU8(s, button.menuFlags);
    // This is a placeholder for ActionOffset, which is patched after the records are written.
    BitStreamWriteU16(s, 0);
    if (!WriteButtonRecords(s, button, ids, 2)) return false;
    // ActionOffset is 16 bits: a record list longer than that cannot be followed by actions.
    const uint32_t actionOffset = a ? BitStreamByteCount(s) - kActionOffsetField : 0;
    if (actionOffset > 0xFFFF) return false;
    // The offset is written little-endian over the placeholder at body bytes 3 and 4.
    s.start[kActionOffsetField] = uint8_t(actionOffset);
    s.start[kActionOffsetField + 1] = uint8_t(actionOffset >> 8);
    BitStreamWriteBytes(s, button.actions.data, a);
    return true;
  });
}

int TagDefineButton2::ParseDefinition(CBtn& button, int movieVersion, int makeText) {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  button.SetCharacterId(characterId_);
  // Any non-zero flag byte reads as 1.
  trackAsMenu_ = BitStreamReadU8(s) != 0 ? 1 : 0;
  button.menuFlags = trackAsMenu_;
  const uint32_t actionOffset = BitStreamReadU16(s);
  int result = ReadButtonRecords(s, button, 2) ? 1 : 0;
  if (result && actionOffset != 0) {
    // The sum is 64-bit so that 3 plus the offset cannot wrap. For example, offset 47 puts the
    // actions at body byte 50.
    const uint64_t start = uint64_t(kActionOffsetField) + actionOffset;
    // A start equal to the body length gives length 0, which TakeActions ignores.
    if (start <= GetBodyLength()) {
      TakeActions(button, GetTagData() + start, GetBodyLength() - uint32_t(start), movieVersion, makeText);
    } else {
      result = 0;  // the offset points past the record
    }
  }
  BindSymbol(&button);
  return result;
}

int TagDefineButtonSound::ReadButtonSound(const std::vector<CSymbol*>& library) {
  CBitStream s = BodyStream();
  const uint16_t buttonId = BitStreamReadU16(s);
  // Library ids are 1-based: id 1 is library[0], and 0 or an id past the end gives null.
  CSymbol* symbol = buttonId >= 1 && buttonId <= library.size() ? library[buttonId - 1] : nullptr;
  if (BitStreamOverrun(s) || !symbol || symbol->GetKind() != kKindButton) return 0;
  auto* button = static_cast<CBtn*>(symbol);
  for (SoundInfo& slot : button->sounds) {
    SoundInfo info;
    uint16_t id = BitStreamReadU16(s);
    // An id of 0 has no SoundInfo after it.
    if (id != 0) ReadSoundInfo(s, info);
    // Returning here leaves the slots filled before it already replaced.
    if (BitStreamOverrun(s)) return 0;
    // A sound id must name a sound of the library; anything else reads as no sound.
    CSymbol* sound = id >= 1 && id <= library.size() ? library[id - 1] : nullptr;
    if (!sound || sound->GetKind() != kKindSound) {
      id = 0;
      // The info is cleared as well, so an invalid id empties its slot completely.
      info = SoundInfo{};
    }
    info.sound = id;
    slot = std::move(info);
  }
  return 1;
}

int TagDefineButtonSound::WriteButtonSound(const CBtn& button, const CCharacterIds& ids, uint16_t buttonId) {
  size_t points = 0;
  for (const SoundInfo& sound : button.sounds) points += SoundEnvelopePointsWritten(sound);
  // The room grows by 8 bytes per envelope point; for example, 10 points give 58 + 80 = 138.
  const uint32_t room = uint32_t(58 + 8 * points);
  return WriteTagRecord(*this, kTagDefineButtonSound, room, [&](CBitStream& s) {
    BitStreamWriteU16(s, buttonId);
    for (const SoundInfo& sound : button.sounds) {
      // An unset sound is written as id 0 with no SoundInfo, matching the reader.
      const uint16_t id = sound.sound ? ids.CharacterIdOf(sound.sound) : 0;
      BitStreamWriteU16(s, id);
      if (id == 0) continue;
      uint8_t flags = 0;
      // The flags tell WriteSoundInfo which optional fields follow, so each is set only when its
      // field has a value.
      if (sound.sync == kSoundStop) flags |= kSoundInfoSyncStop;
      if (sound.noMultiple) flags |= kSoundInfoSyncNoMultiple;
      if (SoundEnvelopePointsWritten(sound)) flags |= kSoundInfoHasEnvelope;
      if (sound.loopCount) flags |= kSoundInfoHasLoops;
      if (sound.outPoint) flags |= kSoundInfoHasOutPoint;
      if (sound.inPoint) flags |= kSoundInfoHasInPoint;
      WriteSoundInfo(s, sound, flags);
    }
    return true;
  });
}

int WriteButtonCxform(TagBase& tag, uint16_t characterId, const ColorTransform& transform) {
  return WriteTagRecord(tag, kTagDefineButtonCxform, 26, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId);
    return WriteColorTransform(s, transform) != 0;
  });
}

TagRead CButtonTagBase::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  std::unique_ptr<CButtonTagBase> tag = CreateTagAs<CButtonTagBase>(record);
  auto button = std::make_unique<SWFMovieData::CBtn>();
  // Actions are turned into text only when the reader does not keep raw records.
  tag->ParseDefinition(*button, reader.Version(), !reader.KeepsRaw());
  // The button and its tag are stored together whatever the parse answered.
  return reader.StoreWithTag(std::move(button), std::move(tag));
}

TagRead TagDefineButtonSound::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagDefineButtonSound tag(record);
  // The result is not checked: the record is taken either way.
  tag.ReadButtonSound(reader.Library());
  return TagRead::kTaken;
}

uint32_t TagDefineButton2::AppendDefinition(const SWFMovieData::CBtn& button, uint16_t id,
                                            const CCharacterIds& ids, BufManager& out) {
  const uint32_t bytes = AppendDefinitionRecord<TagDefineButton2>(
      id, out, [&](TagDefineButton2& tag) { return tag.WriteDefinition(button, ids); });
  const bool withSound = std::any_of(std::begin(button.sounds), std::end(button.sounds),
                                     [](const SWFMovieData::SoundInfo& sound) { return sound.sound != 0; });
  // When the definition fails, nothing is appended, not even the sound record.
  if (!bytes || !withSound) return bytes;
  TagDefineButtonSound sounds;
  sounds.WriteButtonSound(button, ids, id);
  // Answers the bytes of both records together.
  return bytes + AppendRecord(out, sounds);
}
