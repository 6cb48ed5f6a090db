#pragma once
// The parts of a SHAPE that DefineShape and DefineMorphShape write and read alike: the count in
// front of a style array, and the move-to and edge records of an outline. The edge writers take the pen
// position and leave it at the edge's end; they answer 0 when a delta needs a field wider than
// the record allows.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "swf/model/records.h"
#include "swf/stream/bit_stream.h"

// A style array's count: one byte, or 255 and a 16-bit count (at most 0xFFFF) from 255 on.
void WriteShapeStyleCount(CBitStream& s, size_t count);

// The move of a style-change record whose flags are already written: the field width, then the
// point, which becomes the pen position.
int WriteShapeMoveTo(CBitStream& s, const SWFMovieData::EdgePoint& p, int64_t& penX, int64_t& penY);

// A curved edge record from the control point to the anchor (each absolute or relative).
int WriteShapeCurvedEdge(CBitStream& s, const SWFMovieData::EdgePoint& control,
                         const SWFMovieData::EdgePoint& anchor, int64_t& penX, int64_t& penY);

// A straight edge record to the point (absolute or relative); a horizontal or vertical line
// names one delta only.
int WriteShapeStraightEdge(CBitStream& s, const SWFMovieData::EdgePoint& p, int64_t& penX, int64_t& penY);

// The records of a shape for the straight edge to p and
// the curved edge through control to anchor: an edge whose deltas pass the 17-bit fields of one
// record goes as pieces, each within them (a curve as the parts of itself between evenly spaced
// points, each point rounded to the twip). Answer 0 only when a stream overran.
int WriteShapeStraightEdges(CBitStream& s, const SWFMovieData::EdgePoint& p, int64_t& penX, int64_t& penY);
int WriteShapeCurvedEdges(CBitStream& s, const SWFMovieData::EdgePoint& control,
                          const SWFMovieData::EdgePoint& anchor, int64_t& penX, int64_t& penY);
// The same in at least `pieces` records (a morph's edge goes in as many as its partner).
int WriteShapeStraightEdges(CBitStream& s, const SWFMovieData::EdgePoint& p, int64_t& penX, int64_t& penY,
                            size_t pieces);
int WriteShapeCurvedEdges(CBitStream& s, const SWFMovieData::EdgePoint& control,
                          const SWFMovieData::EdgePoint& anchor, int64_t& penX, int64_t& penY, size_t pieces);
// How many records those take from the pen, which moves to the edge's end.
size_t ShapeStraightEdgePieces(const SWFMovieData::EdgePoint& p, int64_t& penX, int64_t& penY);
size_t ShapeCurvedEdgePieces(const SWFMovieData::EdgePoint& control, const SWFMovieData::EdgePoint& anchor,
                             int64_t& penX, int64_t& penY);

// The move of a style-change record (StateMoveTo set): the field width, then the point. The pen
// (x, y) and the point go there and the point becomes a move; a width of 0 moves to (0, 0).
void ReadMoveTo(CBitStream& s, int64_t& x, int64_t& y, SWFMovieData::EdgePoint& point);

// One edge record after its 6 leading bits r: the pen (x, y) moves to the edge's end and the
// points go onto the outline, a curve's control point first. The point carries the style change
// for the first of them, which is cleared once it is used; its flags are set here.
void ReadEdge(CBitStream& s, uint32_t r, int64_t& x, int64_t& y, SWFMovieData::EdgePoint& point,
              std::vector<SWFMovieData::EdgePoint>& outline);

// The style indices a style-change record names by the bits of r (0x02 fill 0, 0x04 fill 1 in
// fillBits bits, 0x08 line in lineBits bits; a width of 0 reads nothing) into change; the others
// stay as they were. A non-zero index read gets its array's offset added (the styles of earlier
// arrays before it). A style change names its styles by 16-bit numbers: an index past 65,535
// (a style of an array added past the 65,535th) cannot be named, and the change must not be used.
enum class StyleIndicesRead { kNone, kRead, kPastTheLast };
StyleIndicesRead ReadStyleIndices(CBitStream& s, uint32_t r, int fillBits, int lineBits, uint32_t fillOffset,
                                  uint32_t lineOffset, SWFMovieData::StyleChange& change);

// The style changes of one shape as it is read: each distinct change once, found in an ordered map
// (the file chooses the indices, so no hash of them). A shape's points name their change by a
// 16-bit number, so a shape holds at most 65535 of them.
class CStyleChangeIndex {
 public:
  explicit CStyleChangeIndex(std::vector<SWFMovieData::StyleChange>& changes) : changes_(changes) {}
  // The change's 1-based number, the change added at the end when new (added true); 0 when the
  // shape already holds as many changes as a number can name.
  uint16_t NumberOf(const SWFMovieData::StyleChange& change, bool& added);

 private:
  std::vector<SWFMovieData::StyleChange>& changes_;
  std::map<uint64_t, uint16_t> numbers_;
};
