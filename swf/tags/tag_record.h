#pragma once
// How every tag writer builds its record: the body is encoded through a CBitStream into this
// thread's scratch space, then the header is written for the length the body took (short or long
// by length, or always long) and the body is copied behind it. A body that does not fit its
// encoding, or the room it was given, leaves no record.
#include <cstdint>

#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_base.h"
#include "swf/util/buf_manager.h"

enum class TagHeaderForm { kByLength, kLong };

// Opens a stream over at least room zero bytes of this thread's scratch space (GetTagScratch).
CBitStream OpenTagBodyScratch(uint32_t room);

// Writes the header for the bytes written to body (aligned first) and copies them behind it, then
// AfterWrite. Answers 1; 0 with no record when body overran.
int FinishTagRecord(TagBase& tag, uint32_t code, CBitStream& body, TagHeaderForm form);

// encode (CBitStream&) -> bool writes the body, false when a field does not fit its encoding.
// room is an upper bound of the body's size. Answers 1, or 0 with no record.
template <typename Encode>
int WriteTagRecord(TagBase& tag, uint32_t code, uint32_t room, Encode&& encode,
                   TagHeaderForm form = TagHeaderForm::kByLength) {
  CBitStream body = OpenTagBodyScratch(room);
  if (!encode(body)) return 0;
  return FinishTagRecord(tag, code, body, form);
}

// Appends the record the tag holds (header and body) as an owned chunk and drops it from the tag;
// answers its length (0 when the tag holds none).
inline uint32_t AppendRecord(BufManager& out, TagBase& tag) {
  if (!tag.GetRecord()) return 0;
  uint32_t n = tag.GetTotalSize();
  out.AddChunk(tag.GetRecord(), n, 1);
  tag.TagBase::Reset();
  return n;
}

// A definition of class Tag under a character id, appended to out: write (Tag&) -> int builds its
// record. Answers the bytes added; 0, with nothing added, when write made no record.
template <typename Tag, typename Write>
uint32_t AppendDefinitionRecord(uint16_t id, BufManager& out, Write&& write) {
  Tag tag;
  tag.SetCharacterId(id);
  if (!write(tag)) return 0;
  return AppendRecord(out, tag);
}
