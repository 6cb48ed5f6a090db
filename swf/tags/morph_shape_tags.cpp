#include "swf/tags/morph_shape_tags.h"

#include <algorithm>
#include <cmath>

#include "swf/model/movie.h"
#include "swf/stream/record_codecs.h"
#include "swf/tags/dependency_ids.h"
#include "swf/tags/shape_edge_records.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using namespace SWFMovieData;

namespace {

uint32_t ReadStyleCount(CBitStream& s) {
  BitStreamAlignRead(s);
  uint32_t count = BitStreamReadU8(s);
  if (count == 255) count = BitStreamReadU16(s);
  return count;
}

void WriteRgba(CBitStream& s, const RGBA& c) {
  BitStreamWriteU8(s, c.red);
  BitStreamWriteU8(s, c.green);
  BitStreamWriteU8(s, c.blue);
  BitStreamWriteU8(s, c.alpha);
}

RGBA ReadRgba(CBitStream& s) {
  RGBA c;
  c.red = BitStreamReadU8(s);
  c.green = BitStreamReadU8(s);
  c.blue = BitStreamReadU8(s);
  c.alpha = BitStreamReadU8(s);
  return c;
}

// Style i of a list, a shorter list repeating its last style; a default style for an empty list.
template <typename Style>
const Style& Paired(const std::vector<Style>& styles, size_t i) {
  static const Style kNone{};
  if (styles.empty()) return kNone;
  return styles[std::min(i, styles.size() - 1)];
}

bool IsGradient(uint8_t type) {
  return type == kFillLinearGradient || type == kFillRadialGradient;
}
bool IsRadial(uint8_t type) {
  return type == kFillRadialGradient || type == kFillFocalRadialGradient;
}
bool HasGradient(uint8_t type) {
  return IsGradient(type) || type == kFillFocalRadialGradient;
}
// Whether a gradient spreads or interpolates other than by the first modes (pad, normal RGB): only
// DefineMorphShape2 holds the modes.
bool HasModes(const Gradient& g) {
  return g.spreadMode != 0 || g.interpolationMode != 0;
}
bool SameModes(const Gradient& a, const Gradient& b) {
  return a.spreadMode == b.spreadMode && a.interpolationMode == b.interpolationMode;
}
bool IsBitmap(uint8_t type) {
  return type >= kFillRepeatingBitmap && type <= kFillClippedBitmapHard;
}

}  // namespace

// ---- writing ----

int WriteMorphGradient(CBitStream& s, const Gradient& start, const Gradient& end, int version) {
  const size_t count = start.records.size();
  if (count != end.records.size() || !SameModes(start, end)) return 0;
  BitStreamAlignWrite(s);
  if (version >= 2) {
    // As a shape's GRADIENT: spread and interpolation mode, then the count in 4 bits.
    if (count > 15) return 0;
    BitStreamWriteBits(s, start.spreadMode & 3u, 2);
    BitStreamWriteBits(s, start.interpolationMode & 3u, 2);
    BitStreamWriteBits(s, static_cast<uint32_t>(count), 4);
  } else {
    // Version 1 has the whole byte for the count and no modes.
    if (count > 255 || HasModes(start)) return 0;
    BitStreamWriteU8(s, static_cast<uint8_t>(count));
  }
  for (size_t i = 0; i < start.records.size(); ++i) {
    const GradientRecord& a = start.records[i];
    const GradientRecord& b = end.records[i];
    BitStreamWriteU8(s, a.ratio);
    WriteRgba(s, a.color);
    BitStreamWriteU8(s, b.ratio);
    WriteRgba(s, b.color);
  }
  return 1;
}

uint8_t MorphFillType(const FillStyle& start, const FillStyle& end) {
  if (IsRadial(start.type) && IsRadial(end.type) &&
      (start.type == kFillFocalRadialGradient || end.type == kFillFocalRadialGradient))
    return kFillFocalRadialGradient;
  return start.type;
}

MorphFillPairing PairMorphFills(const FillStyle& start, const FillStyle& end) {
  if (start.type != end.type && !(IsRadial(start.type) && IsRadial(end.type)))
    return MorphFillPairing::kKindsDiffer;
  if (HasGradient(start.type) && !SameModes(start.gradient, end.gradient))
    return MorphFillPairing::kModesDiffer;
  if (IsBitmap(start.type) && start.bitmap != end.bitmap) return MorphFillPairing::kPicturesDiffer;
  return MorphFillPairing::kPaired;
}

