#pragma once
// Font tags: DefineFont2 built from an installed face for the characters the texts use, and the
// readers of DefineFont, DefineFont2, DefineFont3, DefineFontInfo and DefineFontInfo2 into the
// movie description's FontRecord. A font tag keeps references into its own record (code table,
// advances, offsets, glyph data); every reference lies inside the record.
#include <cstdint>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/tags/symbol_list.h"
#include "swf/tags/tag_base.h"
#include "swf/util/buf_manager.h"

class CFontInfTagBase;

// DefineFont2/3 flag bits.
enum : uint8_t {
  kFontFlagHasLayout = 0x80,
  kFontFlagShiftJis = 0x40,
  kFontFlagSmallText = 0x20,
  kFontFlagAnsi = 0x10,
  kFontFlagWideOffsets = 0x08,
  kFontFlagWideCodes = 0x04,
  kFontFlagItalic = 0x02,
  kFontFlagBold = 0x01,
};

// DefineFontInfo/2 flag bits.
enum : uint8_t {
  kFontInfoSmallText = 0x20,
  kFontInfoShiftJis = 0x10,
  kFontInfoAnsi = 0x08,
  kFontInfoItalic = 0x04,
  kFontInfoBold = 0x02,
  kFontInfoWideCodes = 0x01,
};

// A font record read from a file (any DefineFont, header included) appended to out as it is but
// for its font id, which becomes id: for a font without codes, whose glyphs its texts name by
// index. The bytes appended; 0 when the record has no id.
uint32_t AppendFontWithId(const TagBase& kept, uint16_t id, BufManager& out);

class CFontTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CFontTagBase() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);

  // Reads the held record into the font and binds it. 1, or 0 when the record is damaged (the
  // font then keeps what was read).
  virtual int ParseDefinition(SWFMovieData::FontRecord& font, int movieVersion) = 0;
  virtual int IsDefineFont() const { return 0; }
  virtual int IsDefineFont2() const { return 0; }
  virtual int IsDefineFont3() const { return 0; }
  // Appends one new shape per glyph (owned by the caller's list). 1, or 0 without glyph data.
  virtual int GlyphShapesToModel(std::vector<SWFMovieData::CShape*>& /*shapes*/) { return 0; }

  // Accessors that prefer an attached DefineFontInfo/2 where it describes the value.
  int HasLayout() const { return (flags_ & kFontFlagHasLayout) != 0; }
  int ShiftJIS() const;
  int SmallText() const;
  int ANSI() const;
  int WideOffsets() const { return (flags_ & kFontFlagWideOffsets) != 0; }
  int WideCodes() const;
  int Italic() const;
  int Bold() const;
  uint8_t GetLanguageCode() const;
  int16_t GetAscent() const;
  int16_t GetDescent() const;
  int16_t GetLeading() const;
  uint16_t GetGlyphCount() const;
  const uint8_t* GetCodeTable() const;
  // The code table as code units, one per glyph (empty without a table).
  std::vector<uint16_t> GetCodes() const;
  const uint8_t* GetAdvanceTable() const;
  CString GetFontName() const;
  uint8_t GetFlags() const { return flags_; }
  // The characters of the code table as text in the system code page.
  CString GetCharactersAsText() const;

  void AttachInfo(CFontInfTagBase* info) { info_ = info; }
  CFontInfTagBase* GetAttachedInfo() const { return info_; }
  // DefineFont learns its glyph data from the info tag that describes it.
  void SetGlyphData(const uint8_t* data, uint32_t size) {
    glyphData_ = data;
    glyphDataSize_ = size;
  }
  const uint8_t* GetOffsetTable() const { return offsetTable_; }

 protected:
  CString name_;
  uint8_t flags_ = 0;
  uint8_t languageCode_ = 0;
  uint16_t glyphCount_ = 0;
  int16_t ascent_ = 0;
  int16_t descent_ = 0;
  int16_t leading_ = 0;
  const uint8_t* codeTable_ = nullptr;
  const uint8_t* advanceTable_ = nullptr;
  const uint8_t* offsetTable_ = nullptr;
  const uint8_t* glyphData_ = nullptr;
  uint32_t glyphDataSize_ = 0;
  CFontInfTagBase* info_ = nullptr;  // not owned
};

// DefineFont2 and DefineFont3 share one reader; DefineFont2 is also what the writer builds.
class CFontTag23 : public CFontTagBase {
 public:
  using CFontTagBase::CFontTagBase;
  CFontTag23() = default;
  int ParseDefinition(SWFMovieData::FontRecord& font, int movieVersion) override;
  int GlyphShapesToModel(std::vector<SWFMovieData::CShape*>& shapes) override;
};

