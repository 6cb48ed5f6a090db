/*
 * Encodes a tag body in thread scratch space, then writes the header for its measured length and
 * copies the body behind it.
 */
#include "swf/tags/tag_record.h"

#include <cstring>

#include "swf/tags/tag_scratch.h"

CBitStream OpenTagBodyScratch(uint32_t room) {
  CBitStream s;
  BitStreamOpen(s, GetTagScratch(room), room);
  return s;
}

int FinishTagRecord(TagBase& tag, uint32_t code, CBitStream& body, TagHeaderForm form) {
  BitStreamAlignWrite(body);
  // Returns before any header is written, so an overrun body makes no record.
  if (BitStreamOverrun(body)) return 0;
  const uint32_t n = BitStreamByteCount(body);
  if (form == TagHeaderForm::kLong)
    tag.WriteLongTagHeader(code, n);
  else
    tag.WriteTagHeader(code, n);
  if (n) std::memcpy(tag.GetTagData(), body.start, n);
  tag.AfterWrite();
  return 1;
}
