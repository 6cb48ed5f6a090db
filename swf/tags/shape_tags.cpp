/*
 * Writes and reads the bodies of DefineShape through DefineShape4, with the tag's version (1 to 4)
 * choosing the colour and line layouts. To write, WriteDefinition sizes the record from
 * EstimateShapeSize, writes the id, the bounds and, for version 4, the edge bounds and a flags
 * byte, then WriteShapeWithStyle writes the style arrays and the outline. The outline is written
 * through the edge writers, which split long edges. To read, ParseDefinition and
 * ReadShapeWithStyle fill a CShape's style arrays and outline, number each distinct style change
 * through CStyleChangeIndex, and note the bitmaps that fills use as dependencies. Line or shape
 * flags that the writer cannot reproduce set the lost flag, and ReadRecord then answers
 * kTakenInPart.
 */
#include "swf/tags/shape_tags.h"

#include <algorithm>

#include "swf/model/movie.h"
#include "swf/model/outline_ops.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/dependency_ids.h"
#include "swf/tags/shape_edge_records.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using SWFMovieData::CShape;
using SWFMovieData::EdgePoint;
using SWFMovieData::FillStyle;
using SWFMovieData::LineStyle;
using SWFMovieData::StyleChange;

namespace {

void WriteColor(CBitStream& s, const SWFMovieData::RGBA& c, int version) {
  BitStreamWriteU8(s, c.red);
  BitStreamWriteU8(s, c.green);
  BitStreamWriteU8(s, c.blue);
  // Alpha is written only from DefineShape3 on.
  if (version >= 3) BitStreamWriteU8(s, c.alpha);
}

// Answers 0 when the style's matrix does not fit its fields.
int WriteFillStyle(CBitStream& s, const FillStyle& f, int version) {
  BitStreamWriteU8(s, f.type);
  int ok = 1;
  switch (f.type) {
    case SWFMovieData::kFillSolidColor:
      WriteColor(s, f.color, version);
      break;
    case SWFMovieData::kFillLinearGradient:
    case SWFMovieData::kFillRadialGradient:
      ok = WriteMatrix(s, f.matrix);
      WriteGradient(s, f.gradient, version);
      break;
    case SWFMovieData::kFillFocalRadialGradient:
      ok = WriteMatrix(s, f.matrix) && WriteFocalGradient(s, f.gradient, version);
      break;
    case SWFMovieData::kFillRepeatingBitmap:
    case SWFMovieData::kFillClippedBitmap:
    case SWFMovieData::kFillRepeatingBitmapHard:
    case SWFMovieData::kFillClippedBitmapHard: {
      uint16_t bitmap = 0;
      // The id and the matrix are still written when the bitmap does not fit, so the fill's layout
      // stays whole while the answer is 0.
      ok = SWFMovieData::BitmapField(f.bitmap, bitmap);
      BitStreamWriteU16(s, bitmap);
      ok = WriteMatrix(s, f.matrix) && ok;
      break;
    }
    // Any other type writes only its type byte.
    default:
      break;
  }
  // The matrix is bit-packed, so the next style must start on a byte.
  BitStreamAlignWrite(s);
  return ok;
}

}  // namespace

uint32_t EstimateShapeSize(const CShape& shape) {
  const size_t f = shape.fillStyles.size(), l = shape.lineStyles.size();
  // This is a fixed allowance per fill and line style, plus 2 more bytes for each count that needs
  // the 255 escape.
  uint64_t size = f * 93 + (f < 255 ? 17 : 19) + (l < 255 ? 1 : 3) + l * 6 + 2;
  uint16_t lastCounted = 0;
  bool first = true;
  int64_t penX = 0, penY = 0;  // the pen as the writer moves it: a long edge takes several records
  const auto& pts = shape.outline;
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    // The first point always starts a style-change record; after that, a new record comes whenever
    // the change number differs from the last one counted.
    if (first || p.styleChange != lastCounted) {
      size += 12;
      lastCounted = p.styleChange;
      first = false;
    }
    if (p.flags & SWFMovieData::kEdgeMoveTo) {
      size += 12;
      penX = p.x;
      penY = p.y;
    } else if ((p.flags & SWFMovieData::kEdgeCurveControl) && i + 1 < pts.size()) {
      // The Pieces functions move the pen as the writers would, so split edges are counted record
      // by record; a control point with its anchor is one curve.
      size += 10 * ShapeCurvedEdgePieces(p, pts[i + 1], penX, penY);
      ++i;
    } else {
      size += 6 * ShapeStraightEdgePieces(p, penX, penY);
    }
  }
  // The estimate is clamped so that the later additions in WriteDefinition stay below the 32-bit
  // limit.
  return static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFF0u));
}

