/*
 * Writes and reads the parts of a shape's outline: the style-count prefix, move-to records,
 * straight and curved edge records, and the style indices of style-change records. The writers
 * share a 64-bit pen passed by reference. Each call turns an absolute or relative point into
 * deltas from the pen and leaves the pen at the edge's end, so calls must follow the outline's
 * order from one pen. An edge whose deltas pass one record's 17-bit fields is split: the Pieces
 * functions count the records without writing and move the pen the same way, and the plural
 * writers emit that many or more. The readers add deltas to the pen, push points onto the outline,
 * and CStyleChangeIndex gives each distinct style change one number.
 */
#include "swf/tags/shape_edge_records.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "swf/stream/record_codecs.h"

using SWFMovieData::EdgePoint;

namespace {

// A delta clamped to the 32-bit range (the pen is 64-bit: no position overflows). Two points of
// the 31-bit fields can be nearly 2^31 apart.
int32_t Delta(int64_t d) {
  // For example, a point at 2,000,000,000 seen from a pen at -2,000,000,000 is 4,000,000,000 away;
  // it is clamped to 2,147,483,647, and the pen moves only that far.
  return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

int32_t DeltaX(const EdgePoint& p, int64_t from) {
  // A relative point's x is already the delta; an absolute one is measured from the pen.
  return Delta((p.flags & SWFMovieData::kEdgeRelative) ? int64_t{p.x} : p.x - from);
}

int32_t DeltaY(const EdgePoint& p, int64_t from) {
  return Delta((p.flags & SWFMovieData::kEdgeRelative) ? int64_t{p.y} : p.y - from);
}

// The largest delta an edge record holds (its fields are at most 17 bits, signed), and the one
// each piece of a split edge aims below, leaving room for rounding the pieces' points.
constexpr int64_t kMostEdgeDelta = 65535;
constexpr int64_t kPieceDelta = 65000;

int64_t Magnitude(int64_t v) {
  return v < 0 ? -v : v;
}

// Pieces of an edge whose largest delta is `most`.
size_t PiecesFor(int64_t most) {
  // Rounds up the division by kPieceDelta. For example, 65,535 needs 1 piece; 65,536 needs (65,536
  // + 64,999) / 65,000 = 2; 200,000 needs 4 pieces of about 50,000 each.
  return most <= kMostEdgeDelta ? 1 : static_cast<size_t>((most + kPieceDelta - 1) / kPieceDelta);
}

// A curve from the pen: control and anchor absolute, with the deltas they take.
struct Curve {
  // (x0, y0) is the pen, (cx, cy) the absolute control point, and (x1, y1) the absolute anchor.
  int64_t x0, y0, cx, cy, x1, y1;
};

Curve CurveFrom(const EdgePoint& control, const EdgePoint& anchor, int64_t penX, int64_t penY) {
  // The anchor's delta is taken from the control point, as the record stores it, so a relative
  // anchor is relative to the control and not to the pen.
  const int64_t cx = penX + DeltaX(control, penX), cy = penY + DeltaY(control, penY);
  return {penX, penY, cx, cy, cx + DeltaX(anchor, cx), cy + DeltaY(anchor, cy)};
}

size_t CurvePieces(const Curve& c) {
  return PiecesFor(std::max(
      {Magnitude(c.cx - c.x0), Magnitude(c.cy - c.y0), Magnitude(c.x1 - c.cx), Magnitude(c.y1 - c.cy)}));
}

// The point of the curve at t, and the control point of its part from a to b, rounded to twips.
// (Each delta of a part is at most (b - a) times the largest delta of the whole curve.)
int64_t CurveAt(double p0, double c, double p1, double t) {
  // A quadratic Bezier point, B(t) = (1-t)^2 p0 + 2(1-t)t c + t^2 p1.
  return std::llround((1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * c + t * t * p1);
}

int64_t PartControl(double p0, double c, double p1, double a, double b) {
  // This is the curve's polar form at (a, b). With a = 0 and b = 1 it gives back c, and for a part
  // it gives the control point of the curve between t = a and t = b.
  return std::llround((1 - a) * (1 - b) * p0 + ((1 - a) * b + a * (1 - b)) * c + a * b * p1);
}

}  // namespace

void WriteShapeStyleCount(CBitStream& s, size_t count) {
  // For example, 300 styles are written as 255 and then 300, and exactly 255 also takes the
  // escape. Counts above 0xFFFF are written as 0xFFFF.
  if (count >= 255) {
    BitStreamWriteU8(s, 255);
    BitStreamWriteU16(s, static_cast<uint16_t>(std::min<size_t>(count, 0xFFFF)));
  } else {
    BitStreamWriteU8(s, static_cast<uint8_t>(count));
  }
}

int WriteShapeMoveTo(CBitStream& s, const EdgePoint& p, int64_t& penX, int64_t& penY) {
  const int n = NBitsFieldWidth({p.x, p.y});
  // The width goes in a 5-bit field, so it cannot exceed 31. On failure nothing is written and the
  // pen stays.
  if (n > 31) return 0;
  BitStreamWriteBits(s, static_cast<uint32_t>(n), 5);
  BitStreamWriteSignedBits(s, p.x, n);
  BitStreamWriteSignedBits(s, p.y, n);
  penX = p.x;
  penY = p.y;
  return 1;
}

int WriteShapeCurvedEdge(CBitStream& s, const EdgePoint& control, const EdgePoint& anchor, int64_t& penX,
                         int64_t& penY) {
  const int32_t cdx = DeltaX(control, penX);
  const int32_t cdy = DeltaY(control, penY);
  const int64_t cx = penX + cdx, cy = penY + cdy;
  const int32_t adx = DeltaX(anchor, cx);
  const int32_t ady = DeltaY(anchor, cy);
  penX = cx + adx;
  penY = cy + ady;
  // NumBits stores the field width minus 2, and its 4 bits hold at most 15, so widths up to 17
  // fit. The pen has already moved when this answers 0.
  const int numBits = SignedFieldWidth({cdx, cdy, adx, ady}) - 2;
  if (numBits > 15) return 0;
  // TypeFlag 1 (edge), StraightFlag 0 (curve).
  BitStreamWriteBits(s, 0b10, 2);
  BitStreamWriteBits(s, static_cast<uint32_t>(numBits), 4);
  for (int32_t d : {cdx, cdy, adx, ady}) BitStreamWriteSignedBits(s, d, numBits + 2);
  return 1;
}

int WriteShapeStraightEdge(CBitStream& s, const EdgePoint& p, int64_t& penX, int64_t& penY) {
  const int32_t dx = DeltaX(p, penX);
  const int32_t dy = DeltaY(p, penY);
  penX += dx;
  penY += dy;
  const int numBits = SignedFieldWidth({dx, dy}) - 2;
  if (numBits > 15) return 0;
  BitStreamWriteBits(s, 0b11, 2);
  BitStreamWriteBits(s, static_cast<uint32_t>(numBits), 4);
  // GeneralLineFlag 1 stores both deltas. Otherwise the VertLineFlag picks the one delta stored,
  // so a zero-length edge goes as a vertical line of 0.
  if (dx != 0 && dy != 0) {
    BitStreamWriteBit(s, 1);
    BitStreamWriteSignedBits(s, dx, numBits + 2);
    BitStreamWriteSignedBits(s, dy, numBits + 2);
  } else {
    BitStreamWriteBit(s, 0);
    BitStreamWriteBit(s, dx == 0);
    BitStreamWriteSignedBits(s, dx == 0 ? dy : dx, numBits + 2);
  }
  return 1;
}

void ReadMoveTo(CBitStream& s, int64_t& x, int64_t& y, EdgePoint& point) {
  // Width 0 reads no coordinate bits and moves to (0, 0).
  const int n = static_cast<int>(BitStreamReadBits(s, 5));
  x = n ? BitStreamReadSignedBits(s, n) : 0;
  y = n ? BitStreamReadSignedBits(s, n) : 0;
  point.x = static_cast<int32_t>(x);
  point.y = static_cast<int32_t>(y);
  point.flags = SWFMovieData::kEdgeMoveTo;
}

void ReadEdge(CBitStream& s, uint32_t r, int64_t& x, int64_t& y, EdgePoint& point,
              std::vector<EdgePoint>& outline) {
  // In r, 0x20 is the edge flag, 0x10 the straight flag, and the low four bits are NumBits (the
  // width minus 2).
  const int width = static_cast<int>(r & 15) + 2;
  point.flags = 0;
  if (r & 0x10) {
    // GeneralLineFlag set means both deltas; otherwise VertLineFlag 1 means only y and 0 means
    // only x.
    if (BitStreamReadBit(s)) {
      x += BitStreamReadSignedBits(s, width);
      y += BitStreamReadSignedBits(s, width);
    } else if (BitStreamReadBit(s)) {
      y += BitStreamReadSignedBits(s, width);
    } else {
      x += BitStreamReadSignedBits(s, width);
    }
  } else {
    x += BitStreamReadSignedBits(s, width);
    y += BitStreamReadSignedBits(s, width);
    // The control point carries the style change, where the writer looks for it.
    EdgePoint control = point;
    control.x = static_cast<int32_t>(x);
    control.y = static_cast<int32_t>(y);
    control.flags = SWFMovieData::kEdgeCurveControl;
    // Points read past the stream's end are not pushed, though the pen has still moved.
    if (!BitStreamOverrun(s)) outline.push_back(control);
    point.styleChange = 0;
    x += BitStreamReadSignedBits(s, width);
    y += BitStreamReadSignedBits(s, width);
  }
  point.x = static_cast<int32_t>(x);
  point.y = static_cast<int32_t>(y);
  if (!BitStreamOverrun(s)) outline.push_back(point);
  point.styleChange = 0;
}

StyleIndicesRead ReadStyleIndices(CBitStream& s, uint32_t r, int fillBits, int lineBits, uint32_t fillOffset,
                                  uint32_t lineOffset, SWFMovieData::StyleChange& change) {
  bool any = false, nameable = true;
  auto read = [&](int bits, uint32_t offset) {
    const uint32_t v = BitStreamReadBits(s, bits);
    // Index 0 means "no style" and gets no offset.
    if (v == 0) return uint16_t{0};
    // For example, v = 3 with offset 10 gives 13. Offset 65,534 with v = 5 gives 65,539, which no
    // 16-bit index can hold.
    const uint64_t index = uint64_t{v} + offset;
    if (index > 0xFFFF) nameable = false;
    return static_cast<uint16_t>(index);
  };
  // A set flag with a width of 0 reads no bits and leaves that style as it was.
  if ((r & 0x02) && fillBits >= 1) {
    change.fillStyle0 = read(fillBits, fillOffset);
    any = true;
  }
  if ((r & 0x04) && fillBits >= 1) {
    change.fillStyle1 = read(fillBits, fillOffset);
    any = true;
  }
  if ((r & 0x08) && lineBits >= 1) {
    change.lineStyle = read(lineBits, lineOffset);
    any = true;
  }
  if (!nameable) return StyleIndicesRead::kPastTheLast;
  return any ? StyleIndicesRead::kRead : StyleIndicesRead::kNone;
}

uint16_t CStyleChangeIndex::NumberOf(const SWFMovieData::StyleChange& change, bool& added) {
  added = false;
  // Packs the three 16-bit indices, so equal changes always share a key and different ones never
  // do.
  const uint64_t key =
      uint64_t(change.lineStyle) << 32 | uint64_t(change.fillStyle0) << 16 | change.fillStyle1;
  if (auto it = numbers_.find(key); it != numbers_.end()) return it->second;
  // Checked before adding, so the returned number never passes 0xFFFF; 0 is kept for "no change".
  if (changes_.size() >= 0xFFFF) return 0;
  changes_.push_back(change);
  // The number is the change's position in changes_ plus 1.
  const auto number = static_cast<uint16_t>(changes_.size());
  numbers_.emplace(key, number);
  added = true;
  return number;
}

size_t ShapeStraightEdgePieces(const EdgePoint& p, int64_t& penX, int64_t& penY) {
  // Uses the same deltas as WriteShapeStraightEdge, so the pen ends where the writer would leave
  // it.
  const int64_t dx = DeltaX(p, penX), dy = DeltaY(p, penY);
  penX += dx;
  penY += dy;
  return PiecesFor(std::max(Magnitude(dx), Magnitude(dy)));
}

size_t ShapeCurvedEdgePieces(const EdgePoint& control, const EdgePoint& anchor, int64_t& penX,
                             int64_t& penY) {
  const Curve c = CurveFrom(control, anchor, penX, penY);
  penX = c.x1;
  penY = c.y1;
  return CurvePieces(c);
}

int WriteShapeStraightEdges(CBitStream& s, const EdgePoint& p, int64_t& penX, int64_t& penY) {
  return WriteShapeStraightEdges(s, p, penX, penY, 1);
}

int WriteShapeStraightEdges(CBitStream& s, const EdgePoint& p, int64_t& penX, int64_t& penY, size_t pieces) {
  const int64_t x0 = penX, y0 = penY;
  int64_t x1 = penX, y1 = penY;
  // The end is computed on copies (x1, y1); the real pen is moved only by the records that are
  // written.
  pieces = std::max(pieces, ShapeStraightEdgePieces(p, x1, y1));
  if (pieces == 1) return WriteShapeStraightEdge(s, p, penX, penY);
  const auto n = static_cast<int64_t>(pieces);
  for (int64_t i = 1; i <= n; ++i) {
    // Each piece ends at its share of the edge, rounded: within kPieceDelta + 1 of the last.
    const EdgePoint end{static_cast<int32_t>(x0 + ((x1 - x0) * i + (x1 >= x0 ? n / 2 : -n / 2)) / n),
                        static_cast<int32_t>(y0 + ((y1 - y0) * i + (y1 >= y0 ? n / 2 : -n / 2)) / n), 0, 0};
    if (!WriteShapeStraightEdge(s, end, penX, penY)) return 0;
  }
  return 1;
}

int WriteShapeCurvedEdges(CBitStream& s, const EdgePoint& control, const EdgePoint& anchor, int64_t& penX,
                          int64_t& penY) {
  return WriteShapeCurvedEdges(s, control, anchor, penX, penY, 1);
}

int WriteShapeCurvedEdges(CBitStream& s, const EdgePoint& control, const EdgePoint& anchor, int64_t& penX,
                          int64_t& penY, size_t pieces) {
  const Curve c = CurveFrom(control, anchor, penX, penY);
  pieces = std::max(pieces, CurvePieces(c));
  // A single piece is written from the original points, so relative flags keep their meaning.
  if (pieces == 1) return WriteShapeCurvedEdge(s, control, anchor, penX, penY);
  const auto n = static_cast<double>(pieces);
  for (size_t i = 0; i < pieces; ++i) {
    const double a = static_cast<double>(i) / n;
    const double b = static_cast<double>(i + 1) / n;
    // The last part ends at the exact anchor, so the pen ends at (c.x1, c.y1), as
    // ShapeCurvedEdgePieces predicts, whatever rounding the earlier parts had.
    const bool last = i + 1 == pieces;
    const EdgePoint partControl{
        static_cast<int32_t>(PartControl(double(c.x0), double(c.cx), double(c.x1), a, b)),
        static_cast<int32_t>(PartControl(double(c.y0), double(c.cy), double(c.y1), a, b)), 0,
        SWFMovieData::kEdgeCurveControl};
    const EdgePoint partEnd{
        static_cast<int32_t>(last ? c.x1 : CurveAt(double(c.x0), double(c.cx), double(c.x1), b)),
        static_cast<int32_t>(last ? c.y1 : CurveAt(double(c.y0), double(c.cy), double(c.y1), b)), 0, 0};
    // The part's points are absolute, so its deltas are taken from the pen at the previous part's
    // rounded end.
    if (!WriteShapeCurvedEdge(s, partControl, partEnd, penX, penY)) return 0;
  }
  return 1;
}
