// Archive forms of shapes, paths and edges. The stored field order differs from the order of the
// fields in the classes: keep the two in step with the byte tables in the tests.
#include <memory>

#include "platform/mfc/archive.h"
#include "shapes/model/archive_limits.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

namespace {
// Corners as (x, y) pairs, then the sixteen controls as (x, y) pairs.
void SerializeHandles(FillHandles& handles, CArchive& ar) {
  if (ar.IsStoring()) {
    for (int i = 0; i < 4; ++i) ar << handles.CornerX(i) << handles.CornerY(i);
    for (int j = 0; j < 16; ++j) ar << handles.ControlX(j) << handles.ControlY(j);
  } else {
    for (int i = 0; i < 4; ++i) ar >> handles.CornerX(i) >> handles.CornerY(i);
    for (int j = 0; j < 16; ++j) ar >> handles.ControlX(j) >> handles.ControlY(j);
  }
}

// Count, then the items. Loading expects an empty list and links each item once it is read
// completely.
template <class Item>
void SerializeOwnedList(Item*& head, CArchive& ar, int version) {
  if (ar.IsStoring()) {
    int32_t count = 0;
    for (Item* item = head; item; item = item->next) ++count;
    ar << count;
    for (Item* item = head; item; item = item->next) item->Serialize(ar, version);
    return;
  }
  int32_t n = ReadListCount(ar);
  Item** tail = &head;
  for (int32_t i = 0; i < n; ++i) {
    auto item = std::make_unique<Item>();
    item->Serialize(ar, version);
    *tail = item.release();
    tail = &(*tail)->next;
  }
}
}  // namespace

void CGEdgeRecord::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << anchorX << anchorY << controlX << controlY << flagB << straight << flagC;
  } else {
    ar >> anchorX >> anchorY >> controlX >> controlY >> flagB >> straight >> flagC;
  }
}

void CGShapeRecord::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << startX << startY << value1 << value2 << closed << flagD << ownHandles;
    ar << centreX << centreY << point1X << point1Y << scale << rotation << point2X << point2Y;
    ar << lineId << fillId;
  } else {
    ar >> startX >> startY >> value1 >> value2 >> closed >> flagD >> ownHandles;
    ar >> centreX >> centreY >> point1X >> point1Y >> scale >> rotation >> point2X >> point2Y;
    ar >> lineId >> fillId;
    DeleteChain(edges);
  }
  SerializeHandles(handles, ar);
  fill.Serialize(ar, version);
  line.Serialize(ar, version);
  SerializeOwnedList(edges, ar, version);
}

void CGShape::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << id << minX << minY << maxX << maxY << fillId << lineId << value3 << value4;
    ar << centreX << centreY << point1X << point1Y << point2X << point2Y << scale << rotation;
    ar << useMatrix << a << c << b << d << bitmapScaleX << bitmapScaleY;
    ar << name << group;
  } else {
    ar >> id >> minX >> minY >> maxX >> maxY >> fillId >> lineId >> value3 >> value4;
    ar >> centreX >> centreY >> point1X >> point1Y >> point2X >> point2Y >> scale >> rotation;
    ar >> useMatrix >> a >> c >> b >> d >> bitmapScaleX >> bitmapScaleY;
    ar >> name >> group;
    ClearFlattening();
    DeleteChain(records);
  }
  linkage.Serialize(ar, version);
  SerializeHandles(handles, ar);
  SerializeOwnedList(records, ar, version);
}
