#include "swf/tags/control_tags.h"

#include <cstring>

#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_scratch.h"
#include "swf/tags/tag_strings.h"

namespace {

// A reader over the held body, bounded by its length.
}  // namespace

int TagBackGroundColor::WriteBackgroundColor() {
  WriteTagHeader(kTagBackGroundColor, 3);
  uint8_t* body = GetTagData();
  body[0] = red;
  body[1] = green;
  body[2] = blue;
  AfterWrite();
  return 1;
}

int TagBackGroundColor::ParseBody() {
  CBitStream s = BodyStream();
  red = BitStreamReadU8(s);
  green = BitStreamReadU8(s);
  blue = BitStreamReadU8(s);
  return !BitStreamOverrun(s);
}

int TagFrameLabel::WriteFrameLabel() {
  WriteTagHeader(kTagFrameLabel, Utf8StringSize(label));
  WriteUtf8String(label, GetTagData());
  AfterWrite();
  return 1;
}

int TagFrameLabel::ParseBody() {
  CBitStream s = BodyStream();
  return ReadTagString(s, label);
}

int TagExportAssets::WriteExportAssets() {
  uint32_t length = 2;
  for (const Entry& e : entries) length += 2 + Utf8StringSize(e.name);
  WriteTagHeader(kTagExportAssets, length);
  uint8_t* p = GetTagData();
  const size_t count = entries.size();
  *p++ = static_cast<uint8_t>(count & 0xFF);
  *p++ = static_cast<uint8_t>((count >> 8) & 0xFF);
  for (const Entry& e : entries) {
    *p++ = static_cast<uint8_t>(e.characterId & 0xFF);
    *p++ = static_cast<uint8_t>(e.characterId >> 8);
    p = WriteUtf8String(e.name, p);
  }
  AfterWrite();
  return 1;
}

int TagExportAssets::ParseBody() {
  CBitStream s = BodyStream();
  uint32_t count = BitStreamReadU16(s);
  entries.clear();
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    Entry e;
    e.characterId = BitStreamReadU16(s);
    if (!ReadTagString(s, e.name)) break;
    entries.push_back(e);
  }
  return !BitStreamOverrun(s);
}

int TagDefineSprite::WriteDefinition(const uint8_t* block, uint32_t blockLength) {
  WriteTagHeader(kTagDefineSprite, blockLength + 2);
  uint8_t* body = GetTagData();
  body[0] = static_cast<uint8_t>(characterId_ & 0xFF);
  body[1] = static_cast<uint8_t>(characterId_ >> 8);
  if (blockLength) std::memcpy(body + 2, block, blockLength);
  if (blockLength >= 2) frameCount_ = static_cast<uint16_t>(block[0] | (block[1] << 8));
  AfterWrite();
  return 1;
}

int TagDefineSprite::ReadSpriteHeader() {
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  frameCount_ = BitStreamReadU16(s);
  return !BitStreamOverrun(s);
}

int WriteSymbolClass(TagBase& tag, const std::vector<SymbolClassEntry>& entries) {
  uint32_t size = 2;
  for (const auto& e : entries) size += 2 + Utf8StringSize(e.className);
  tag.WriteTagHeader(kTagSymbolClass, size);
  uint8_t* p = tag.GetTagData();
  *p++ = static_cast<uint8_t>(entries.size() & 0xFF);
  *p++ = static_cast<uint8_t>((entries.size() >> 8) & 0xFF);
  for (const auto& e : entries) {
    *p++ = static_cast<uint8_t>(e.tagId & 0xFF);
    *p++ = static_cast<uint8_t>(e.tagId >> 8);
    p = WriteUtf8String(e.className, p);
  }
  tag.AfterWrite();
  return 1;
}

int ReadSymbolClass(const TagBase& tag, std::vector<SymbolClassEntry>& entries) {
  CBitStream s = tag.BodyStream();
  uint32_t count = BitStreamReadU16(s);
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    SymbolClassEntry e;
    e.tagId = BitStreamReadU16(s);
    if (!ReadTagString(s, e.className)) break;
    entries.push_back(e);
  }
  return !BitStreamOverrun(s);
}

int WriteSceneLabels(TagBase& tag, const std::vector<SceneLabel>& scenes,
                     const std::vector<SceneLabel>& labels) {
  uint32_t room = 10;
  for (const auto& e : scenes) room += Utf8StringSize(e.name) + 5;
  for (const auto& e : labels) room += Utf8StringSize(e.name) + 5;
  uint8_t* scratch = GetTagScratch(room);
  uint8_t* p = WriteEncodedU32(scratch, static_cast<uint32_t>(scenes.size()));
  for (const auto& e : scenes) p = WriteUtf8String(e.name, WriteEncodedU32(p, e.frame));
  p = WriteEncodedU32(p, static_cast<uint32_t>(labels.size()));
  for (const auto& e : labels) p = WriteUtf8String(e.name, WriteEncodedU32(p, e.frame));
  const uint32_t used = static_cast<uint32_t>(p - scratch);
  tag.WriteTagHeader(kTagDefineSceneAndFrameLabelData, used);
  std::memcpy(tag.GetTagData(), scratch, used);
  tag.AfterWrite();
  return 1;
}

int ReadSceneLabels(const TagBase& tag, std::vector<SceneLabel>& scenes, std::vector<SceneLabel>& labels) {
  CBitStream s = tag.BodyStream();
  for (auto* list : {&scenes, &labels}) {
    uint32_t count = ReadEncodedU32(s);
    for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
      SceneLabel e;
      e.frame = ReadEncodedU32(s);
      if (!ReadTagString(s, e.name)) break;
      list->push_back(e);
    }
  }
  return !BitStreamOverrun(s);
}