int WriteMorphFillStyle(CBitStream& s, const FillStyle& start, const FillStyle& end, int version) {
  if (PairMorphFills(start, end) != MorphFillPairing::kPaired) return 0;
  const uint8_t type = MorphFillType(start, end);
  BitStreamWriteU8(s, type);
  int ok = 1;
  if (type == kFillSolidColor) {
    WriteRgba(s, start.color);
    WriteRgba(s, end.color);
  } else if (IsGradient(type)) {
    ok = WriteMatrix(s, start.matrix) && WriteMatrix(s, end.matrix) &&
         WriteMorphGradient(s, start.gradient, end.gradient, version);
  } else if (type == kFillFocalRadialGradient) {
    // A radial partner of a focal fill is focal at the centre.
    const float startFocal = start.type == kFillFocalRadialGradient ? start.gradient.focalPoint : 0;
    const float endFocal = end.type == kFillFocalRadialGradient ? end.gradient.focalPoint : 0;
    ok = version >= 2 && Fixed8Holds(startFocal) && Fixed8Holds(endFocal) && WriteMatrix(s, start.matrix) &&
         WriteMatrix(s, end.matrix) && WriteMorphGradient(s, start.gradient, end.gradient, version);
    if (ok) {
      WriteFixed8(s, startFocal);
      WriteFixed8(s, endFocal);
    }
  } else if (IsBitmap(type)) {
    uint16_t bitmap = 0;
    ok = BitmapField(start.bitmap, bitmap);
    BitStreamWriteU16(s, bitmap);
    ok = WriteMatrix(s, start.matrix) && WriteMatrix(s, end.matrix) && ok;
  }
  BitStreamAlignWrite(s);
  return ok;
}

namespace {

// Calls visit(start, end) for each fill pair a morph's record holds, in order, until it answers false.
template <typename Visit>
void ForEachFillPair(const CMorphShape& morph, Visit&& visit) {
  const auto& a = morph.startShape->fillStyles;
  const auto& b = morph.endShape->fillStyles;
  const size_t count = std::min<size_t>(std::max(a.size(), b.size()), 0xFFFF);
  for (size_t i = 0; i < count; ++i)
    if (!visit(Paired(a, i), Paired(b, i))) return;
}

}  // namespace

int WriteMorphFillStyleArray(CBitStream& s, const CMorphShape& morph, int version) {
  const auto& a = morph.startShape->fillStyles;
  const auto& b = morph.endShape->fillStyles;
  BitStreamAlignWrite(s);
  WriteShapeStyleCount(s, std::min<size_t>(std::max(a.size(), b.size()), 0xFFFF));
  int ok = 1;
  ForEachFillPair(morph, [&](const FillStyle& start, const FillStyle& end) {
    ok = WriteMorphFillStyle(s, start, end, version);
    return ok != 0;
  });
  return ok;
}

int WrittenMorphVersion(const CMorphShape& morph) {
  if (!morph.startShape || !morph.endShape) return 1;
  int version = 1;
  ForEachFillPair(morph, [&](const FillStyle& start, const FillStyle& end) {
    const uint8_t type = MorphFillType(start, end);
    if (type == kFillFocalRadialGradient ||
        (IsGradient(type) && (HasModes(start.gradient) || HasModes(end.gradient))))
      version = 2;
    return version == 1;
  });
  return version;
}

MorphFillPairing UnpairedMorphFill(const CMorphShape& morph, const FillStyle*& start, const FillStyle*& end) {
  MorphFillPairing pairing = MorphFillPairing::kPaired;
  if (!morph.startShape || !morph.endShape) return pairing;
  ForEachFillPair(morph, [&](const FillStyle& a, const FillStyle& b) {
    pairing = PairMorphFills(a, b);
    start = &a;
    end = &b;
    return pairing == MorphFillPairing::kPaired;
  });
  return pairing;
}

