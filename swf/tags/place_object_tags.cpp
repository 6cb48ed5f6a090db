/*
 * Reads the RemoveObject, RemoveObject2, PlaceObject, PlaceObject2 and PlaceObject3 bodies and
 * hands each to the timeline reader as a Placement or a removal by depth, and writes RemoveObject2
 * and PlaceObject2 records. PlaceObject2 and PlaceObject3 share CPlaceObject2Base, read in a fixed
 * order: the flag byte, the depth, the optional fields in flag order, then the clip actions as
 * every byte left in the body. PlaceFrom copies the shared fields and the presence flags into a
 * Placement, so the reader applies only the fields the tag carried.
 */
#include "swf/tags/place_object_tags.h"

#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/tag_strings.h"
#include "swf/tags/timeline_reader.h"

namespace {

// The bytes from the stream's (aligned) position to the end of the body.
DataBlock RestOfBody(CBitStream& s) {
  // Aligning first makes the block start on a whole byte, since the fields before the clip actions
  // may end mid-byte.
  BitStreamAlignRead(s);
  DataBlock block;
  block.data = BitStreamBytePointer(s);
  block.length = block.data ? BitStreamBytesLeft(s) : 0;
  // With no pointer or no bytes left the block is empty with null data, so a length of 0 always
  // comes with a null pointer.
  if (block.length == 0) block.data = nullptr;
  return block;
}

// Room for the fixed fields of a placement: flags, depth, id, the widest MATRIX and CXFORM,
// ratio and clip depth.
constexpr uint32_t kPlacementFieldRoom = 80;

}  // namespace

int TagRemoveObject::ParseBody() {
  CBitStream s = BodyStream();
  // RemoveObject holds a character id and then a depth; overrun is checked once, after both reads.
  characterId = BitStreamReadU16(s);
  depth = BitStreamReadU16(s);
  return !BitStreamOverrun(s);
}

int TagRemoveObject2::ParseBody() {
  CBitStream s = BodyStream();
  depth = BitStreamReadU16(s);
  return !BitStreamOverrun(s);
}

int TagRemoveObject2::WriteRemoveObject2() {
  return WriteTagRecord(*this, kTagRemoveObject2, 2, [this](CBitStream& s) {
    BitStreamWriteU16(s, depth);
    return true;
  });
}

int TagPlaceObject::ParseBody() {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  depth_ = BitStreamReadU16(s);
  ReadMatrix(s, matrix_);
  BitStreamAlignRead(s);
  // PlaceObject has no flag for its colour transform: one is read only when bytes remain after the
  // aligned matrix.
  if (BitStreamBytesLeft(s) > 0) {
    hasColorTransform_ = 1;
    ReadColorTransform(s, colorTransform_);
  } else {
    hasColorTransform_ = 0;
  }
  return !BitStreamOverrun(s);
}

void CPlaceObject2Base::ResetPlacementFlags() {
  hasClipActions = hasClipDepth = hasName = hasRatio = hasMatrix = hasCharacter = move = 0;
  hasColorTransform_ = 0;
  // The depth is set to 1 rather than 0, so a tag that is reset but never read still has a
  // placeable depth.
  depth_ = 1;
}

// The bits are read in the order that WritePlaceObject2 writes them, first bit first.
void CPlaceObject2Base::ReadPlacementFlags(CBitStream& s) {
  hasClipActions = static_cast<uint8_t>(BitStreamReadBit(s));
  hasClipDepth = static_cast<uint8_t>(BitStreamReadBit(s));
  hasName = static_cast<uint8_t>(BitStreamReadBit(s));
  hasRatio = static_cast<uint8_t>(BitStreamReadBit(s));
  hasColorTransform_ = static_cast<uint8_t>(BitStreamReadBit(s));
  hasMatrix = static_cast<uint8_t>(BitStreamReadBit(s));
  hasCharacter = static_cast<uint8_t>(BitStreamReadBit(s));
  move = static_cast<uint8_t>(BitStreamReadBit(s));
}

