#pragma once
// Glyph outlines as the SHAPE record streams of font tags, and back.
#include <cstdint>
#include <vector>

#include "swf/model/records.h"
#include "swf/stream/bit_stream.h"

class OutlineBuilder;

// Writes one glyph's points (kinds 1 move, 4 curve control, 0 line end or anchor; bit 1 marks
// points already relative to the pen) as a SHAPE: one fill style bit, no line bits, fill style 0
// set to 1 by the first record, exact field widths, an end record, byte-aligned at the end. The
// stream must start on a byte boundary; the caller takes BitStreamByteCount as the glyph's size.
void WriteGlyphShape(CBitStream& s, const std::vector<SWFMovieData::EdgePoint>& points);
void WriteGlyphShape(CBitStream& s, const OutlineBuilder& builder);

// The parts of a model shape a glyph stream fills.
struct GlyphShapeTarget {
  std::vector<SWFMovieData::EdgePoint>& outline;
  std::vector<SWFMovieData::StyleChange>& styleChanges;
  std::vector<SWFMovieData::FillStyle>& fillStyles;
  std::vector<SWFMovieData::LineStyle>& lineStyles;
};

// Reads one glyph's SHAPE stream (shape version 1 for font tags): control points and anchors
// come out absolute, with kinds 1, 4 and 0. 1 on success; 0 when the stream uses what glyphs may
// not (an extended fill-style count in version 1, a focal gradient) or runs past its bytes. The
// target keeps what was read either way.
int ReadGlyphShape(CBitStream& s, GlyphShapeTarget target, int version);