int WriteShapeWithStyle(CBitStream& s, const CShape& shape, int version) {
  BitStreamAlignWrite(s);
  WriteShapeStyleCount(s, shape.fillStyles.size());
  for (const FillStyle& f : shape.fillStyles)
    if (!WriteFillStyle(s, f, version)) return 0;
  WriteShapeStyleCount(s, shape.lineStyles.size());
  for (const LineStyle& l : shape.lineStyles) {
    BitStreamWriteU16(s, l.width);
    // A line of version 4 (LINESTYLE2) draws as the earlier versions' lines do: round caps and
    // joins, scaled with the shape, coloured.
    if (version >= 4) BitStreamWriteU16(s, 0);
    WriteColor(s, l.color, version);
  }
  // Style indices run from 1 to the count, so the index widths come from the counts, and each
  // width must fit its 4-bit field.
  const int fillBits = MagnitudeBitCount(static_cast<int32_t>(shape.fillStyles.size()));
  const int lineBits = MagnitudeBitCount(static_cast<int32_t>(shape.lineStyles.size()));
  if (fillBits > 15 || lineBits > 15) return 0;
  BitStreamWriteBits(s, static_cast<uint32_t>(fillBits), 4);
  BitStreamWriteBits(s, static_cast<uint32_t>(lineBits), 4);

  int64_t penX = 0, penY = 0;
  // No change has been written yet, so the first change found writes all three indices.
  const StyleChange* previous = nullptr;
  const auto& pts = shape.outline;
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    bool lineChanged = false, fill0Changed = false, fill1Changed = false;
    const StyleChange* change = nullptr;
    // A number of 0 or one past the table names no change, and this point then writes no indices.
    if (p.styleChange >= 1 && p.styleChange <= shape.styleChanges.size()) {
      change = &shape.styleChanges[p.styleChange - 1];
      lineChanged = !previous || previous->lineStyle != change->lineStyle;
      fill0Changed = !previous || previous->fillStyle0 != change->fillStyle0;
      fill1Changed = !previous || previous->fillStyle1 != change->fillStyle1;
      previous = change;
    }
    const bool isMove = (p.flags & SWFMovieData::kEdgeMoveTo) != 0;
    if (lineChanged || fill0Changed || fill1Changed || isMove) {
      // The flags follow in record order: StateLineStyle, StateFillStyle1, StateFillStyle0,
      // StateMoveTo; the move comes before the indices.
      BitStreamWriteBits(s, 0, 2);  // TypeFlag, StateNewStyles
      BitStreamWriteBit(s, lineChanged);
      BitStreamWriteBit(s, fill1Changed);
      BitStreamWriteBit(s, fill0Changed);
      BitStreamWriteBit(s, isMove);
      if (isMove && !WriteShapeMoveTo(s, p, penX, penY)) return 0;
      if (fill0Changed) BitStreamWriteBits(s, change->fillStyle0, fillBits);
      if (fill1Changed) BitStreamWriteBits(s, change->fillStyle1, fillBits);
      if (lineChanged) BitStreamWriteBits(s, change->lineStyle, lineBits);
      // A move has no edge of its own. A point that only changes styles falls through and is
      // written as an edge.
      if (isMove) continue;
    }
    // A control point followed by its anchor uses up two points. A control point at the outline's
    // end is written as a straight edge.
    if ((p.flags & SWFMovieData::kEdgeCurveControl) && i + 1 < pts.size()) {
      if (!WriteShapeCurvedEdges(s, p, pts[i + 1], penX, penY)) return 0;
      ++i;
    } else if (!WriteShapeStraightEdges(s, p, penX, penY)) {
      return 0;
    }
  }
  BitStreamWriteBits(s, 0, 6);  // EndShapeRecord
  return !BitStreamOverrun(s);
}

