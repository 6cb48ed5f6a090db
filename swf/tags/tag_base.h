#pragma once
// The tag class family: one object per SWF tag record (header and body in one buffer), with the
// record-header writers and the queries by which the writer and the reader sort tags.
//
// A tag never owns its buffer. On the writing side the buffer comes from AllocTagBuffer and the
// writer hands it to a BufManager as an owned chunk once the body is filled; on the reading side it
// points into the movie image the reader holds.
#include <cstdint>

#include "swf/model/record_arena.h"
#include "swf/model/records.h"
#include "swf/stream/bit_stream.h"

namespace SWFMovieData {
class CSymbol;
class CShape;
class CMovieClip;
}  // namespace SWFMovieData

// Tag classes read their records into the movie through the reader (timeline_reader.h).
class CTimelineReader;
enum class TagRead;
// Definitions append their records to a writer's output list (tag_record.h).
class BufManager;

// A record as found in a movie image: buffer points at the header, the body follows it.
struct TagRecord {
  uint32_t code = 0;
  uint32_t length = 0;  // body length
  uint8_t* buffer = nullptr;
  uint32_t headerSize = 0;
  // Bytes after the body that lie inside the same buffer (the rest of the movie's data). A body
  // is never read past its length; these only let its last fields be fetched in one step.
  uint32_t bytesAfter = 0;
};

class TagBase {
 public:
  ZX_ARENA_RECORD
  TagBase() = default;
  // Wraps a record found in a movie image, or held by another tag: the buffer is shared, not copied.
  explicit TagBase(const TagRecord& record)
      : code_(record.code),
        length_(record.length),
        buffer_(record.buffer),
        headerSize_(record.headerSize),
        bytesAfter_(record.bytesAfter) {}
  TagBase(const TagBase&) = default;
  TagBase& operator=(const TagBase&) = default;

  virtual ~TagBase() = default;
  // Drops the record (the buffer is not freed).
  virtual void Reset();
  virtual const char* GetName() const { return "Unknown"; }
  virtual int IsControlTag() const { return 0; }
  virtual int IsDefinitionTag() const { return 0; }
  // Reads the held body into the object's fields: 0 here; 1 after reading where overridden.
  virtual int ParseBody() { return 0; }
  virtual int OnRecordHook(int /*argument*/) { return 0; }
  // Definitions: the symbol keeps this tag and takes its character id. 0 here.
  virtual int BindSymbol(SWFMovieData::CSymbol* /*symbol*/) { return 0; }
  virtual int WriteLongTagHeader(uint32_t code, uint32_t length);
  virtual int WriteShortTagHeader(uint32_t code, uint32_t length);
  // Short form for 0 <= length < 63, else the long form.
  virtual int WriteTagHeader(uint32_t code, uint32_t length);
  virtual void AfterWrite() {}

  uint32_t GetCode() const { return code_; }
  uint32_t GetBodyLength() const { return length_; }
  uint8_t* GetRecord() const { return buffer_; }
  uint8_t* GetBuffer() const { return buffer_; }
  uint32_t GetHeaderSize() const { return headerSize_; }
  uint32_t GetTotalSize() const { return headerSize_ + length_; }
  uint8_t* GetTagData() const { return buffer_ ? buffer_ + headerSize_ : nullptr; }
  int IsShortHeader() const { return headerSize_ == 2; }
  int IsLongHeader() const { return headerSize_ == 6; }
  TagRecord AsRecord() const { return {code_, length_, buffer_, headerSize_, bytesAfter_}; }
  // A reader over the body (empty without one); reads end at the body's length.
  CBitStream BodyStream() const;

 protected:
  uint32_t code_ = 0;
  uint32_t length_ = 0;
  uint8_t* buffer_ = nullptr;
  uint32_t headerSize_ = 0;
  uint32_t bytesAfter_ = 0;  // see TagRecord::bytesAfter; 0 for a buffer of its own
};

class CControlTag : public TagBase {
 public:
  using TagBase::TagBase;
  CControlTag() = default;
  int IsControlTag() const override { return 1; }
  virtual int IsDisplayListTag() const { return 0; }
};

class CDisplayListTag : public CControlTag {
 public:
  using CControlTag::CControlTag;
  CDisplayListTag() = default;
  int IsDisplayListTag() const override { return 1; }
  virtual int IsPlaceObjectTag() const { return 0; }
  virtual int IsRemoveObjectTag() const { return 0; }
};

class CPlaceObjectTagBase : public CDisplayListTag {
 public:
  using CDisplayListTag::CDisplayListTag;
  CPlaceObjectTagBase() = default;
  int IsPlaceObjectTag() const override { return 1; }
  virtual int IsPlaceObject() const { return 0; }
  virtual int IsPlaceObject2() const { return 0; }
  virtual int IsPlaceObject3() const { return 0; }
  virtual int HasClipActions() const { return 0; }
  virtual DataBlock* GetClipActions() { return nullptr; }

