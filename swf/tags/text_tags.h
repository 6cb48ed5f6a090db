#pragma once
// Static text: DefineText (code 11, RGB colours) and DefineText2 (code 33, RGBA). The movie
// description keeps a static text as paragraphs of styled runs; the writer lays the runs out into
// lines with the metrics of the embedded fonts and turns each line into text records, and the
// reader turns text records back into paragraphs and runs.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/mfc/cstring.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/symbol_list.h"
#include "swf/tags/tag_base.h"
#include "swf/tags/text_font_list.h"
#include "swf/util/buf_manager.h"

// Advance of a glyph at a size as static text writes it: the scaled advance truncated to a
// multiple of 20 twips plus 20.
uint16_t RoundedAdvance(const SWFMovieData::FontRecord& font, uint32_t glyph, uint16_t size);

// The text records of a text's paragraphs, laid out into lines inside bounds (the text's own, the
// top serving as the running baseline), then the end flag. False when a run names a font that is
// not in the list (the records written so far stay, without the end flag) or the stream overruns.
bool WriteTextRecords(const SWFMovieData::CTextField& text, const TextFontList& fonts, CBitStream& s,
                      const SWFMovieData::Rect& bounds, int glyphBits, int advanceBits, int version);
// Text records up to the end flag back into paragraphs of runs, appended to the text field (whose
// bounds are read already); the fonts are found among symbols by character id. A font that cannot
// be found ends the reading with the paragraphs complete so far; a glyph index beyond its font drops
// the run. 1.
int ReadTextRecords(CBitStream& s, const CSymbolList& symbols, SWFMovieData::CTextField& text,
                    const SWFMovieData::Matrix& matrix, int glyphBits, int advanceBits, int version);

// A static text record read from a file (DefineText or DefineText2, header included) appended to
// out as it is but for its ids: the character id becomes id, and each font id its text records name
// becomes fontId(that id). Its glyphs stay named by index: for a text whose fonts have no codes, which
// cannot be laid out again by characters. The bytes appended; 0, and nothing appended, when the
// record's fields run past its body.
uint32_t AppendStaticTextWithIds(const TagBase& kept, uint16_t id,
                                 const std::function<uint16_t(uint16_t)>& fontId, BufManager& out);

class CStaticTextTagVersion : public CStaticTextTagBase {
 public:
  using CStaticTextTagBase::CStaticTextTagBase;
  CStaticTextTagVersion() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);

  // Lays out the text and builds the record (the tag carries the character id and the text
  // matrix already). 1, or 0 when a run names a font that is not in the list: no record is
  // built then, rather than one that ends without its end flag.
  int WriteDefinition(SWFMovieData::CTextField& text, const TextFontList& fonts);
  // Reads the held record into the text field and binds it; symbols are those read so far (the
  // fonts are found among them). 1, or 0 when the record is damaged.
  int ParseDefinition(SWFMovieData::CTextField& text, const CSymbolList& symbols, int movieVersion);
  virtual int Version() const = 0;
};

class TagDefineText : public CStaticTextTagVersion {
 public:
  using CStaticTextTagVersion::CStaticTextTagVersion;
  TagDefineText() = default;
  const char* GetName() const override;
  int IsDefineText() const override { return 1; }
  int Version() const override { return 1; }
};

class TagDefineText2 : public CStaticTextTagVersion {
 public:
  using CStaticTextTagVersion::CStaticTextTagVersion;
  TagDefineText2() = default;
  // DefineText2 of a static text under id. Answers the bytes added to out; 0, with nothing added,
  // when a run's face has no font record (an empty face).
  static uint32_t AppendDefinition(SWFMovieData::CTextField& text, uint16_t id, const TextFontList& fonts,
                                   BufManager& out);
  const char* GetName() const override;
  int IsDefineText2() const override { return 1; }
  int Version() const override { return 2; }
};