class TagDefineFont2 : public CFontTag23 {
 public:
  using CFontTag23::CFontTag23;
  TagDefineFont2() = default;
  // DefineFont2 of the font under id, built from the installed face of its name. Answers the bytes
  // added to out; 0, with nothing added, when the face cannot be opened.
  static uint32_t AppendDefinition(SWFMovieData::FontRecord& font, uint16_t id, BufManager& out);
  const char* GetName() const override;
  int IsDefineFont2() const override { return 1; }

  // Builds the record for the font's code table from the installed face of its face name and
  // style (the tag carries the character id already). Stores ascent, descent, leading and the
  // advances back into the font. 1, or 0 when the face cannot be opened (no record is built).
  int BuildFromFont(SWFMovieData::FontRecord& font);
};

class TagDefineFont3 : public CFontTag23 {
 public:
  using CFontTag23::CFontTag23;
  TagDefineFont3() = default;
  const char* GetName() const override;
  int IsDefineFont3() const override { return 1; }
};

class TagDefineFont : public CFontTagBase {
 public:
  using CFontTagBase::CFontTagBase;
  TagDefineFont() = default;
  const char* GetName() const override;
  int IsDefineFont() const override { return 1; }
  int ParseDefinition(SWFMovieData::FontRecord& font, int movieVersion) override;
  int GlyphShapesToModel(std::vector<SWFMovieData::CShape*>& shapes) override;
  // Builds the record (offsets and glyph shapes only; names and codes go into a DefineFontInfo)
  // from the installed face; stores ascent, descent and the advances back into the font. 1, or 0
  // when the face cannot be opened.
  int WriteDefinition(SWFMovieData::FontRecord& font);
};

class CFontInfTagBase : public TagBase {
 public:
  using TagBase::TagBase;
  CFontInfTagBase() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);

  // Finds the font it names among the symbols read so far, attaches itself to the font's tag and
  // fills the font's name, style and code table. 1, or 0 when the id names no font read from a
  // font tag, or the record is damaged.
  virtual int ParseDefinition(const CSymbolList& symbols, int movieVersion);
  // Builds the record for the font (the tag carries the font id): its name, the style of the
  // installed face that serves it, and its code table as 16-bit codes. 1.
  virtual int WriteDefinition(const SWFMovieData::FontRecord& font);
  virtual int IsDefineFontInfo() const { return 0; }
  virtual int IsDefineFontInfo2() const { return 0; }
  void SetFontId(uint16_t id) { fontId_ = id; }
  void SetLanguageCode(uint8_t code) { languageCode_ = code; }

  const CString& GetFontName() const { return name_; }
  uint16_t GetFontId() const { return fontId_; }
  uint8_t GetFlags() const { return flags_; }
  uint8_t GetLanguageCode() const { return languageCode_; }
  uint16_t GetGlyphCount() const { return glyphCount_; }
  const uint8_t* GetCodeTable() const { return codeTable_; }

 protected:
  CString name_;
  uint16_t fontId_ = 0;
  uint8_t flags_ = 0;
  uint8_t languageCode_ = 0;
  uint16_t ascent_ = 0, descent_ = 0, leading_ = 0;
  uint16_t glyphCount_ = 0;
  const uint8_t* codeTable_ = nullptr;
};

class TagDefineFontInfo : public CFontInfTagBase {
 public:
  using CFontInfTagBase::CFontInfTagBase;
  TagDefineFontInfo() = default;
  const char* GetName() const override;
  int IsDefineFontInfo() const override { return 1; }
};

class TagDefineFontInfo2 : public CFontInfTagBase {
 public:
  using CFontInfTagBase::CFontInfTagBase;
  TagDefineFontInfo2() = default;
  const char* GetName() const override;
  int IsDefineFontInfo2() const override { return 1; }
};

// DefineFont2 offsets are 32-bit when a narrow offset table (2n + 2 bytes) and the glyph shapes
// together reach 65536 bytes.
bool DefineFont2NeedsWideOffsets(std::size_t glyphCount, uint64_t glyphBytes);

// Reads the glyph SHAPE streams of a font tag: offsets relative to the glyph data, count + 1 of
// them (the last is the data size). Appends one new shape per glyph whatever its result; a glyph
// whose offsets fall outside the data gets an empty shape. 1, or 0 when some glyph was refused.
int ReadGlyphShapes(const uint8_t* glyphData, uint32_t glyphDataSize, const std::vector<uint32_t>& offsets,
                    std::vector<SWFMovieData::CShape*>& shapes);
// Replaces the font's advances by the width of each glyph shape's bounds (glyphs as for
// ReadGlyphShapes).
void MeasureGlyphAdvances(const uint8_t* glyphData, uint32_t glyphDataSize,
                          const std::vector<uint32_t>& offsets, SWFMovieData::FontRecord& font);