void CPlaceObject2Base::ReadPlacementFields(CBitStream& s) {
  if (hasCharacter) characterId_ = BitStreamReadU16(s);
  if (hasMatrix) ReadMatrix(s, matrix_);
  if (hasColorTransform_) ReadColorTransformAlpha(s, colorTransform_);
  // The matrix and colour transform are bit-packed, so alignment is needed before the byte fields
  // ratio, name and clip depth.
  BitStreamAlignRead(s);
  if (hasRatio) ratio = BitStreamReadU16(s);
  if (hasName) ReadTagString(s, name);
  if (hasClipDepth) clipDepth = BitStreamReadU16(s);
}

void CPlaceObject2Base::ReadClipActions(CBitStream& s, int version, int withText) {
  // The text is cleared on every read, so a tag without clip actions keeps no text from an earlier
  // read.
  actionText.Empty();
  if (!hasClipActions) return;
  clipActions = RestOfBody(s);
  // The bytes become text only when the caller asks (ReadRecord passes !KeepsRaw()) and there is
  // at least one byte.
  if (withText && clipActions.length)
    actionText = ActionBytesToText(clipActions.data, clipActions.length, kClipActions, version, 0);
}

void TagPlaceObject2::Reset() {
  ResetPlacementFlags();
}

int TagPlaceObject2::WritePlaceObject2(int, int) {
  // The clip-actions flag is written as 0 when the block is empty, even if hasClipActions is set,
  // so the flag and the bytes always agree.
  const uint8_t withActions = hasClipActions && clipActions.data && clipActions.length ? 1 : 0;
  const uint32_t room =
      kPlacementFieldRoom + (hasName ? Utf8StringSize(name) : 0) + (withActions ? clipActions.length : 0);
  return WriteTagRecord(*this, kTagPlaceObject2, room, [&](CBitStream& s) {
    BitStreamWriteBit(s, withActions);
    BitStreamWriteBit(s, hasClipDepth);
    BitStreamWriteBit(s, hasName);
    BitStreamWriteBit(s, hasRatio);
    BitStreamWriteBit(s, hasColorTransform_);
    BitStreamWriteBit(s, hasMatrix);
    BitStreamWriteBit(s, hasCharacter);
    BitStreamWriteBit(s, move);
    BitStreamWriteU16(s, depth_);
    if (hasCharacter) BitStreamWriteU16(s, characterId_);
    // A matrix or colour transform that does not fit its fields stops the body with false.
    if (hasMatrix && !WriteMatrix(s, matrix_)) return false;
    if (hasColorTransform_ && !WriteColorTransformAlpha(s, colorTransform_)) return false;
    BitStreamAlignWrite(s);
    if (hasRatio) BitStreamWriteU16(s, ratio);
    if (hasName) WriteUtf8String(s, name);
    if (hasClipDepth) BitStreamWriteU16(s, clipDepth);
    if (withActions) BitStreamWriteBytes(s, clipActions.data, clipActions.length);
    return true;
  });
}

int TagPlaceObject2::ReadPlaceObject2(int version, int withText) {
  CBitStream s = BodyStream();
  ReadPlacementFlags(s);
  depth_ = BitStreamReadU16(s);
  ReadPlacementFields(s);
  ReadClipActions(s, version, withText);
  return !BitStreamOverrun(s);
}

void TagPlaceObject3::Reset() {
  ResetPlacementFlags();
  hasImage = hasClassName = hasCacheAsBitmap = hasBlendMode = hasFilterList = 0;
}

