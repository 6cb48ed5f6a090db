/*
 * Converts glyph outlines to and from SHAPE record bit streams. WriteGlyphShape walks a point list
 * with a pen position and emits move, straight and curved records, each with the narrowest field
 * width its values allow. ReadGlyphShape decodes records back into absolute outline points. It
 * reads new style arrays through ReadNewStyles and ReadFillStyle, and it numbers each distinct
 * triple of fill and line indices as a style change. The points name their style change by that
 * 1-based number.
 */
#include "swf/fonts/glyph_shape.h"

#include <algorithm>
#include <map>

#include "swf/fonts/outline_builder.h"
#include "swf/stream/record_codecs.h"

using SWFMovieData::EdgePoint;

namespace {

// Flags of a style-change record, after its type bit.
constexpr uint32_t kNewStyles = 0x10;
constexpr uint32_t kLineStyleFlag = 0x08;
constexpr uint32_t kFillStyle1Flag = 0x04;
constexpr uint32_t kFillStyle0Flag = 0x02;
constexpr uint32_t kMoveFlag = 0x01;
constexpr uint32_t kAnyStyleFlag = kLineStyleFlag | kFillStyle1Flag | kFillStyle0Flag;

// Edge records: NumBits holds the field width minus 2.
constexpr int kEdgeBitsBias = 2;
// The 4-bit NumBits field holds at most 15, so an edge field can be at most 17 bits wide.
constexpr int kMaxEdgeWidth = 15 + kEdgeBitsBias;

// Width of a signed field that holds every value (magnitude bits plus a sign bit).
int FieldWidth(std::initializer_list<int32_t> values) {
  // Starting at 1 keeps the result at 2 bits or more, even when every value is 0.
  int widest = 1;
  for (int32_t v : values) widest = std::max(widest, MagnitudeBitCount(v));
  return widest + 1;
}

void WriteMove(CBitStream& s, int32_t x, int32_t y) {
  BitStreamWriteBits(s, 0, 1);          // style-change record
  BitStreamWriteBits(s, kMoveFlag, 5);  // only the move
  const int width = FieldWidth({x, y});
  BitStreamWriteBits(s, static_cast<uint32_t>(width), 5);
  BitStreamWriteSignedBits(s, x, width);
  BitStreamWriteSignedBits(s, y, width);
}

void WriteStraightEdge(CBitStream& s, int32_t dx, int32_t dy) {
  // A general line is written only when both deltas are non-zero. Otherwise one flag picks
  // vertical or horizontal, and a single delta follows; a zero-length edge goes out as a
  // horizontal edge with dx 0.
  const int width = std::min(FieldWidth({dx, dy}), kMaxEdgeWidth);
  BitStreamWriteBits(s, 1, 1);  // edge
  BitStreamWriteBits(s, 1, 1);  // straight
  BitStreamWriteBits(s, static_cast<uint32_t>(width - kEdgeBitsBias), 4);
  if (dx != 0 && dy != 0) {
    BitStreamWriteBits(s, 1, 1);  // general line
    BitStreamWriteSignedBits(s, dx, width);
    BitStreamWriteSignedBits(s, dy, width);
  } else {
    BitStreamWriteBits(s, 0, 1);
    const bool vertical = dx == 0;
    BitStreamWriteBits(s, vertical ? 1 : 0, 1);
    BitStreamWriteSignedBits(s, vertical ? dy : dx, width);
  }
}

void WriteCurvedEdge(CBitStream& s, int32_t cdx, int32_t cdy, int32_t adx, int32_t ady) {
  const int width = std::min(FieldWidth({cdx, cdy, adx, ady}), kMaxEdgeWidth);
  BitStreamWriteBits(s, 1, 1);  // edge
  BitStreamWriteBits(s, 0, 1);  // curved
  BitStreamWriteBits(s, static_cast<uint32_t>(width - kEdgeBitsBias), 4);
  BitStreamWriteSignedBits(s, cdx, width);
  BitStreamWriteSignedBits(s, cdy, width);
  BitStreamWriteSignedBits(s, adx, width);
  BitStreamWriteSignedBits(s, ady, width);
}

}  // namespace