  uint16_t GetDepth() const { return depth_; }
  void SetDepth(uint16_t depth) { depth_ = depth; }
  uint16_t GetCharacterId() const { return characterId_; }
  void SetCharacterId(uint16_t id) { characterId_ = id; }
  SWFMovieData::Matrix GetMatrix() const { return matrix_; }
  void SetMatrix(const SWFMovieData::Matrix& m) { matrix_ = m; }
  SWFMovieData::ColorTransform GetColorTransform() const { return colorTransform_; }
  void SetColorTransform(const SWFMovieData::ColorTransform& cx) {
    colorTransform_ = cx;
    hasColorTransform_ = 1;
  }
  uint8_t HasColorTransform() const { return hasColorTransform_; }

 protected:
  uint8_t hasColorTransform_ = 0;
  uint16_t depth_ = 0;
  uint16_t characterId_ = 0;
  SWFMovieData::Matrix matrix_;
  SWFMovieData::ColorTransform colorTransform_;
};

class CRemoveObjectTagBase : public CDisplayListTag {
 public:
  using CDisplayListTag::CDisplayListTag;
  CRemoveObjectTagBase() = default;
  int IsRemoveObjectTag() const override { return 1; }
};

class CActionTagBase : public TagBase {
 public:
  using TagBase::TagBase;
  CActionTagBase() = default;
  virtual int IsActionQueryA() const { return 0; }
  virtual int IsActionQueryB() const { return 0; }
  virtual int IsDoABC() const { return 0; }
  DataBlock* GetActions() { return &actions_; }

 protected:
  DataBlock actions_;  // not owned
};

class CDefinitionTag : public TagBase {
 public:
  using TagBase::TagBase;
  CDefinitionTag() = default;
  void Reset() override;
  int IsDefinitionTag() const override { return 1; }
  int BindSymbol(SWFMovieData::CSymbol* symbol) override;

  uint16_t GetCharacterId() const { return characterId_; }
  void SetCharacterId(uint16_t id) { characterId_ = id; }

 protected:
  uint16_t characterId_ = 0;
};

class CShapeTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CShapeTagBase() = default;
  // Fills an empty shape from the body and binds it; answers 1, 0 when the body is damaged.
  virtual int ParseDefinition(SWFMovieData::CShape& shape) = 0;
  // Builds the record from a shape; answers 1, or 0 when no record was produced.
  virtual int WriteDefinition(const SWFMovieData::CShape& shape) = 0;
  virtual int IsDefineShape() const { return 0; }
  virtual int IsDefineShape2() const { return 0; }
  virtual int IsDefineShape3() const { return 0; }
  virtual int IsDefineShape4() const { return 0; }

  SWFMovieData::Rect GetShapeBounds() const { return shapeBounds_; }
  SWFMovieData::Rect GetEdgeBounds() const { return edgeBounds_; }

 protected:
  SWFMovieData::Rect shapeBounds_;
  SWFMovieData::Rect edgeBounds_;
};

class CMorphShapeTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CMorphShapeTagBase() = default;
  virtual int IsDefineMorphShape() const { return 0; }
  virtual int IsDefineMorphShape2() const { return 0; }

  SWFMovieData::Rect GetStartBounds() const { return startBounds_; }
  SWFMovieData::Rect GetEndBounds() const { return endBounds_; }
  SWFMovieData::Rect GetStartEdgeBounds() const { return startEdgeBounds_; }
  SWFMovieData::Rect GetEndEdgeBounds() const { return endEdgeBounds_; }

 protected:
  SWFMovieData::Rect startBounds_;
  SWFMovieData::Rect endBounds_;
  SWFMovieData::Rect startEdgeBounds_;
  SWFMovieData::Rect endEdgeBounds_;
};

class CSpriteTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CSpriteTagBase() = default;
  // The block holds the frame count (u16) and the sprite's control tags, as the timeline writer
  // encodes them. Answers 1.
  virtual int WriteDefinition(const uint8_t* block, uint32_t blockLength) = 0;
  uint16_t GetFrameCount() const { return frameCount_; }
  void SetFrameCount(uint16_t count) { frameCount_ = count; }

 protected:
  uint16_t frameCount_ = 0;
};

class CTextTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CTextTagBase() = default;
  virtual int IsStaticText() const { return 0; }
  virtual int IsDynamicText() const { return 0; }
  SWFMovieData::Rect GetTextBounds() const { return textBounds_; }

 protected:
  SWFMovieData::Rect textBounds_;
};

class CStaticTextTagBase : public CTextTagBase {
 public:
  using CTextTagBase::CTextTagBase;
  CStaticTextTagBase() = default;
  int IsStaticText() const override { return 1; }
  virtual int IsDefineText() const { return 0; }
  virtual int IsDefineText2() const { return 0; }

  SWFMovieData::Matrix GetTextMatrix() const { return textMatrix_; }
  void SetTextMatrix(const SWFMovieData::Matrix& m) { textMatrix_ = m; }
  uint8_t GetGlyphBits() const { return glyphBits_; }
  uint8_t GetAdvanceBits() const { return advanceBits_; }

 protected:
  SWFMovieData::Matrix textMatrix_;
  uint8_t glyphBits_ = 0;
  uint8_t advanceBits_ = 0;
};
