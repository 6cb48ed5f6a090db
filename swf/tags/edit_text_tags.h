#pragma once
// DefineEditText (code 37): an edit text of the movie description written as a text field
// record, and read back into one.
#include <cstdint>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/tags/symbol_list.h"
#include "swf/tags/tag_base.h"
#include "swf/tags/text_tags.h"

// The two flag bytes read as one value, the first byte high.
enum : uint16_t {
  kEditHasText = 0x8000,
  kEditWordWrap = 0x4000,
  kEditMultiline = 0x2000,
  kEditPassword = 0x1000,
  kEditReadOnly = 0x0800,
  kEditHasTextColor = 0x0400,
  kEditHasMaxLength = 0x0200,
  kEditHasFont = 0x0100,
  kEditHasFontClass = 0x0080,
  kEditAutoSize = 0x0040,
  kEditHasLayout = 0x0020,
  kEditNoSelect = 0x0010,
  kEditBorder = 0x0008,
  kEditWasStatic = 0x0004,
  kEditHtml = 0x0002,
  kEditUseOutlines = 0x0001,
};

// The face a field takes when its record names no font that was read: SimSun under its Chinese
// name, 宋体 (in UTF-8, the system code page here).
extern const char kEditTextDefaultFace[];

class CDynamicTextTagBase : public CTextTagBase {
 public:
  using CTextTagBase::CTextTagBase;
  CDynamicTextTagBase() = default;
  int IsDynamicText() const override { return 1; }
  virtual int IsEditText() const { return 0; }

  uint16_t GetFlags() const { return flags_; }
  int HasFlag(uint16_t flag) const { return (flags_ & flag) != 0; }
  uint16_t GetFontId() const { return fontId_; }
  uint16_t GetFontHeight() const { return fontHeight_; }
  SWFMovieData::RGBA GetTextColor() const { return color_; }
  uint16_t GetMaxLength() const { return maxLength_; }
  uint8_t GetAlign() const { return align_; }
  uint16_t GetLeftMargin() const { return leftMargin_; }
  uint16_t GetRightMargin() const { return rightMargin_; }
  int16_t GetIndent() const { return indent_; }
  int16_t GetLeading() const { return leading_; }
  const CString& GetFontClass() const { return fontClass_; }
  const CString& GetVariableName() const { return variableName_; }
  const CString& GetInitialText() const { return initialText_; }

 protected:
  uint16_t flags_ = 0;
  uint16_t fontId_ = 0;
  uint16_t fontHeight_ = 0;
  SWFMovieData::RGBA color_;
  uint16_t maxLength_ = 0;
  uint8_t align_ = 0;  // SWF coding: 0 left, 1 right, 2 centre, 3 justify
  uint16_t leftMargin_ = 0;
  uint16_t rightMargin_ = 0;
  int16_t indent_ = 0;
  int16_t leading_ = 0;
  CString fontClass_;
  CString variableName_;
  CString initialText_;
};

class TagDefineEditText : public CDynamicTextTagBase {
 public:
  using CDynamicTextTagBase::CDynamicTextTagBase;
  TagDefineEditText() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // DefineEditText of a dynamic or input text under id. Answers the bytes added to out; 0, with
  // nothing added, when a field does not fit its encoding.
  static uint32_t AppendDefinition(SWFMovieData::CTextField& field, uint16_t id, const TextFontList& fonts,
                                   BufManager& out);
  const char* GetName() const override;
  int IsEditText() const override { return 1; }

  // Builds the record from the field (the tag carries the character id already). The font is
  // the first of the list with the field's face and style flags (text kind 2: the first entry of
  // its font list); a field whose face is not in the list is written without HasFont. Reduces
  // the field's line mode to its two low bits. 1.
  int WriteFromField(SWFMovieData::CTextField& field, const TextFontList& fonts);
  // Reads the held record into the field and binds it; the fonts are found among the symbols
  // read so far. 1, or 0 when the record is damaged.
  int ParseToField(SWFMovieData::CTextField& field, const CSymbolList& symbols, int movieVersion);
};