void WriteGlyphShape(CBitStream& s, const std::vector<EdgePoint>& points) {
  // One fill bit is enough for the only fill index glyphs use (1). With no line bits, no line
  // style can be named.
  BitStreamWriteBits(s, 1, 4);  // NumFillBits
  BitStreamWriteBits(s, 0, 4);  // NumLineBits
  // First record: fill style 0 = 1, no move.
  BitStreamWriteBits(s, 0, 1);
  BitStreamWriteBits(s, kFillStyle0Flag, 5);
  BitStreamWriteBits(s, 1, 1);

  int32_t x = 0;
  int32_t y = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const EdgePoint& p = points[i];
    const bool relative = (p.flags & SWFMovieData::kEdgeRelative) != 0;
    // A move, or any point that carries a style change, is written as an absolute move from the
    // point's own coordinates, whatever its relative bit says.
    if ((p.flags & SWFMovieData::kEdgeMoveTo) || p.styleChange != 0) {
      WriteMove(s, p.x, p.y);
      x = p.x;
      y = p.y;
    } else if ((p.flags & SWFMovieData::kEdgeCurveControl) && i + 1 < points.size()) {
      const EdgePoint& anchor = points[++i];
      const int32_t cdx = relative ? p.x : p.x - x;
      const int32_t cdy = relative ? p.y : p.y - y;
      const int32_t cx = x + cdx;
      const int32_t cy = y + cdy;
      const bool anchorRelative = (anchor.flags & SWFMovieData::kEdgeRelative) != 0;
      const int32_t adx = anchorRelative ? anchor.x : anchor.x - cx;
      const int32_t ady = anchorRelative ? anchor.y : anchor.y - cy;
      WriteCurvedEdge(s, cdx, cdy, adx, ady);
      x = cx + adx;
      y = cy + ady;
    } else {
      const int32_t dx = relative ? p.x : p.x - x;
      const int32_t dy = relative ? p.y : p.y - y;
      WriteStraightEdge(s, dx, dy);
      x += dx;
      y += dy;
    }
  }
  // Six zero bits form a style-change record with no flags set, which ends the shape.
  BitStreamWriteBits(s, 0, 6);  // end of shape
  // Pads to a byte so that the byte count of the stream is the glyph's size.
  BitStreamAlignWrite(s);
}

void WriteGlyphShape(CBitStream& s, const OutlineBuilder& builder) {
  WriteGlyphShape(s, builder.Points());
}