bool UnpairedGradientColours(const CMorphShape& morph, size_t& startColours, size_t& endColours) {
  if (!morph.startShape || !morph.endShape) return false;
  bool unpaired = false;
  ForEachFillPair(morph, [&](const FillStyle& start, const FillStyle& end) {
    if (!HasGradient(MorphFillType(start, end))) return true;
    startColours = start.gradient.records.size();
    endColours = end.gradient.records.size();
    unpaired = startColours != endColours;
    return !unpaired;
  });
  return unpaired;
}

void WriteMorphLineStyleArray(CBitStream& s, const CMorphShape& morph, int version) {
  const auto& a = morph.startShape->lineStyles;
  const auto& b = morph.endShape->lineStyles;
  const size_t count = std::min<size_t>(a.size(), 0xFFFF);
  BitStreamAlignWrite(s);
  WriteShapeStyleCount(s, count);
  for (size_t i = 0; i < count; ++i) {
    const LineStyle& end = Paired(b, i);
    BitStreamWriteU16(s, a[i].width);
    BitStreamWriteU16(s, end.width);
    if (version >= 2) {
      // Round caps and joins, no fill, scaled both ways: the lines of version 1.
      BitStreamWriteU8(s, 0);
      BitStreamWriteU8(s, 0);
    }
    WriteRgba(s, a[i].color);
    WriteRgba(s, end.color);
  }
  BitStreamAlignWrite(s);
}

namespace {

// Calls visit(pieces) for each edge of the shape, in order, with the records the edge takes alone.
template <typename Visit>
void ForEachEdge(const CShape& shape, Visit&& visit) {
  int64_t penX = 0, penY = 0;
  const auto& pts = shape.outline;
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    if (p.flags & kEdgeMoveTo) {
      penX = p.x;
      penY = p.y;
    } else if ((p.flags & kEdgeCurveControl) && i + 1 < pts.size()) {
      visit(ShapeCurvedEdgePieces(p, pts[i + 1], penX, penY));
      ++i;
    } else {
      visit(ShapeStraightEdgePieces(p, penX, penY));
    }
  }
}

// The box of an outline's drawing: every point the pen goes to, and each curve whole, by its
// farthest point on each axis (where the curve turns), not only its ends and control.
struct OutlineBox {
  bool any = false;
  int64_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;

  void Grow(int64_t x, int64_t y) {
    if (!any) {
      any = true;
      xmin = xmax = x;
      ymin = ymax = y;
      return;
    }
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  // Where a quadratic from p0 over c to p1 turns on one axis, between its ends; false when it
  // turns nowhere between them.
  static bool TurnOf(int64_t p0, int64_t c, int64_t p1, double& at) {
    const int64_t bend = p0 - 2 * c + p1;
    if (bend == 0) return false;
    const double t = static_cast<double>(p0 - c) / static_cast<double>(bend);
    if (!(t > 0 && t < 1)) return false;
    at = (1 - t) * (1 - t) * static_cast<double>(p0) + 2 * (1 - t) * t * static_cast<double>(c) +
         t * t * static_cast<double>(p1);
    return true;
  }
  void GrowByCurve(int64_t x0, int64_t y0, int64_t cx, int64_t cy, int64_t x1, int64_t y1) {
    Grow(x1, y1);
    double at = 0;
    if (TurnOf(x0, cx, x1, at)) {
      Grow(static_cast<int64_t>(std::floor(at)), y1);
      Grow(static_cast<int64_t>(std::ceil(at)), y1);
    }
    if (TurnOf(y0, cy, y1, at)) {
      Grow(x1, static_cast<int64_t>(std::floor(at)));
      Grow(x1, static_cast<int64_t>(std::ceil(at)));
    }
  }
};

OutlineBox BoxOfOutline(const std::vector<EdgePoint>& pts) {
  OutlineBox box;
  int64_t penX = 0, penY = 0;
  auto moveBy = [](const EdgePoint& p, int64_t& x, int64_t& y) {
    x = (p.flags & kEdgeRelative) ? x + p.x : p.x;
    y = (p.flags & kEdgeRelative) ? y + p.y : p.y;
  };
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    if (p.flags & kEdgeMoveTo) {
      penX = p.x;
      penY = p.y;
      box.Grow(penX, penY);
    } else if ((p.flags & kEdgeCurveControl) && i + 1 < pts.size()) {
      // An edge from the pen starts where the pen is.
      box.Grow(penX, penY);
      const int64_t x0 = penX, y0 = penY;
      moveBy(p, penX, penY);
      const int64_t cx = penX, cy = penY;
      moveBy(pts[++i], penX, penY);
      box.GrowByCurve(x0, y0, cx, cy, penX, penY);
    } else {
      box.Grow(penX, penY);
      moveBy(p, penX, penY);
      box.Grow(penX, penY);
    }
  }
  return box;
}