int CShapeTagVersion::WriteDefinition(const CShape& shape) {
  const int version = Version();
  // The codes are indexed by version 1 to 4; entry 0 is never used.
  static const uint32_t kCodes[] = {0, kTagDefineShape, kTagDefineShape2, kTagDefineShape3, kTagDefineShape4};
  shapeBounds_ = SWFMovieData::ComputeShapeBounds(shape);
  // Only version 4 stores edge bounds.
  if (version >= 4) SWFMovieData::ComputeOutlineBounds(edgeBounds_, shape.outline);
  // Version 4 adds the edge bounds and a flags byte, 7 more gradient colours to a fill and 2 bytes
  // to a line.
  const uint64_t more =
      version >= 4 ? 32 + 7 * 5 * uint64_t{shape.fillStyles.size()} + 2 * uint64_t{shape.lineStyles.size()}
                   : 0;
  const auto room =
      static_cast<uint32_t>(std::min<uint64_t>(EstimateShapeSize(shape) + 32 + more, 0xFFFFFFF0u));
  // The record is sized to room; the lambda's 0 answers pass through as the write's failure.
  return WriteTagRecord(*this, kCodes[version], room, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    if (!WriteRect(s, shapeBounds_)) return 0;
    if (version >= 4) {
      if (!WriteRect(s, edgeBounds_)) return 0;
      BitStreamAlignWrite(s);
      // Reserved, fill winding rule, non-scaling strokes; scaling strokes when the shape has lines.
      BitStreamWriteU8(s, shape.lineStyles.empty() ? 0 : 1);
    }
    return WriteShapeWithStyle(s, shape, version);
  });
}

size_t MostGradientColours(const CShape& shape) {
  size_t most = 0;
  // Only gradient fills count; other types may hold stale gradient records.
  for (const FillStyle& f : shape.fillStyles)
    if (f.type == SWFMovieData::kFillLinearGradient || f.type == SWFMovieData::kFillRadialGradient ||
        f.type == SWFMovieData::kFillFocalRadialGradient)
      most = std::max(most, f.gradient.records.size());
  return most;
}

// The written version is 4 when a gradient needs more colours than earlier versions hold or a fill
// is a focal gradient, and 3 otherwise. It is never 1 or 2, so colours always carry alpha.
int WrittenShapeVersion(const CShape& shape) {
  if (MostGradientColours(shape) > kMostGradientColoursBefore4) return 4;
  for (const FillStyle& f : shape.fillStyles)
    if (f.type == SWFMovieData::kFillFocalRadialGradient) return 4;
  return 3;
}

// ---- reading ----

namespace {

SWFMovieData::RGBA ReadColor(CBitStream& s, int version) {
  SWFMovieData::RGBA c;
  c.red = BitStreamReadU8(s);
  c.green = BitStreamReadU8(s);
  c.blue = BitStreamReadU8(s);
  // Colours read before version 3 are opaque.
  c.alpha = version >= 3 ? BitStreamReadU8(s) : 255;
  return c;
}

void NoteBitmap(CDependencyIds& bitmaps, const FillStyle& f) {
  // Bitmap fields at kNoBitmap or above name no bitmap and are not recorded.
  if (f.IsBitmapFill() && f.bitmap < SWFMovieData::kNoBitmap) bitmaps.Add(f.bitmap);
}

uint32_t ReadStyleCount(CBitStream& s, bool escapeEndsArray, bool& ended) {
  BitStreamAlignRead(s);
  uint32_t count = BitStreamReadU8(s);
  ended = false;
  if (count == 255) {
    // With escapeEndsArray (version 1), a count byte of 255 gives an empty array and no 16-bit
    // count is read.
    if (escapeEndsArray) {
      ended = true;
      return 0;
    }
    count = BitStreamReadU16(s);
  }
  return count;
}

}  // namespace