int TagPlaceObject3::ReadPlaceObject3(int version, int withText) {
  CBitStream s = BodyStream();
  ReadPlacementFlags(s);
  // Three reserved bits come before the PlaceObject3 flags and are dropped.
  BitStreamReadBits(s, 3);
  hasImage = static_cast<uint8_t>(BitStreamReadBit(s));
  hasClassName = static_cast<uint8_t>(BitStreamReadBit(s));
  hasCacheAsBitmap = static_cast<uint8_t>(BitStreamReadBit(s));
  hasBlendMode = static_cast<uint8_t>(BitStreamReadBit(s));
  hasFilterList = static_cast<uint8_t>(BitStreamReadBit(s));
  depth_ = BitStreamReadU16(s);
  // The class name comes before the shared fields, and it is read either when its flag is set or
  // when both hasImage and hasCharacter are set.
  if (hasClassName || (hasImage && hasCharacter)) ReadTagString(s, className);
  ReadPlacementFields(s);
  // When a filter list is present, the read answers 0 after the shared fields, and the blend mode
  // and clip actions stay unread.
  if (hasFilterList) return 0;
  if (hasBlendMode) blendMode = BitStreamReadU8(s);
  // The cache-as-bitmap byte is read to step past it and is not kept.
  if (hasCacheAsBitmap) BitStreamReadU8(s);
  ReadClipActions(s, version, withText);
  return !BitStreamOverrun(s);
}

namespace {

// The fields every PlaceObject version has.
Placement PlacementOf(const CPlaceObjectTagBase& tag) {
  Placement p;
  p.depth = tag.GetDepth();
  p.characterId = tag.GetCharacterId();
  p.matrix = tag.GetMatrix();
  p.hasColorTransform = tag.HasColorTransform() != 0;
  p.colorTransform = tag.GetColorTransform();
  return p;
}

TagRead PlaceFrom(const CPlaceObject2Base& tag, const TagRecord& record, CTimelineReader& reader) {
  Placement p = PlacementOf(tag);
  p.move = tag.move;
  p.hasCharacter = tag.hasCharacter;
  p.hasMatrix = tag.hasMatrix;
  p.hasName = tag.hasName;
  p.name = tag.name;
  p.hasRatio = tag.hasRatio;
  p.ratio = tag.ratio;
  p.hasClipDepth = tag.hasClipDepth;
  p.clipDepth = tag.clipDepth;
  p.clipActionText = tag.actionText;
  // The action bytes are copied only when the flag is set, while the text (empty then) is always
  // copied.
  if (tag.hasClipActions) p.clipActions = tag.clipActions;
  reader.Place(p, false, record);
  return TagRead::kTaken;
}

template <typename RemoveTag>
TagRead RemoveFrom(const TagRecord& record, CTimelineReader& reader) {
  // RemoveTag must take the record in its constructor and provide ParseBody() and a depth field.
  RemoveTag tag(record);
  if (!tag.ParseBody()) return TagRead::kDamaged;
  reader.Remove(tag.depth, record);
  return TagRead::kTaken;
}

}  // namespace

TagRead TagPlaceObject::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagPlaceObject tag(record);
  if (!tag.ParseBody()) return TagRead::kDamaged;
  Placement p = PlacementOf(tag);
  // PlaceObject always names a character and carries a matrix, so both flags are set; it is the
  // only caller that passes true to Place.
  p.hasMatrix = true;
  p.hasCharacter = true;
  reader.Place(p, true, record);
  return TagRead::kTaken;
}

TagRead TagPlaceObject2::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagPlaceObject2 tag(record);
  // A failed PlaceObject2 read is reported as damaged and placed nowhere.
  if (!tag.ReadPlaceObject2(reader.Version(), !reader.KeepsRaw())) return TagRead::kDamaged;
  return PlaceFrom(tag, record, reader);
}

TagRead TagPlaceObject3::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagPlaceObject3 tag(record);
  // The read result is not tested, so a PlaceObject3 body is placed whatever its read answered.
  tag.ReadPlaceObject3(reader.Version(), !reader.KeepsRaw());
  return PlaceFrom(tag, record, reader);
}

TagRead TagRemoveObject::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  return RemoveFrom<TagRemoveObject>(record, reader);
}

TagRead TagRemoveObject2::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  return RemoveFrom<TagRemoveObject2>(record, reader);
}