constexpr int64_t kLeastField = -(int64_t{1} << 30), kMostField = (int64_t{1} << 30) - 1;

// The rectangle of a box grown by margin on every side, cut to the signed 31-bit fields.
Rect RectAround(const OutlineBox& box, int64_t margin) {
  auto field = [](int64_t v) { return static_cast<int32_t>(std::clamp(v, kLeastField, kMostField)); };
  Rect r;
  r.xmin = field(box.xmin - margin);
  r.xmax = field(box.xmax + margin);
  r.ymin = field(box.ymin - margin);
  r.ymax = field(box.ymax + margin);
  return r;
}

// A morph end's bounds: its drawing with a margin of the widest line and a twip on every side, so
// that a line's half width is inside on the low sides as on the high ones. The margin past what
// the end draws is cut at the fields; false when the drawing itself, the outline with half the
// widest line around it, passes them: no bounds could hold it.
bool MorphEndBounds(const CShape& shape, Rect& bounds) {
  int64_t widest = 0;
  for (const LineStyle& line : shape.lineStyles) widest = std::max<int64_t>(widest, line.width);
  const OutlineBox box = BoxOfOutline(shape.outline);
  const int64_t reach = (widest + 1) / 2;
  if (box.xmin - reach < kLeastField || box.ymin - reach < kLeastField || box.xmax + reach > kMostField ||
      box.ymax + reach > kMostField)
    return false;
  bounds = RectAround(box, widest + 1);
  return true;
}

}  // namespace

std::vector<size_t> MorphContourEdges(const CShape& shape) {
  std::vector<size_t> contours;
  const auto& pts = shape.outline;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (pts[i].flags & kEdgeMoveTo) {
      contours.push_back(0);
      continue;
    }
    if (contours.empty()) contours.push_back(0);
    ++contours.back();
    if ((pts[i].flags & kEdgeCurveControl) && i + 1 < pts.size()) ++i;
  }
  return contours;
}

bool MorphOutlineWithinFields(const CShape& shape) {
  constexpr int64_t kLeast = -(int64_t{1} << 30), kMost = (int64_t{1} << 30) - 1;
  auto within = [](int64_t v) { return v >= kLeast && v <= kMost; };
  int64_t penX = 0, penY = 0;
  for (const EdgePoint& p : shape.outline) {
    // A curve's control is relative to the pen, its anchor to the control, as a line's end is.
    const bool relative = (p.flags & kEdgeRelative) && !(p.flags & kEdgeMoveTo);
    penX = relative ? penX + p.x : p.x;
    penY = relative ? penY + p.y : p.y;
    if (!within(penX) || !within(penY)) return false;
  }
  return true;
}

