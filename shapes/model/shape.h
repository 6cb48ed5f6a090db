#pragma once
// A shape definition: a list of paths with the styles and the fill placement they share.
#include <cstdint>

#include "platform/mfc/cstring.h"
#include "shapes/model/def_object.h"
#include "shapes/model/fill_handles.h"
#include "shapes/model/linkage.h"
#include "shapes/model/shape_record.h"

class CShapeLibrary;
class CGImage;
class CDDrawRecord;

class CGShape : public CGDefObject {
 public:
  CGShape() = default;
  ~CGShape() override;
  CGShape(const CGShape&) = delete;
  CGShape& operator=(const CGShape&) = delete;

  bool IsShape() const override { return true; }

  // Every field, name and linkage, and clones of all records; not flattened.
  CGShape* Clone() const;
  // Bounds, the two values, the fill placement, scale, rotation and the records; nothing else.
  bool IsEqual(const CGShape& other) const;
  // Takes ownership; appended at the end.
  void AppendRecord(CGShapeRecord* record);
  int RecordCount() const;

  // Flattens every edge (move markers excepted) from its running start point.
  void FlattenEdges();
  // Frees the points of every edge; flattened = 0.
  void ClearFlattening();
  // Recomputes the bitmap fill box after a new fill (current movie's fill list).
  void ResetBitmapFill();
  // The shape's fill is a bitmap fill of that image, in the movie's fill list.
  bool UsesImage(int32_t imageId, const CShapeLibrary* movie) const;
  // A new shape in the movie showing the image through a clipped bitmap fill; null image gives null.
  static CGShape* CreateFromImage(const CGImage* image, CShapeLibrary* movie);

  // One drawing record per path with resolved styles and fill handles; the shape's bounds are
  // rewritten. lineWidth receives the rounded line width of the record that last moved a bound.
  // Without a movie, the current one.
  CDDrawRecord* BuildDrawRecords(CDDrawRecord** first, int* lineWidth, const CShapeLibrary* movie);

  void Serialize(CArchive& ar, int version) override;

  int32_t id = 0;
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
  int32_t fillId = 0;
  int32_t lineId = 0;
  double value3 = 0;
  double value4 = 0;
  double centreX = 0;
  double centreY = 0;
  double point1X = 0;
  double point1Y = 0;
  double point2X = 0;
  double point2Y = 0;
  FillHandles handles;
  int32_t scale = 10000;
  int32_t rotation = 0;
  uint8_t useMatrix = 0;
  // Bitmap box matrix: x' = a*x - b*y, y' = c*x + d*y.
  double a = 1;
  double c = 0;
  double b = 0;
  double d = 1;
  double bitmapScaleX = 1.0;
  double bitmapScaleY = 1.0;
  CString name;
  CLinkage linkage;
  uint8_t group = 0;
  CGShapeRecord* records = nullptr;
  uint8_t flattened = 0;
  CGShape* next = nullptr;
};

// Number of shapes in a shape list.
int CountShapes(const CGShape* first);
