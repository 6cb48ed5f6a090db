#pragma once
// Morph shape tags: DefineMorphShape (written and read) and DefineMorphShape2 (read), converted to
// and from the movie description's CMorphShape: a start and an end shape whose fill styles, line
// styles, style changes and edges pair up by position.
#include <cstddef>
#include <cstdint>

#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_base.h"

// The most colours a morph gradient holds: its count is a byte, but the format allows 1 to 8.
constexpr size_t kMostMorphGradientColours = 8;

// Codecs. The writers pair style i of the start shape with style i of the end shape (a shorter list
// repeats its last style); the readers append a start style to the start shape and its partner to
// the end shape. The fill-style writers answer 0 when a matrix does not fit its fields.
int WriteMorphFillStyle(CBitStream& s, const SWFMovieData::FillStyle& start,
                        const SWFMovieData::FillStyle& end);
void WriteMorphGradient(CBitStream& s, const SWFMovieData::Gradient& start,
                        const SWFMovieData::Gradient& end);
int WriteMorphFillStyleArray(CBitStream& s, const SWFMovieData::CMorphShape& morph);
void WriteMorphLineStyleArray(CBitStream& s, const SWFMovieData::CMorphShape& morph);
// The records of one shape; without styles only moves and edges (the end shape). 0 when a value
// does not fit its field.
int WriteMorphEdges(const SWFMovieData::CShape& shape, CBitStream& s, bool withStyles);
int ReadMorphFillStyle(CBitStream& s, SWFMovieData::FillStyle& start, SWFMovieData::FillStyle& end);
int ReadMorphGradient(CBitStream& s, SWFMovieData::Gradient& start, SWFMovieData::Gradient& end);
int ReadMorphFillStyleArray(CBitStream& s, SWFMovieData::CMorphShape& morph);
int ReadMorphLineStyleArray(CBitStream& s, SWFMovieData::CMorphShape& morph, int version);
// Start edges from startEdges, their end partners from endEdges.
int ReadMorphEdges(CBitStream& startEdges, CBitStream& endEdges, SWFMovieData::CMorphShape& morph);
// Upper bound of the body size of a morph (from its start shape, the larger style lists counted).
uint32_t EstimateMorphShapeSize(const SWFMovieData::CMorphShape& morph);

class CMorphShapeTagVersion : public CMorphShapeTagBase {
 public:
  using CMorphShapeTagBase::CMorphShapeTagBase;
  CMorphShapeTagVersion() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // Gives the morph two new shapes (replacing any it had), reads the body into them and binds
  // the morph. 1, or 0 when the body is damaged (what was read is kept).
  int ParseDefinition(SWFMovieData::CMorphShape& morph);
  virtual int WriteDefinition(const SWFMovieData::CMorphShape& morph) = 0;
  virtual int Version() const = 0;
};

class TagDefineMorphShape : public CMorphShapeTagVersion {
 public:
  using CMorphShapeTagVersion::CMorphShapeTagVersion;
  TagDefineMorphShape() = default;
  // DefineMorphShape of the morph under id. Answers the bytes added to out; 0, with nothing
  // added, for a morph without both shapes or with a coordinate beyond SWF fields.
  static uint32_t AppendDefinition(const SWFMovieData::CMorphShape& morph, uint16_t id, BufManager& out);
  const char* GetName() const override;
  int IsDefineMorphShape() const override { return 1; }
  int Version() const override { return 1; }
  // Builds the record with the tag's character id. 1, or 0 without a record (a shape missing, or
  // a value beyond its field).
  int WriteDefinition(const SWFMovieData::CMorphShape& morph) override;
};

class TagDefineMorphShape2 : public CMorphShapeTagVersion {
 public:
  using CMorphShapeTagVersion::CMorphShapeTagVersion;
  TagDefineMorphShape2() = default;
  const char* GetName() const override;
  int IsDefineMorphShape2() const override { return 1; }
  int Version() const override { return 2; }
  // Nothing asks for DefineMorphShape2 records: answers 0 and produces none.
  int WriteDefinition(const SWFMovieData::CMorphShape&) override { return 0; }
};