bool MorphContoursPair(const std::vector<size_t>& start, const std::vector<size_t>& end) {
  if (start.size() != end.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if ((start[i] == 0) != (end[i] == 0)) return false;
  return true;
}

MorphPieces MorphEdgePieces(const CMorphShape& morph) {
  MorphPieces pieces;
  ForEachEdge(*morph.startShape, [&](size_t n) { pieces.start.push_back(static_cast<uint32_t>(n)); });
  ForEachEdge(*morph.endShape, [&](size_t n) { pieces.end.push_back(static_cast<uint32_t>(n)); });
  const std::vector<size_t> startContours = MorphContourEdges(*morph.startShape);
  const std::vector<size_t> endContours = MorphContourEdges(*morph.endShape);
  if (!MorphContoursPair(startContours, endContours)) return pieces;
  size_t a = 0, b = 0;  // the first edge of the contour in each list
  for (size_t c = 0; c < startContours.size(); ++c) {
    const size_t na = startContours[c], nb = endContours[c];
    if (na == nb) {
      // Edge for edge, each in as many records as the longer of the two takes.
      for (size_t i = 0; i < na; ++i) {
        const uint32_t n = std::max(pieces.start[a + i], pieces.end[b + i]);
        pieces.start[a + i] = pieces.end[b + i] = n;
      }
    } else {
      // Counts differ: the contour with fewer records takes the rest in its last edge, cut into
      // as many pieces, so that both contours have as many records.
      uint64_t ta = 0, tb = 0;
      for (size_t i = 0; i < na; ++i) ta += pieces.start[a + i];
      for (size_t i = 0; i < nb; ++i) tb += pieces.end[b + i];
      uint32_t& last = ta < tb ? pieces.start[a + na - 1] : pieces.end[b + nb - 1];
      last += static_cast<uint32_t>(ta < tb ? tb - ta : ta - tb);
    }
    a += na;
    b += nb;
  }
  return pieces;
}

int WriteMorphEdges(const CShape& shape, CBitStream& s, bool withStyles,
                    const std::vector<uint32_t>& pieces) {
  BitStreamAlignWrite(s);
  const int fillBits = withStyles ? MagnitudeBitCount(static_cast<int32_t>(shape.fillStyles.size())) : 0;
  const int lineBits = withStyles ? MagnitudeBitCount(static_cast<int32_t>(shape.lineStyles.size())) : 0;
  if (fillBits > 15 || lineBits > 15) return 0;
  BitStreamWriteBits(s, static_cast<uint32_t>(fillBits), 4);
  BitStreamWriteBits(s, static_cast<uint32_t>(lineBits), 4);

  int64_t penX = 0, penY = 0;
  size_t edge = 0;
  const StyleChange* previous = nullptr;
  const auto& pts = shape.outline;
  for (size_t i = 0; i < pts.size(); ++i) {
    const EdgePoint& p = pts[i];
    bool lineChanged = false, fill0Changed = false, fill1Changed = false;
    const StyleChange* change = nullptr;
    if (withStyles && p.styleChange >= 1 && p.styleChange <= shape.styleChanges.size()) {
      change = &shape.styleChanges[p.styleChange - 1];
      lineChanged = !previous || previous->lineStyle != change->lineStyle;
      fill0Changed = !previous || previous->fillStyle0 != change->fillStyle0;
      fill1Changed = previous && previous->fillStyle1 != change->fillStyle1;
      previous = change;
    }
    const bool isMove = (p.flags & kEdgeMoveTo) != 0;
    if (lineChanged || fill0Changed || fill1Changed || isMove) {
      BitStreamWriteBits(s, 0, 2);  // TypeFlag, StateNewStyles
      BitStreamWriteBit(s, lineChanged);
      BitStreamWriteBit(s, fill1Changed);
      BitStreamWriteBit(s, fill0Changed);
      BitStreamWriteBit(s, isMove);
      if (isMove && !WriteShapeMoveTo(s, p, penX, penY)) return 0;
      if (fill0Changed) {
        const uint16_t fill0 =
            change->fillStyle0 == 0 && change->fillStyle1 != 0 ? change->fillStyle1 : change->fillStyle0;
        BitStreamWriteBits(s, fill0, fillBits);
      }
      if (fill1Changed) BitStreamWriteBits(s, change->fillStyle1, fillBits);
      if (lineChanged) BitStreamWriteBits(s, change->lineStyle, lineBits);
      if (isMove) continue;
    }
    // The edge in as many records as its partner takes, so that the lists pair record for record.
    const size_t count = edge < pieces.size() ? pieces[edge] : 1;
    ++edge;
    if ((p.flags & kEdgeCurveControl) && i + 1 < pts.size()) {
      if (!WriteShapeCurvedEdges(s, p, pts[i + 1], penX, penY, count)) return 0;
      ++i;
    } else if (!WriteShapeStraightEdges(s, p, penX, penY, count)) {
      return 0;
    }
  }
  BitStreamWriteBits(s, 0, 6);  // EndShapeRecord
  BitStreamAlignWrite(s);
  return !BitStreamOverrun(s);
}

uint32_t EstimateMorphShapeSize(const CMorphShape& morph, const MorphPieces& pieces) {
  const uint64_t f = std::max(morph.startShape->fillStyles.size(), morph.endShape->fillStyles.size());
  const uint64_t l = morph.startShape->lineStyles.size();
  uint64_t size = f * 186 + (f < 255 ? 35 : 37) + (l < 255 ? 1 : 3) + l * 12 + 4;
  // A style-change record takes at most 16 bytes (flags, a move of 31-bit fields, three 15-bit
  // styles), an edge record at most 10 (a curve of 17-bit fields); both lists end in 2 bytes.
  for (const CShape* shape : {morph.startShape, morph.endShape})
    for (const EdgePoint& p : shape->outline)
      if ((p.flags & kEdgeMoveTo) || p.styleChange != 0) size += 16;
  for (const std::vector<uint32_t>* list : {&pieces.start, &pieces.end})
    for (uint32_t n : *list) size += 10 * uint64_t{n};
  return static_cast<uint32_t>(std::min<uint64_t>(size + 4, 0xFFFFFFF0u));
}

int CMorphShapeTagVersion::WriteVersion(const CMorphShape& morph) {
  if (!morph.startShape || !morph.endShape) return 0;
  const int version = Version();
  // Every point, at both ends, in the signed 31-bit fields, and each end's drawing, its lines'
  // half widths included: a morph whose bounds could not hold what it draws has no record.
  if (!MorphOutlineWithinFields(*morph.startShape) || !MorphOutlineWithinFields(*morph.endShape)) return 0;
  if (!MorphEndBounds(*morph.startShape, startBounds_) || !MorphEndBounds(*morph.endShape, endBounds_))
    return 0;
  if (version >= 2) {
    startEdgeBounds_ = RectAround(BoxOfOutline(morph.startShape->outline), 0);
    endEdgeBounds_ = RectAround(BoxOfOutline(morph.endShape->outline), 0);
  }
  const uint32_t code = version >= 2 ? kTagDefineMorphShape2 : kTagDefineMorphShape;
  // Version 2 adds two rectangles and a byte, and two focal points to a fill and two bytes to a line.
  const uint64_t more =
      version >= 2
          ? 40 + 4 * uint64_t{morph.startShape->fillStyles.size() + morph.endShape->fillStyles.size()} +
                2 * uint64_t{morph.startShape->lineStyles.size()}
          : 0;
  const MorphPieces pieces = MorphEdgePieces(morph);
  const auto room = static_cast<uint32_t>(
      std::min<uint64_t>(EstimateMorphShapeSize(morph, pieces) + 64 + more, 0xFFFFFFF0u));
  return WriteTagRecord(*this, code, room, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    if (!WriteRect(s, startBounds_) || !WriteRect(s, endBounds_)) return false;
    if (version >= 2) {
      if (!WriteRect(s, startEdgeBounds_) || !WriteRect(s, endEdgeBounds_)) return false;
      BitStreamAlignWrite(s);
      // Reserved, non-scaling strokes; scaling strokes when the morph has lines.
      BitStreamWriteU8(s, morph.startShape->lineStyles.empty() ? 0 : 1);
    }
    BitStreamAlignWrite(s);
    CBitStream offsetField = s;
    BitStreamWriteU32(s, 0);
    if (!WriteMorphFillStyleArray(s, morph, version)) return false;
    WriteMorphLineStyleArray(s, morph, version);
    if (!WriteMorphEdges(*morph.startShape, s, true, pieces.start)) return false;
    BitStreamAlignWrite(s);
    const uint32_t offset = BitStreamByteCount(s) - BitStreamByteCount(offsetField) - 4;
    BitStreamWriteU32(offsetField, offset);
    return WriteMorphEdges(*morph.endShape, s, false, pieces.end) != 0;
  });
}