int ReadFillStyle(CBitStream& s, FillStyle& f, int version) {
  BitStreamAlignRead(s);
  f.type = BitStreamReadU8(s);
  switch (f.type) {
    case SWFMovieData::kFillSolidColor:
      f.color = ReadColor(s, version);
      break;
    case SWFMovieData::kFillLinearGradient:
    case SWFMovieData::kFillRadialGradient:
      ReadMatrix(s, f.matrix);
      ReadGradient(s, f.gradient, version);
      break;
    case SWFMovieData::kFillFocalRadialGradient:
      ReadMatrix(s, f.matrix);
      ReadFocalGradient(s, f.gradient, version);
      break;
    case SWFMovieData::kFillRepeatingBitmap:
    case SWFMovieData::kFillClippedBitmap:
    case SWFMovieData::kFillRepeatingBitmapHard:
    case SWFMovieData::kFillClippedBitmapHard:
      f.bitmap = SWFMovieData::BitmapOfField(BitStreamReadU16(s));
      ReadMatrix(s, f.matrix);
      break;
    // An unknown type answers 0 after reading only its type byte.
    default:
      return 0;
  }
  return !BitStreamOverrun(s);
}

bool LineStyleHeldWhole(uint32_t flags) {
  // The writer stores 0 for both flag bytes, so any set flag (caps, joins, fill, scaling, hinting)
  // is lost on writing.
  return flags == 0;
}

bool ShapeFlagsHeldWhole(uint32_t flags) {
  // 0x02 (non-scaling strokes) and 0x04 (fill winding rule) are not kept. 0x01 is derived again on
  // writing from whether the shape has lines.
  return (flags & 0x06) == 0;
}

int ReadLineStyle(CBitStream& s, LineStyle& l, int version, bool* lost) {
  BitStreamAlignRead(s);
  l.width = BitStreamReadU16(s);
  // Versions 1 to 3 have a width and a colour only; DefineShape3 colours include alpha.
  if (version <= 3) {
    l.type = SWFMovieData::kFillSolidColor;
    l.color = ReadColor(s, version);
    return !BitStreamOverrun(s);
  }
  if (version > 4) return 0;
  const uint32_t flags = BitStreamReadU8(s);
  const uint32_t more = BitStreamReadU8(s);
  if (lost && !LineStyleHeldWhole(flags << 8 | more)) *lost = true;
  if (flags & 0x20) BitStreamReadU16(s);  // miter limit
  if (flags & 0x08) {
    // A line with a fill reads it into the line's own fill fields, and its colour stays
    // transparent black.
    l.color = SWFMovieData::RGBA(0, 0, 0, 0);
    if (!ReadFillStyle(s, l, version)) return 0;
  } else {
    // Without a fill, a version 4 line's colour is always RGBA.
    l.color = ReadColor(s, 3);
  }
  return !BitStreamOverrun(s);
}

int ReadFillStyleArray(CBitStream& s, CShape& shape, int version, CDependencyIds& bitmaps) {
  bool ended = false;
  // A style that fails to read is not added, and reading goes on with the next one until the
  // stream overruns.
  uint32_t count = ReadStyleCount(s, version == 1, ended);
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    FillStyle f;
    if (!ReadFillStyle(s, f, version)) continue;
    NoteBitmap(bitmaps, f);
    shape.fillStyles.push_back(f);
  }
  return !BitStreamOverrun(s);
}

int ReadLineStyleArray(CBitStream& s, CShape& shape, int version, CDependencyIds& bitmaps, bool* lost) {
  bool ended = false;
  uint32_t count = ReadStyleCount(s, false, ended);
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    LineStyle l;
    if (!ReadLineStyle(s, l, version, lost)) continue;
    NoteBitmap(bitmaps, l);
    shape.lineStyles.push_back(l);
  }
  return !BitStreamOverrun(s);
}

