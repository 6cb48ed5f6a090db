#pragma once
// A drawing record: a positioned, self-contained copy of one path of a shape (or a glyph outline
// of a text), with its styles resolved and its fill handles made absolute. Every geometry value is
// kept twice: the current form and the form last committed; applying a view maps the committed
// form onto the screen.
#include <cstdint>
#include <vector>

#include "platform/gdi/region.h"
#include "shapes/draw/color_transform.h"
#include "shapes/draw/draw_edge.h"
#include "shapes/draw/drawing_dc.h"
#include "shapes/draw/traced_path.h"
#include "shapes/model/fill_handles.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/line_style.h"

class CGShape;
class CRegionNode;

// Record types.
constexpr int32_t kDrawShapePath = 1;
constexpr int32_t kDrawTextGlyphs = 7;

// The longest on-screen colour ramp a record builds.
constexpr int kMaxRampEntries = 1 << 16;

struct DrawRecordGeometry {
  double startX = 0;
  double startY = 0;
  // P0 fill centre, P1 second gradient point, P2 third (radial), P3 farthest and P4 nearest outline
  // point of a radial fill.
  double px[5] = {};
  double py[5] = {};
  FillHandles handles;
};

// A move of points: x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5]; none when made.
struct DrawMove {
  double m[6] = {1, 0, 0, 0, 1, 0};
  // The moves of the list operations below.
  static DrawMove Scale(double sx, double sy);
  static DrawMove Transform(double a, double b, double c, double d);
  static DrawMove Translate(double dx, double dy);
  // This move, then `next`.
  void Then(const DrawMove& next);
};

class CDDrawRecord {
 public:
  CDDrawRecord() = default;
  virtual ~CDDrawRecord();
  CDDrawRecord(const CDDrawRecord&) = delete;
  CDDrawRecord& operator=(const CDDrawRecord&) = delete;

  // Takes ownership; appended at the end.
  void AppendEdge(CDEdgeRecord* edge);
  int EdgeCount() const;

  // Copies the other's committed geometry as both current and base, its styles and edges.
  void CopyFrom(const CDDrawRecord& other);
  // Makes this record, in place, what CopyFrom makes of it: the committed geometry also current
  // (its edges' too), no region, no colour transforms, no owner node and no next.
  void KeepCommitted();
  // Makes this record, in place, what a copy of its current form would be, for the level it is
  // handed up to: no region, no colour transforms, no owner node, no next and no box mark; with
  // `commit`, its current geometry (its edges' too) is also committed.
  void KeepCurrent(bool commit);
  void Offset(double dx, double dy);
  // The two offsets are accepted and not used.
  void ApplyView(double offsetX, double offsetY, double originX, double originY, double zoom, int margin);
  void CommitView(double offsetX, double offsetY, double originX, double originY, double zoom);
  // cubic1 = (2 control + start) / 3, cubic2 = (2 control + anchor) / 3 for curved edges.
  void ComputeCubicControls();
  // The on-screen ramp of a gradient fill; empty when it has no length.
  void BuildGradientRamp();
  // The entries that ramp has: 0 when it has no length or one longer than kMaxRampEntries.
  int GradientRampLength() const;
  // Traces this record and the following ones of the same non-zero group; any = something traced.
  void TracePath(TracedPath& path, bool& any) const;
  // The region of the outline that TracePath traces, laid on the device context; regionValid when
  // anything was traced. Without a context (the screen's: none) the region is only freed.
  void BuildRegion(CDC* dc = GetDrawingDC());

  // Radial fills, on the record's own handles; both set P1 and P2. From a box of (nearly) equal
  // diagonals: the ends of its axes, control 0 in P1 and control 4 in P2 when the 0-2 diagonal is
  // the longer one or as long, else the other way round. Otherwise P1 = control 0 and
  // FindRadialFarthest: P2 = the centre, P1 = the outline sample farthest from it;
  // FindRadialNearest: P2 = the outline sample nearest to the centre.
  void FindRadialFarthest();
  void FindRadialNearest();
  // count colour transforms of eight ints each (red, green, blue and opacity multipliers in percent,
  // then the four offsets), applied in turn to every ramp entry and then to the line colour:
  // c' = c * multiplier / 100 + offset, colours limited to 0..255 and the opacity to 0..100.
  void ApplyColorTransforms(const int32_t* transforms, int count);

  int32_t type = kDrawShapePath;
  int32_t definitionId = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  uint8_t closed = 0;
  uint8_t flagD = 0;
  CRgn region;  // screen region of the filled outline
  uint8_t regionValid = 0;
  uint8_t flagE = 0;
  DrawRecordGeometry geometry;
  int32_t lineId = 0;
  int32_t fillId = 0;
  CFillStyle fill;
  CLineStyle line;
  int32_t group = 0;
  CDEdgeRecord* edges = nullptr;
  const CGShape* sourceShape = nullptr;
  std::vector<uint32_t> ramp;
  int32_t guidedLayerId = -1;
  uint8_t onGuideLayer = 0;
  CDDrawRecord* next = nullptr;
  DrawRecordGeometry base;
  std::vector<uint32_t> baseRamp;
  std::vector<CColorTansform> colourTransforms;  // innermost first
  CRegionNode* ownerNode = nullptr;
  // What the levels a record is handed up through move it, gathered while it goes up and made
  // once (MakeDeferredMoves) by the level that takes it: its points are walked once, not at every
  // level.
  DrawMove deferredMove;
  uint8_t moveDeferred = 0;
};

// Deletes a list of records.
void DeleteDrawRecordList(CDDrawRecord* first);

// A new path record (type 1) starting at the point, with no edges yet, solid-filled and lined in
// the colour (opacity in the top byte), its line and fill ids 1 and flag D set; not closed.
CDDrawRecord* NewSolidPathRecord(double startX, double startY, uint32_t colour);

// On lists of records, current geometry only: start, P0-P2, handles, and of every edge the start,
// anchor, control and points (cubic controls: text records only, except for the translation). Each
// answers how many points it moved.
int64_t ScaleDrawRecords(CDDrawRecord* first, double sx, double sy);
int64_t TransformDrawRecords(CDDrawRecord* first, double a, double b, double c, double d);
int64_t TranslateDrawRecords(CDDrawRecord* first, double dx, double dy);
// Gathers `move` into what each record of the list defers, walking the records, not their points.
void DeferDrawRecordsMove(CDDrawRecord* first, const DrawMove& move);
// Makes the moves the records of the list defer, to all their points (cubic controls included),
// and answers how many points it moved.
int64_t MakeDeferredMoves(CDDrawRecord* first);

// Writes four multipliers and four offsets at position and advances it by 8.
void AppendColorTransform(int32_t* array, int& position, int32_t redMultiplier, int32_t greenMultiplier,
                          int32_t blueMultiplier, int32_t alphaMultiplier, int32_t redOffset,
                          int32_t greenOffset, int32_t blueOffset, int32_t alphaOffset);

// The farthest and nearest points of a radial fill's outline from its centre.
void FindRadialGradientExtremes(const double cornerX[4], const double cornerY[4], const double controlX[16],
                                const double controlY[16], double& farthestX, double& farthestY,
                                double& nearestX, double& nearestY);