// ---- reading ----

int ReadMorphGradient(CBitStream& s, Gradient& start, Gradient& end, int version) {
  BitStreamAlignRead(s);
  uint32_t count = 0;
  if (version >= 2) {
    start.spreadMode = end.spreadMode = static_cast<uint8_t>(BitStreamReadBits(s, 2));
    start.interpolationMode = end.interpolationMode = static_cast<uint8_t>(BitStreamReadBits(s, 2));
    count = BitStreamReadBits(s, 4);
  } else {
    count = BitStreamReadU8(s);
  }
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    GradientRecord a, b;
    a.ratio = BitStreamReadU8(s);
    a.color = ReadRgba(s);
    b.ratio = BitStreamReadU8(s);
    b.color = ReadRgba(s);
    if (BitStreamOverrun(s)) break;
    start.records.push_back(a);
    end.records.push_back(b);
  }
  return !BitStreamOverrun(s);
}

int ReadMorphFillStyle(CBitStream& s, FillStyle& start, FillStyle& end, int version) {
  start.type = end.type = BitStreamReadU8(s);
  if (start.type == kFillSolidColor) {
    start.color = ReadRgba(s);
    end.color = ReadRgba(s);
  } else if (HasGradient(start.type)) {
    ReadMatrix(s, start.matrix);
    ReadMatrix(s, end.matrix);
    ReadMorphGradient(s, start.gradient, end.gradient, version);
    if (start.type == kFillFocalRadialGradient) {
      start.gradient.focalPoint = static_cast<float>(ReadFixed8(s));
      end.gradient.focalPoint = static_cast<float>(ReadFixed8(s));
    }
  } else if (IsBitmap(start.type)) {
    start.bitmap = end.bitmap = BitmapOfField(BitStreamReadU16(s));
    ReadMatrix(s, start.matrix);
    ReadMatrix(s, end.matrix);
    BitStreamAlignRead(s);
  }
  return !BitStreamOverrun(s);
}