namespace {

uint16_t ReadStyleCount(CBitStream& s, bool& extended) {
  // A count of 0xFF means the real count follows as 16 bits.
  uint16_t count = BitStreamReadU8(s);
  extended = count == 0xFF;
  if (extended) count = BitStreamReadU16(s);
  return count;
}

// One FILLSTYLE; 1 read (added when known), 0 refused. Unknown types are skipped, not added.
int ReadFillStyle(CBitStream& s, std::vector<SWFMovieData::FillStyle>* into, SWFMovieData::FillStyle& style,
                  int version, bool& known) {
  // Returns 0 only for a focal gradient. For an unknown type only the type byte is consumed, and
  // nothing is added.
  style.type = BitStreamReadU8(s);
  known = true;
  switch (style.type) {
    case SWFMovieData::kFillSolidColor:
      style.color.red = BitStreamReadU8(s);
      style.color.green = BitStreamReadU8(s);
      style.color.blue = BitStreamReadU8(s);
      // Alpha is read only when the version is above 2; earlier versions are taken as opaque.
      style.color.alpha = version > 2 ? BitStreamReadU8(s) : 255;
      break;
    case SWFMovieData::kFillLinearGradient:
    case SWFMovieData::kFillRadialGradient:
      ReadMatrix(s, style.matrix);
      ReadGradient(s, style.gradient, version);
      break;
    case SWFMovieData::kFillFocalRadialGradient:
      return 0;
    case SWFMovieData::kFillRepeatingBitmap:
    case SWFMovieData::kFillClippedBitmap:
    case SWFMovieData::kFillRepeatingBitmapHard:
    case SWFMovieData::kFillClippedBitmapHard:
      style.bitmap = SWFMovieData::BitmapOfField(BitStreamReadU16(s));
      ReadMatrix(s, style.matrix);
      BitStreamAlignRead(s);
      break;
    default:
      known = false;
      return 1;
  }
  if (into != nullptr) into->push_back(style);
  return 1;
}

int ReadNewStyles(CBitStream& s, GlyphShapeTarget& target, int version) {
  // Style arrays start on a byte boundary, so any pending bits of the record are dropped first.
  BitStreamAlignRead(s);
  bool extended = false;
  const uint16_t fills = ReadStyleCount(s, extended);
  if (extended && version == 1) return 0;
  // The loops stop early once the stream has overrun, so a count that is too large cannot keep
  // reading past the data.
  for (uint16_t i = 0; i < fills && !BitStreamOverrun(s); ++i) {
    SWFMovieData::FillStyle style;
    bool known = false;
    if (!ReadFillStyle(s, &target.fillStyles, style, version, known)) return 0;
  }
  const uint16_t lines = ReadStyleCount(s, extended);
  for (uint16_t i = 0; i < lines && !BitStreamOverrun(s); ++i) {
    SWFMovieData::LineStyle line;
    line.width = BitStreamReadU16(s);
    // For version 4, a flags byte and one more byte come first. Then an optional miter limit, and
    // either a fill style (read into the line, not into the fill list) or an RGBA colour.
    if (version == 4) {
      const uint8_t flags = BitStreamReadU8(s);
      BitStreamReadU8(s);
      if (flags & 0x20) BitStreamReadU16(s);  // miter limit
      if (flags & 0x08) {
        bool known = false;
        if (!ReadFillStyle(s, nullptr, line, version, known)) return 0;
      } else {
        line.color.red = BitStreamReadU8(s);
        line.color.green = BitStreamReadU8(s);
        line.color.blue = BitStreamReadU8(s);
        BitStreamReadU8(s);  // alpha, not kept
      }
    } else {
      line.color.red = BitStreamReadU8(s);
      line.color.green = BitStreamReadU8(s);
      line.color.blue = BitStreamReadU8(s);
      if (version > 2) BitStreamReadU8(s);  // alpha, not kept
    }
    target.lineStyles.push_back(line);
  }
  return 1;
}

uint64_t StyleChangeKey(const SWFMovieData::StyleChange& c) {
  return uint64_t{c.lineStyle} << 32 | uint64_t{c.fillStyle0} << 16 | c.fillStyle1;
}

void AppendPoint(std::vector<EdgePoint>& outline, int32_t x, int32_t y, uint16_t style, uint8_t kind) {
  EdgePoint p;
  p.x = x;
  p.y = y;
  p.styleChange = style;
  p.flags = kind;
  outline.push_back(p);
}

}  // namespace