int ReadShapeWithStyle(CBitStream& s, CShape& shape, int version, bool* lost) {
  // Bitmaps used by fills and lines are added to the shape's dependencies.
  CDependencyIds bitmaps(shape.Dependencies());
  ReadFillStyleArray(s, shape, version, bitmaps);
  ReadLineStyleArray(s, shape, version, bitmaps, lost);
  BitStreamAlignRead(s);
  int fillBits = static_cast<int>(BitStreamReadBits(s, 4));
  int lineBits = static_cast<int>(BitStreamReadBits(s, 4));
  EdgePoint point;
  point.flags = SWFMovieData::kEdgeMoveTo;
  // Indices in records after a new-styles record are counted within the new arrays, which are
  // appended to the shape's arrays. For example, with 3 fills read earlier, index 1 of a new fill
  // array becomes 4.
  uint32_t fillOffset = 0, lineOffset = 0;
  int64_t x = 0, y = 0;
  // This holds the styles in force; each record changes only the ones it names.
  StyleChange current;
  CStyleChangeIndex changes(shape.styleChanges);
  while (!BitStreamOverrun(s)) {
    uint32_t r = BitStreamReadBits(s, 6);
    // Six zero bits make the end record.
    if (r == 0) break;
    if (r & 0x20) {  // edge
      ReadEdge(s, r, x, y, point, shape.outline);
      continue;
    }
    // Style change; styles not named in this record stay as they were.
    const bool moveTo = r & 0x01;
    if (moveTo) ReadMoveTo(s, x, y, point);
    const StyleIndicesRead read = ReadStyleIndices(s, r, fillBits, lineBits, fillOffset, lineOffset, current);
    if (read == StyleIndicesRead::kPastTheLast) break;  // a style no change can name: the shape ends
    if (read == StyleIndicesRead::kRead) {
      bool added = false;
      // Without a move, the point carries this number to the next edge that ReadEdge pushes.
      point.styleChange = changes.NumberOf(current, added);
      if (point.styleChange == 0) break;  // more changes than the points can name: the shape ends
    }
    if (moveTo) {
      // The move takes the style change with it, and the change is then cleared so it is not also
      // given to the next edge.
      shape.outline.push_back(point);
      point.styleChange = 0;
    }
    if (r & 0x10) {
      // The offsets are the array sizes before the new arrays are read.
      lineOffset = static_cast<uint32_t>(shape.lineStyles.size());
      fillOffset = static_cast<uint32_t>(shape.fillStyles.size());
      ReadFillStyleArray(s, shape, version, bitmaps);
      ReadLineStyleArray(s, shape, version, bitmaps, lost);
      BitStreamAlignRead(s);
      fillBits = static_cast<int>(BitStreamReadBits(s, 4));
      lineBits = static_cast<int>(BitStreamReadBits(s, 4));
    }
  }
  return !BitStreamOverrun(s);
}

int CShapeTagVersion::ParseDefinition(CShape& shape) {
  CBitStream s = BodyStream();
  // Fields are read in the body's order: id, bounds, then version 4's edge bounds and flags byte.
  characterId_ = BitStreamReadU16(s);
  ReadRect(s, shapeBounds_);
  lost_ = false;
  if (Version() == 4) {
    ReadRect(s, edgeBounds_);
    BitStreamAlignRead(s);
    lost_ = !ShapeFlagsHeldWhole(BitStreamReadU8(s));
  }
  int ok = ReadShapeWithStyle(s, shape, Version(), &lost_);
  BindSymbol(&shape);
  return ok;
}

TagRead CShapeTagVersion::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  std::unique_ptr<CShapeTagVersion> tag = CreateTagAs<CShapeTagVersion>(record);
  auto shape = std::make_unique<SWFMovieData::CShape>();
  // A damaged body is still stored with what was read; only the lost flag changes the answer.
  tag->ParseDefinition(*shape);
  const bool lost = tag->Lost();
  const TagRead read = reader.StoreWithTag(std::move(shape), std::move(tag));
  return lost ? TagRead::kTakenInPart : read;
}

uint32_t TagDefineShape3::AppendDefinition(const SWFMovieData::CShape& shape, uint16_t id, BufManager& out) {
  return AppendDefinitionRecord<TagDefineShape3>(
      id, out, [&](TagDefineShape3& tag) { return tag.WriteDefinition(shape); });
}

uint32_t TagDefineShape4::AppendDefinition(const SWFMovieData::CShape& shape, uint16_t id, BufManager& out) {
  return AppendDefinitionRecord<TagDefineShape4>(
      id, out, [&](TagDefineShape4& tag) { return tag.WriteDefinition(shape); });
}