int ReadMorphFillStyleArray(CBitStream& s, CMorphShape& morph, int version) {
  CDependencyIds startBitmaps(morph.startShape->Dependencies());
  CDependencyIds endBitmaps(morph.endShape->Dependencies());
  const uint32_t count = ReadStyleCount(s);
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    BitStreamAlignRead(s);
    FillStyle a, b;
    if (!ReadMorphFillStyle(s, a, b, version)) break;
    if (IsBitmap(a.type)) {
      if (a.bitmap != 0 && a.bitmap < kNoBitmap) startBitmaps.Add(a.bitmap);
      if (b.bitmap != 0 && b.bitmap < kNoBitmap) endBitmaps.Add(b.bitmap);
    }
    morph.startShape->fillStyles.push_back(a);
    morph.endShape->fillStyles.push_back(b);
  }
  return !BitStreamOverrun(s);
}

int ReadMorphLineStyleArray(CBitStream& s, CMorphShape& morph, int version) {
  const uint32_t count = ReadStyleCount(s);
  for (uint32_t i = 0; i < count && !BitStreamOverrun(s); ++i) {
    LineStyle a, b;
    a.width = BitStreamReadU16(s);
    b.width = BitStreamReadU16(s);
    if (version >= 2) {
      const uint32_t flags = BitStreamReadU8(s);
      BitStreamReadU8(s);
      const uint32_t join = (flags >> 4) & 3;
      if (join == 2) BitStreamReadU16(s);  // miter limit
      if (flags & 0x08) {
        FillStyle fa, fb;
        ReadMorphFillStyle(s, fa, fb, version);
        const bool solid = fa.type == kFillSolidColor;
        a.color = solid ? fa.color : RGBA(0, 0, 0, 0);
        b.color = solid ? fb.color : RGBA(0, 0, 0, 0);
      } else {
        a.color = ReadRgba(s);
        b.color = ReadRgba(s);
      }
    } else {
      a.color = ReadRgba(s);
      b.color = ReadRgba(s);
    }
    if (BitStreamOverrun(s)) break;
    morph.startShape->lineStyles.push_back(a);
    morph.endShape->lineStyles.push_back(b);
  }
  return !BitStreamOverrun(s);
}