int ReadGlyphShape(CBitStream& s, GlyphShapeTarget target, int version) {
  uint32_t fillBits = BitStreamReadBits(s, 4);
  uint32_t lineBits = BitStreamReadBits(s, 4);
  SWFMovieData::StyleChange running;
  int32_t x = 0;
  int32_t y = 0;
  uint16_t currentStyle = 0;
  uint32_t fillBase = 0;
  uint32_t lineBase = 0;
  int records = 0;
  // The style changes so far by their three indices, each with its 1-based number: a glyph may
  // name one change again and again, and the file chooses the indices (an ordered map, no hash).
  std::map<uint64_t, uint16_t> changeNumbers;
  // emplace keeps the first number when a triple repeats. Numbers stop at 0xFFFF because they must
  // fit in a point's 16-bit field.
  for (size_t i = 0; i < target.styleChanges.size() && i < 0xFFFF; ++i) {
    const SWFMovieData::StyleChange& c = target.styleChanges[i];
    changeNumbers.emplace(StyleChangeKey(c), static_cast<uint16_t>(i + 1));
  }

  while (!BitStreamOverrun(s)) {
    // Bit 5 marks an edge record. For a style-change record, the low five bits are its flags, and
    // all five zero means the end of the shape.
    const uint32_t head = BitStreamReadBits(s, 6);
    if (BitStreamOverrun(s)) break;
    if ((head & 0x20) == 0) {
      const uint32_t flags = head & 0x1F;
      if (flags == 0) return 1;  // end of shape
      ++records;
      const bool first = records == 1;
      if (flags & kMoveFlag) {
        const int bits = static_cast<int>(BitStreamReadBits(s, 5));
        x = BitStreamReadSignedBits(s, bits);
        y = BitStreamReadSignedBits(s, bits);
        // A move that also changes style is appended further down with its new style number. Only
        // a plain move, or the glyph's first record, is appended here.
        if (!(flags & kAnyStyleFlag) || first)
          AppendPoint(target.outline, x, y, currentStyle, kOutlineMoveTo);
      }
      // The first record always claims a change with all indices 0. Its key is 0, so emplace
      // leaves an existing entry for key 0 in place.
      if (first && target.styleChanges.size() < 0xFFFF) {
        target.styleChanges.push_back(SWFMovieData::StyleChange{});
        changeNumbers.emplace(0, static_cast<uint16_t>(target.styleChanges.size()));
      }
      if (fillBits != 0 || lineBits != 0) {
        // A style past the 65,535th (of a later array of new styles) cannot be named: the glyph
        // ends there rather than name another.
        bool nameable = true;
        // Index 0 means no style and stays 0. Any other index is offset by the styles that came
        // before the latest new-styles array; for example, index 2 with a base of 3 names style 5.
        auto withBase = [&nameable](uint32_t index, uint32_t base) {
          if (index == 0) return uint16_t{0};
          if (uint64_t{index} + base > 0xFFFF) nameable = false;
          return static_cast<uint16_t>(index + base);
        };
        if (flags & kFillStyle0Flag) running.fillStyle0 = withBase(BitStreamReadBits(s, fillBits), fillBase);
        if (flags & kFillStyle1Flag) running.fillStyle1 = withBase(BitStreamReadBits(s, fillBits), fillBase);
        if (flags & kLineStyleFlag) {
          const uint16_t line = withBase(BitStreamReadBits(s, lineBits), lineBase);
          // A line style in the first record is read to stay in step with the stream, but it is
          // not kept.
          if (!first) running.lineStyle = line;
        }
        if (!nameable) return 1;
        // A later record that sets any style looks up its full triple. A new triple becomes the
        // next style change, and the point is stamped with the triple's number.
        if (!first && (flags & kAnyStyleFlag)) {
          auto found = changeNumbers.find(StyleChangeKey(running));
          if (found == changeNumbers.end()) {
            // A point names its change by a 16-bit number: the 65,536th change ends the glyph.
            if (target.styleChanges.size() >= 0xFFFF) return 1;
            target.styleChanges.push_back(running);
            found = changeNumbers
                        .emplace(StyleChangeKey(running), static_cast<uint16_t>(target.styleChanges.size()))
                        .first;
          }
          currentStyle = found->second;
          AppendPoint(target.outline, x, y, currentStyle,
                      (flags & kMoveFlag) ? kOutlineMoveTo : kOutlineLineEnd);
        }
      }
      if (flags & kNewStyles) {
        // Indices in the records that follow count from the styles about to be read, so the bases
        // are the sizes before reading.
        fillBase = static_cast<uint32_t>(target.fillStyles.size());
        lineBase = static_cast<uint32_t>(target.lineStyles.size());
        if (!ReadNewStyles(s, target, version)) return 0;
        // A new-styles array is followed by fresh bit widths for the fill and line indices.
        fillBits = BitStreamReadBits(s, 4);
        lineBits = BitStreamReadBits(s, 4);
      }
    } else {
      // The low four bits plus 2 give the width of each delta field.
      const int bits = static_cast<int>(head & 0x0F) + kEdgeBitsBias;
      // A curve carries the control delta from the pen and then the anchor delta from the control.
      // Both points are stored absolute, with no style number.
      if ((head & 0x10) == 0) {
        const int32_t cx = x + BitStreamReadSignedBits(s, bits);
        const int32_t cy = y + BitStreamReadSignedBits(s, bits);
        AppendPoint(target.outline, cx, cy, 0, kOutlineCurveControl);
        x = cx + BitStreamReadSignedBits(s, bits);
        y = cy + BitStreamReadSignedBits(s, bits);
        AppendPoint(target.outline, x, y, 0, kOutlineLineEnd);
      } else {
        // A straight edge is either a general line with two deltas, or a vertical or horizontal
        // line with a single delta.
        if (BitStreamReadBit(s)) {
          x += BitStreamReadSignedBits(s, bits);
          y += BitStreamReadSignedBits(s, bits);
        } else if (BitStreamReadBit(s)) {
          y += BitStreamReadSignedBits(s, bits);
        } else {
          x += BitStreamReadSignedBits(s, bits);
        }
        AppendPoint(target.outline, x, y, 0, kOutlineLineEnd);
      }
    }
  }
  return 0;  // ran past the glyph's bytes without an end record
}
