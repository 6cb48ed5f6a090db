#include "swf/tags/button_tags.h"

#include <algorithm>
#include <cstring>

#include "swf/stream/record_codecs.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/util/global_temp_buffer.h"
#include "swf/writer/character_builder.h"

using namespace SWFMovieData;

namespace {

void RecordDependency(CSymbol& symbol, uint16_t id) {
  auto& ids = symbol.Dependencies();
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Reads flag bytes and records up to the end flag; false when the body ends first.
bool ReadButtonRecords(CBitStream& s, CBtn& button, int version) {
  for (;;) {
    uint8_t flags = BitStreamReadU8(s);
    if (BitStreamOverrun(s)) return false;
    if (flags == 0) return true;
    ButtonRecord record;
    record.stateFlags = flags;
    ReadButtonRecord(s, record, version);
    BitStreamAlignRead(s);
    if (BitStreamOverrun(s)) return false;
    button.records.push_back(record);
    RecordDependency(button, record.symbol);
  }
}

void TakeActions(CBtn& button, uint8_t* bytes, uint32_t length, int movieVersion, int makeText) {
  if (!bytes || length == 0) return;
  SetButtonActions(button, bytes, length);
  if (makeText) button.actionText = ActionBytesToText(bytes, length, kButtonActions, movieVersion, 0);
}

// Encodes the records and the end flag into scratch space; answers the byte count, or 0 when a
// matrix or colour transform does not fit its encoding (or the stream overran, which the sizes
// rule out).
uint32_t EncodeRecords(CBitStream& s, const CBtn& button, const CCharacterBuilder& builder, int version) {
  for (const ButtonRecord& record : button.records) {
    if (!WriteButtonRecord(s, record, builder, version)) return 0;
    BitStreamAlignWrite(s);
  }
  BitStreamWriteU8(s, 0);
  return BitStreamOverrun(s) ? 0 : BitStreamByteCount(s);
}

uint32_t ActionLength(const CBtn& button) {
  return button.actions.data ? button.actions.length : 0;
}

}  // namespace

int WriteButtonRecord(CBitStream& s, const ButtonRecord& record, const CCharacterBuilder& builder,
                      int version) {
  BitStreamWriteU8(s, record.stateFlags);
  BitStreamWriteU16(s, builder.CharacterIdOf(record.symbol));
  BitStreamWriteU16(s, record.depth);
  int ok = WriteMatrix(s, record.matrix);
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

int TagDefineButton::WriteDefinition(const CBtn& button, const CCharacterBuilder& builder) {
  const uint32_t room = uint32_t(button.records.size()) * kMaxButtonRecordSizeV1 + 3;
  uint8_t* scratch = CGlobalTempBuffer::GetInstance()->GetBuffer(room);
  CBitStream s;
  BitStreamOpen(s, scratch, room);
  BitStreamWriteU16(s, characterId_);
  const uint32_t r = EncodeRecords(s, button, builder, 1);
  if (r == 0) return 0;
  const uint32_t a = ActionLength(button);
  WriteTagHeader(kTagDefineButton, r + a + 1);
  uint8_t* body = GetTagData();
  std::memcpy(body, scratch, r);
  if (a) std::memcpy(body + r, button.actions.data, a);
  body[r + a] = 0;
  AfterWrite();
  return 1;
}

int TagDefineButton::ParseDefinition(CBtn& button, int movieVersion, int makeText) {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  button.SetCharacterId(characterId_);
  int result = 0;
  if (ReadButtonRecords(s, button, 1)) {
    // The actions run to the end of the record, its closing 0 byte included.
    TakeActions(button, BitStreamBytePointer(s), BitStreamBytesLeft(s), movieVersion, makeText);
    result = 1;
  }
  BindSymbol(&button);
  return result;
}

int TagDefineButton2::WriteDefinition(const CBtn& button, const CCharacterBuilder& builder) {
  const uint32_t room = uint32_t(button.records.size()) * kMaxButtonRecordSize + 3;
  uint8_t* scratch = CGlobalTempBuffer::GetInstance()->GetBuffer(room);
  CBitStream s;
  BitStreamOpen(s, scratch, room);
  const uint32_t r = EncodeRecords(s, button, builder, 2);
  const uint32_t a = ActionLength(button);
  const uint32_t actionOffset = a ? r + 2 : 0;
  // ActionOffset is 16 bits: a record list longer than that cannot be followed by actions.
  if (r == 0 || actionOffset > 0xFFFF) return 0;
  WriteTagHeader(kTagDefineButton2, a + r + 5);
  uint8_t* body = GetTagData();
  body[0] = uint8_t(characterId_), body[1] = uint8_t(characterId_ >> 8);
  body[2] = button.menuFlags;
  body[3] = uint8_t(actionOffset), body[4] = uint8_t(actionOffset >> 8);
  std::memcpy(body + 5, scratch, r);
  if (a) std::memcpy(body + 5 + r, button.actions.data, a);
  AfterWrite();
  return 1;
}

int TagDefineButton2::ParseDefinition(CBtn& button, int movieVersion, int makeText) {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  button.SetCharacterId(characterId_);
  trackAsMenu_ = BitStreamReadU8(s) != 0 ? 1 : 0;
  button.menuFlags = trackAsMenu_;
  constexpr uint32_t kActionOffsetField = 3;
  const uint32_t actionOffset = BitStreamReadU16(s);
  int result = ReadButtonRecords(s, button, 2) ? 1 : 0;
  if (result && actionOffset != 0) {
    const uint64_t start = uint64_t(kActionOffsetField) + actionOffset;
    if (start <= GetBodyLength()) {
      TakeActions(button, GetTagData() + start, GetBodyLength() - uint32_t(start), movieVersion, makeText);
    } else {
      result = 0;  // the offset points past the record
    }
  }
  BindSymbol(&button);
  return result;
}

int TagDefineButtonSound::WriteButtonSound(const CBtn& button, const CCharacterBuilder& builder,
                                           uint16_t buttonId) {
  size_t points = 0;
  for (const SoundInfo& sound : button.sounds) points += SoundEnvelopePointsWritten(sound);
  const uint32_t room = uint32_t(58 + 8 * points);
  uint8_t* scratch = CGlobalTempBuffer::GetInstance()->GetBuffer(room);
  CBitStream s;
  BitStreamOpen(s, scratch, room);
  BitStreamWriteU16(s, buttonId);
  for (const SoundInfo& sound : button.sounds) {
    const uint16_t id = sound.sound ? builder.CharacterIdOf(sound.sound) : 0;
    BitStreamWriteU16(s, id);
    if (id == 0) continue;
    uint8_t flags = 0;
    if (sound.sync == kSoundStop) flags |= kSoundInfoSyncStop;
    if (sound.noMultiple) flags |= kSoundInfoSyncNoMultiple;
    if (SoundEnvelopePointsWritten(sound)) flags |= kSoundInfoHasEnvelope;
    if (sound.loopCount) flags |= kSoundInfoHasLoops;
    if (sound.outPoint) flags |= kSoundInfoHasOutPoint;
    if (sound.inPoint) flags |= kSoundInfoHasInPoint;
    WriteSoundInfo(s, sound, flags);
  }
  const uint32_t n = BitStreamByteCount(s);
  WriteTagHeader(kTagDefineButtonSound, n);
  std::memcpy(GetTagData(), scratch, n);
  AfterWrite();
  return 1;
}

int TagDefineButtonSound::ReadButtonSound(const std::vector<CSymbol*>& library) {
  CBitStream s = BodyStream();
  const uint16_t buttonId = BitStreamReadU16(s);
  CSymbol* symbol = buttonId >= 1 && buttonId <= library.size() ? library[buttonId - 1] : nullptr;
  if (BitStreamOverrun(s) || !symbol || symbol->GetKind() != kKindButton) return 0;
  auto* button = static_cast<CBtn*>(symbol);
  for (SoundInfo& slot : button->sounds) {
    SoundInfo info;
    uint16_t id = BitStreamReadU16(s);
    if (id != 0) ReadSoundInfo(s, info);
    if (BitStreamOverrun(s)) return 0;
    // A sound id must name a sound of the library; anything else reads as no sound.
    CSymbol* sound = id >= 1 && id <= library.size() ? library[id - 1] : nullptr;
    if (!sound || sound->GetKind() != kKindSound) {
      id = 0;
      info = SoundInfo{};
    }
    info.sound = id;
    slot = std::move(info);
  }
  return 1;
}

int WriteButtonCxform(TagBase& tag, uint16_t characterId, const ColorTransform& transform) {
  uint8_t buffer[26] = {};
  CBitStream s;
  BitStreamOpen(s, buffer, sizeof buffer);
  BitStreamWriteU16(s, characterId);
  WriteColorTransform(s, transform);
  const uint32_t n = BitStreamByteCount(s);
  tag.WriteTagHeader(kTagDefineButtonCxform, n);
  std::memcpy(tag.GetTagData(), buffer, n);
  tag.AfterWrite();
  return 1;
}