int ReadMorphEdges(CBitStream& a, CBitStream& b, CMorphShape& morph) {
  CShape& start = *morph.startShape;
  CShape& end = *morph.endShape;
  BitStreamAlignRead(a);
  BitStreamAlignRead(b);
  const int fillBits = static_cast<int>(BitStreamReadBits(a, 4));
  const int lineBits = static_cast<int>(BitStreamReadBits(a, 4));
  BitStreamReadBits(b, 8);
  int64_t ax = 0, ay = 0, bx = 0, by = 0;
  EdgePoint startPoint, endPoint;
  StyleChange current;
  CStyleChangeIndex changes(start.styleChanges);
  while (!BitStreamOverrun(a)) {
    const uint32_t r = BitStreamReadBits(a, 6);
    if (r == 0) break;
    if (r & 0x20) {
      ReadEdge(a, r, ax, ay, startPoint, start.outline);
      // The partner edge, after a move of its own when the end shape starts a new path.
      uint32_t q = BitStreamReadBits(b, 6);
      if (!(q & 0x20) && (q & 0x01) && !BitStreamOverrun(b)) {
        ReadMoveTo(b, bx, by, endPoint);
        end.outline.push_back(endPoint);
        endPoint.styleChange = 0;
        q = BitStreamReadBits(b, 6);
      }
      if ((q & 0x20) && !BitStreamOverrun(b)) ReadEdge(b, q, bx, by, endPoint, end.outline);
      endPoint.styleChange = 0;
      continue;
    }
    const bool moveTo = r & 0x01;
    if (moveTo) ReadMoveTo(a, ax, ay, startPoint);
    const StyleIndicesRead read = ReadStyleIndices(a, r, fillBits, lineBits, 0, 0, current);
    if (read == StyleIndicesRead::kPastTheLast) break;  // a style no change can name: the shape ends
    if (read == StyleIndicesRead::kRead) {
      bool added = false;
      startPoint.styleChange = endPoint.styleChange = changes.NumberOf(current, added);
      if (added) end.styleChanges.push_back(current);
      if (startPoint.styleChange == 0) break;  // more changes than the points can name: the shape ends
    }
    if (moveTo) {
      start.outline.push_back(startPoint);
      startPoint.styleChange = 0;
    }
  }
  return !BitStreamOverrun(a);
}

int CMorphShapeTagVersion::ParseDefinition(CMorphShape& morph) {
  delete morph.startShape;
  delete morph.endShape;
  morph.startShape = new CShape();
  morph.endShape = new CShape();
  CBitStream s = BodyStream();
  characterId_ = BitStreamReadU16(s);
  ReadRect(s, startBounds_);
  ReadRect(s, endBounds_);
  if (Version() == 2) {
    ReadRect(s, startEdgeBounds_);
    ReadRect(s, endEdgeBounds_);
    BitStreamAlignRead(s);
    BitStreamReadU8(s);
  }
  BitStreamAlignRead(s);
  const uint32_t offset = BitStreamReadU32(s);
  CBitStream endEdges = s;
  if (offset > BitStreamBytesLeft(endEdges)) {
    // EndEdges past the body: nothing to pair with.
    BitStreamSkipBytes(endEdges, BitStreamBytesLeft(endEdges));
  } else {
    BitStreamSkipBytes(endEdges, offset);
  }
  ReadMorphFillStyleArray(s, morph, Version());
  ReadMorphLineStyleArray(s, morph, Version());
  const int ok = ReadMorphEdges(s, endEdges, morph) && !BitStreamOverrun(s);
  CDependencyIds deps(morph.Dependencies());
  for (const CShape* shape : {morph.startShape, morph.endShape})
    for (uint32_t id : shape->Dependencies()) deps.Add(id);
  BindSymbol(&morph);
  return ok;
}

TagRead CMorphShapeTagVersion::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  std::unique_ptr<CMorphShapeTagVersion> tag = CreateTagAs<CMorphShapeTagVersion>(record);
  auto morph = std::make_unique<SWFMovieData::CMorphShape>();
  tag->ParseDefinition(*morph);
  return reader.StoreWithTag(std::move(morph), std::move(tag));
}

uint32_t TagDefineMorphShape::AppendDefinition(const SWFMovieData::CMorphShape& morph, uint16_t id,
                                               BufManager& out) {
  if (WrittenMorphVersion(morph) >= 2)
    return AppendDefinitionRecord<TagDefineMorphShape2>(
        id, out, [&](TagDefineMorphShape2& tag) { return tag.WriteDefinition(morph); });
  return AppendDefinitionRecord<TagDefineMorphShape>(
      id, out, [&](TagDefineMorphShape& tag) { return tag.WriteDefinition(morph); });
}
