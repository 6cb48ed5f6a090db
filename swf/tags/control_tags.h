#pragma once
// Timeline structure tags: End, ShowFrame, SetBackgroundColor, FrameLabel, ExportAssets,
// DefineSprite, and the SymbolClass and scene/frame-label records.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/tags/tag_base.h"

class TagEnd : public CControlTag {
 public:
  using CControlTag::CControlTag;
  TagEnd() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int WriteEnd() { return WriteTagHeader(0, 0); }
};

class TagShowFrame : public CDisplayListTag {
 public:
  using CDisplayListTag::CDisplayListTag;
  TagShowFrame() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int WriteShowFrame() { return WriteTagHeader(1, 0); }
};

class TagBackGroundColor : public CControlTag {
 public:
  using CControlTag::CControlTag;
  TagBackGroundColor() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  int ParseBody() override;
  int WriteBackgroundColor();

  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

class TagFrameLabel : public CControlTag {
 public:
  using CControlTag::CControlTag;
  TagFrameLabel() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  void FormatAsString(const CString& text) { label = text; }
  int WriteFrameLabel();
  int ParseBody() override;

  CString label;
};

class TagExportAssets : public TagBase {
 public:
  struct Entry {
    uint16_t characterId = 0;
    CString name;
  };
  using TagBase::TagBase;
  TagExportAssets() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  void AddExportAsset(uint16_t characterId, const CString& name) { entries.push_back({characterId, name}); }
  int WriteExportAssets();
  int ParseBody() override;

  std::vector<Entry> entries;
};

class TagDefineSprite : public CSpriteTagBase {
 public:
  using CSpriteTagBase::CSpriteTagBase;
  TagDefineSprite() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // DefineSprite under id of a block that the timeline writer made (frame count and control
  // tags); answers the bytes added to out.
  static uint32_t AppendDefinition(const uint8_t* block, uint32_t blockLength, uint16_t id, BufManager& out);
  const char* GetName() const override;
  // Writes SpriteId (the character id), then the block: frame count and control tags.
  int WriteDefinition(const uint8_t* block, uint32_t blockLength) override;
  // Reads the sprite id and frame count; the control tags after them are the sprite parser's.
  int ReadSpriteHeader();
};

// SymbolClass (76) and the scene and frame label record (86): no classes of their own.
struct SymbolClassEntry {
  uint16_t tagId = 0;
  CString className;
};
int WriteSymbolClass(TagBase& tag, const std::vector<SymbolClassEntry>& entries);
int ReadSymbolClass(const TagBase& tag, std::vector<SymbolClassEntry>& entries);

struct SceneLabel {
  uint32_t frame = 0;  // frame offset of a scene, frame number of a label
  CString name;
};
int WriteSceneLabels(TagBase& tag, const std::vector<SceneLabel>& scenes,
                     const std::vector<SceneLabel>& labels);
int ReadSceneLabels(const TagBase& tag, std::vector<SceneLabel>& scenes, std::vector<SceneLabel>& labels);
