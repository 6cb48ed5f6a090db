#pragma once
// Morph shape tags: DefineMorphShape and DefineMorphShape2 (written and read), converted to and
// from the movie description's CMorphShape: a start and an end shape whose fill styles, line
// styles, style changes and edges pair up by position. The writer takes version 2 only for a morph
// with a focal gradient or gradient modes, the fills version 1 cannot hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/tag_base.h"

// The most colours a morph gradient holds: its count is a byte, but the format allows 1 to 8.
constexpr size_t kMostMorphGradientColours = 8;

// Codecs. The writers pair style i of the start shape with style i of the end shape (a shorter list
// repeats its last style); the readers append a start style to the start shape and its partner to
// the end shape. A morph fill has one type for both ends, and its gradient one spread and one
// interpolation mode (held from version 2 on, in the bits above the colour count). The fill-style
// writers answer 0 when a matrix or a focal point does not fit its field, for a pair one fill
// cannot hold (PairMorphFills), when the two gradients of a pair differ in colour count (their
// colours pair one to one), or for a focal gradient or gradient modes in version 1.
int WriteMorphFillStyle(CBitStream& s, const SWFMovieData::FillStyle& start,
                        const SWFMovieData::FillStyle& end, int version);
int WriteMorphGradient(CBitStream& s, const SWFMovieData::Gradient& start, const SWFMovieData::Gradient& end,
                       int version);
int WriteMorphFillStyleArray(CBitStream& s, const SWFMovieData::CMorphShape& morph, int version);
void WriteMorphLineStyleArray(CBitStream& s, const SWFMovieData::CMorphShape& morph, int version);
// The fill type written for a pair: the start style's, or focal when either is focal and the other
// radial (a radial fill is a focal one centred).
uint8_t MorphFillType(const SWFMovieData::FillStyle& start, const SWFMovieData::FillStyle& end);
// Whether one morph fill holds both styles: of one kind (radial and focal pair as focal), for
// gradients spreading and interpolating their colours alike, and for bitmap fills showing one picture.
enum class MorphFillPairing { kPaired, kKindsDiffer, kModesDiffer, kPicturesDiffer };
MorphFillPairing PairMorphFills(const SWFMovieData::FillStyle& start, const SWFMovieData::FillStyle& end);
// The first written fill pair that one fill cannot hold, with the two styles; kPaired when none.
MorphFillPairing UnpairedMorphFill(const SWFMovieData::CMorphShape& morph,
                                   const SWFMovieData::FillStyle*& start,
                                   const SWFMovieData::FillStyle*& end);
// 2 when a written fill is a focal gradient or a gradient with a spread or interpolation mode other
// than the first (pad, normal RGB), else 1.
int WrittenMorphVersion(const SWFMovieData::CMorphShape& morph);
// The first written gradient pair whose start and end differ in colour count: true, with the two
// counts; false when every pair matches.
bool UnpairedGradientColours(const SWFMovieData::CMorphShape& morph, size_t& startColours,
                             size_t& endColours);
// The edges of each contour of a shape's outline, in order (a contour begins at a move). A morph's
// start and end pair record for record, so both need the same counts.
std::vector<size_t> MorphContourEdges(const SWFMovieData::CShape& shape);
// Whether every point of the outline, pens of relative edges included, lies in a signed 31-bit
// field: -2^30 .. 2^30 - 1.
bool MorphOutlineWithinFields(const SWFMovieData::CShape& shape);
// Whether a morph's contours pair: as many at both ends, and a contour with edges at one end has
// edges at the other (edges are then put in step, MorphEdgePieces).
bool MorphContoursPair(const std::vector<size_t>& start, const std::vector<size_t>& end);
// The records each edge of a morph takes, in edge order (moves are no edges), for the start and
// the end shape: an edge whose deltas pass one record's fields goes as pieces, and its partner in
// the other shape as as many; in a contour of fewer edges than its partner the last edge is cut
// into as many more pieces, so that the start and end lists pair record for record.
struct MorphPieces {
  std::vector<uint32_t> start, end;
};
MorphPieces MorphEdgePieces(const SWFMovieData::CMorphShape& morph);
// The records of one shape, edge i in pieces[i] records; without styles only moves and edges (the
// end shape). 0 when a value does not fit its field.
int WriteMorphEdges(const SWFMovieData::CShape& shape, CBitStream& s, bool withStyles,
                    const std::vector<uint32_t>& pieces);
int ReadMorphFillStyle(CBitStream& s, SWFMovieData::FillStyle& start, SWFMovieData::FillStyle& end,
                       int version);
int ReadMorphGradient(CBitStream& s, SWFMovieData::Gradient& start, SWFMovieData::Gradient& end, int version);
int ReadMorphFillStyleArray(CBitStream& s, SWFMovieData::CMorphShape& morph, int version);
int ReadMorphLineStyleArray(CBitStream& s, SWFMovieData::CMorphShape& morph, int version);
// Start edges from startEdges, their end partners from endEdges.
int ReadMorphEdges(CBitStream& startEdges, CBitStream& endEdges, SWFMovieData::CMorphShape& morph);
// Upper bound of the body size of a morph whose edges take `pieces` records (the larger style lists
// counted).
uint32_t EstimateMorphShapeSize(const SWFMovieData::CMorphShape& morph, const MorphPieces& pieces);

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

 protected:
  // Builds the record of the tag's version with the tag's character id. 1, or 0 without a record
  // (a shape missing, or a value beyond its field).
  int WriteVersion(const SWFMovieData::CMorphShape& morph);
};

class TagDefineMorphShape : public CMorphShapeTagVersion {
 public:
  using CMorphShapeTagVersion::CMorphShapeTagVersion;
  TagDefineMorphShape() = default;
  // DefineMorphShape, or DefineMorphShape2 for a morph whose fills need it, of the morph under
  // id. Answers the bytes added to out; 0, with nothing added, for a morph without both shapes or
  // with a value beyond SWF fields.
  static uint32_t AppendDefinition(const SWFMovieData::CMorphShape& morph, uint16_t id, BufManager& out);
  const char* GetName() const override;
  int IsDefineMorphShape() const override { return 1; }
  int Version() const override { return 1; }
  int WriteDefinition(const SWFMovieData::CMorphShape& morph) override { return WriteVersion(morph); }
};

class TagDefineMorphShape2 : public CMorphShapeTagVersion {
 public:
  using CMorphShapeTagVersion::CMorphShapeTagVersion;
  TagDefineMorphShape2() = default;
  const char* GetName() const override;
  int IsDefineMorphShape2() const override { return 1; }
  int Version() const override { return 2; }
  int WriteDefinition(const SWFMovieData::CMorphShape& morph) override { return WriteVersion(morph); }
};
