#pragma once
// Tags that carry byte code: DoAction, DoInitAction, DoABC; and ActionBytesToText, which turns
// action byte code into source text through the outside library Pellox when it is present.
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "swf/tags/tag_base.h"

class TagDoAction : public CActionTagBase {
 public:
  using CActionTagBase::CActionTagBase;
  TagDoAction() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // DoAction always takes the long header.
  int WriteTagHeader(uint32_t code, uint32_t length) override { return WriteLongTagHeader(code, length); }
  int WriteDoAction(const DataBlock& block);
  int ReadDoAction(CString& text, int version, int flag, int withText);
};

class TagDoInitAction : public CActionTagBase {
 public:
  using CActionTagBase::CActionTagBase;
  TagDoInitAction() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // DoInitAction of the sprite under spriteId with the actions; answers the bytes added to out.
  static uint32_t AppendInitActions(const DataBlock& actions, uint16_t spriteId, BufManager& out);
  const char* GetName() const override;
  int WriteDoInitAction(const DataBlock& block);
  int ReadDoInitAction(CString& text, int version, int flag, int withText);

  uint16_t spriteId = 0;
};

class TagDoABC : public CActionTagBase {
 public:
  using CActionTagBase::CActionTagBase;
  TagDoABC() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int IsDoABC() const override { return 1; }
  int ReadDoABC(CString& text, int flag);
};

// Action text kinds.
enum : int { kActionList = 0, kButtonActions = 1, kClipActions = 2 };

// The source text of the byte code, through Pellox ("Pellox.dll" in the library's folder, entry
// points ReadAS and FreeAS); "" whenever the library or its entry point is missing.
CString ActionBytesToText(const uint8_t* bytes, uint32_t length, int kind, int version, int reserved);
