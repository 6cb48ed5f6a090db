/*
 * Writes SWF record headers into a freshly allocated tag buffer, opens a bit stream over the body
 * behind them, and binds definition tags to the symbols they describe.
 */
#include "swf/tags/tag_base.h"

#include "swf/model/movie.h"
#include "swf/stream/tag_buffer.h"

void TagBase::Reset() {
  code_ = 0;
  length_ = 0;
  buffer_ = nullptr;
  headerSize_ = 0;
  bytesAfter_ = 0;
}

// The stream starts past the header (2 or 6 bytes); a tag with no buffer yields an empty stream.
CBitStream TagBase::BodyStream() const {
  CBitStream s;
  if (buffer_)
    BitStreamOpenInBuffer(s, buffer_ + headerSize_, length_, bytesAfter_);
  else
    BitStreamOpen(s, nullptr, 0);
  return s;
}

int TagBase::WriteLongTagHeader(uint32_t code, uint32_t length) {
  code_ = code;
  length_ = length;
  headerSize_ = 6;
  buffer_ = AllocTagBuffer(length + 6);
  bytesAfter_ = 0;
  // Length field 63 marks the long form, with the length following as 32-bit little-endian; e.g.
  // code 14 gives 959, bytes 0xBF 0x03.
  const uint32_t head = code * 64 + 63;
  buffer_[0] = static_cast<uint8_t>(head & 0xFF);
  buffer_[1] = static_cast<uint8_t>((head >> 8) & 0xFF);
  for (int i = 0; i < 4; ++i) buffer_[2 + i] = static_cast<uint8_t>(length >> (8 * i));
  return 1;
}

int TagBase::WriteShortTagHeader(uint32_t code, uint32_t length) {
  code_ = code;
  length_ = length;
  headerSize_ = 2;
  buffer_ = AllocTagBuffer(length + 2);
  bytesAfter_ = 0;
  const uint32_t head = code * 64 + (length & 63);
  buffer_[0] = static_cast<uint8_t>(head & 0xFF);
  buffer_[1] = static_cast<uint8_t>((head >> 8) & 0xFF);
  return 1;
}

int TagBase::WriteTagHeader(uint32_t code, uint32_t length) {
  // Bodies of 0..62 bytes fit the six-bit field; 63 is taken by the long-form marker.
  if (length < 63) return WriteShortTagHeader(code, length);
  return WriteLongTagHeader(code, length);
}

void CDefinitionTag::Reset() {
  characterId_ = 0;
  TagBase::Reset();
}

// The symbol takes this tag as its kept tag and this tag's character id; 0 only for a null symbol.
int CDefinitionTag::BindSymbol(SWFMovieData::CSymbol* symbol) {
  if (!symbol) return 0;
  symbol->SetKeptTag(this);
  symbol->SetCharacterId(characterId_);
  return 1;
}
