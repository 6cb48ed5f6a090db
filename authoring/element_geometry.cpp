// Element geometry: an element's drawing records in the coordinates of its timeline, and the
// gizmo frame around them.
#include "authoring/element_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "authoring/editing_context.h"
#include "authoring/item_drawing.h"
#include "authoring/movie.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_costs.h"
#include "shapes/draw/drawing_sources.h"
#include "shapes/geometry/geometry.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/shape.h"
#include "shapes/region/region_tree.h"

namespace {
struct Bounds {
  bool set = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // Sets or widens; true when a bound moved.
  bool Add(double x0, double y0, double x1, double y1) {
    if (!set) {
      set = true;
      minX = x0;
      minY = y0;
      maxX = x1;
      maxY = y1;
      return true;
    }
    bool moved = false;
    if (x0 < minX) minX = x0, moved = true;
    if (y0 < minY) minY = y0, moved = true;
    if (x1 > maxX) maxX = x1, moved = true;
    if (y1 > maxY) maxY = y1, moved = true;
    return moved;
  }
};

CDDrawRecord* LastOf(CDDrawRecord* first) {
  while (first && first->next) first = first->next;
  return first;
}

// Appends a node for a unit's records at the tail it is given, which then follows the node.
void AddGroupNode(CRecordGroupNode**& tail, CDDrawRecord* first, const void* source) {
  auto* node = new CRecordGroupNode{first, LastOf(first), source, nullptr};
  *tail = node;
  tail = &node->next;
}

// Gives the records new group numbers from the counter, one per old group in the order the
// groups first appear, keeping records of one old group together.
void RenumberGroups(CDDrawRecord* first, int32_t& counter) {
  std::map<int32_t, int32_t> fresh;
  for (CDDrawRecord* r = first; r; r = r->next) {
    if (r->group <= 0) continue;
    auto [at, added] = fresh.emplace(r->group, 0);
    if (added) at->second = ++counter;
    r->group = at->second;
  }
}

}  // namespace

namespace {
// One unit of an element as its drawing keeps it: its record group and the copy the timeline's
// region tree makes of its link (the frame charges the link and its layer's copy).
constexpr int64_t kDrawUnitCost = sizeof(CRecordGroupNode) + sizeof(CRegionGroup);
// An element's drawing frame, charged when a drawing builds one.
constexpr int64_t kDrawFrameCost = sizeof(CDDraw);
// A definition a kept drawing shows, as its cache and its room keep it.
constexpr int64_t kKeptSourceCost = sizeof(DrawingSource) + 6 * sizeof(void*);

// What the element's kept drawing holds: its frame, its records as they are and its record groups
// (with the frame's links to them). Not what the drawing made on the way: the levels of a nested
// drawing make region trees, frames and notes they free again, and hand their records up.
int64_t KeptBytes(const CSymbol& e) {
  int64_t bytes = kDrawFrameCost;
  for (const CDDrawRecord* r = e.drawing ? e.drawing->records : nullptr; r; r = r->next)
    bytes +=
        DrawRecordCost(*r) + static_cast<int64_t>(r->colourTransforms.capacity() * sizeof(CColorTansform));
  for (const CRecordGroupNode* g = e.recordGroups; g; g = g->next) bytes += kDrawUnitCost;
  return bytes;
}
}  // namespace

void CSymbol::BuildDrawRecords(CDDrawRecord** list, int* edgeWidthOut, const CMovie* movie) {
  // An element whose drawing is under way, reached again through a timeline that places itself:
  // its drawing is not made again inside itself, nor are its records and groups cleared under it.
  if (building) {
    DrawingBudgetScope::NoteCut(kCutPlacesItself);
    return;
  }
  // The record groups describe the records of the last build, and the frame takes its region
  // links from the groups of the kept drawing: a build into another list drops that drawing.
  ClearDrawing();
  MakeDrawRecords(list, &recordGroups, edgeWidthOut, movie);
}

void CSymbol::MakeDrawRecords(CDDrawRecord** list, CRecordGroupNode** groupTail, int* edgeWidthOut,
                              const CMovie* movie) {
  Bounds bounds;
  int32_t groupCounter = 0;
  int32_t width = 1;
  int32_t reported = 1;
  const CMovie* lookIn = ItemDrawingScope::MovieOf(movie);
  CDDrawRecord** tail = list;
  while (*tail) tail = &(*tail)->next;
  ItemDrawingScope drawing(lookIn);
  BuildingMark mark(building);
  DefinitionIndex& index = ItemDrawingScope::Index();
  const bool handingUp = ItemDrawingScope::HandingUp();

  for (const CSymUnit* unit = units; unit; unit = unit->next) {
    if (!DrawingBudgetScope::Take(kDrawUnitCost)) break;
    CDDrawRecord* records = nullptr;
    bool geometry = false;
    bool moved = false;
    if (unit->kind == kUnitSound || unit->kind == kUnitImage) {
      if (!DrawingBudgetScope::Take(kDrawRecordCost)) break;
      if (unit->kind == kUnitImage)
        DrawingSourcesScope::Note(DrawingSourceOf(kUnitImage, unit->definitionId));
      records = new CDDrawRecord;
      records->type = unit->kind;
      records->definitionId = unit->definitionId;
    } else if (unit->kind == kUnitShape) {
      CGShape* shape = lookIn ? index.Shape(*lookIn, unit->definitionId) : nullptr;
      if (shape) {
        DrawingSourcesScope::Note(DrawingSourceOf(kUnitShape, unit->definitionId));
        int w = reported;
        shape->BuildDrawRecords(&records, &w, lookIn);
        reported = w;
        if (records && records->group) {
          ++groupCounter;
          for (CDDrawRecord* r = records; r; r = r->next) r->group = groupCounter;
        }
        for (CDDrawRecord* r = records; r; r = r->next) r->sourceShape = shape;
        moved = bounds.Add(shape->minX + positionX, shape->minY + positionY, shape->maxX + positionX,
                           shape->maxY + positionY);
        AddGroupNode(groupTail, records, nullptr);
        geometry = true;
      }
    } else if (unit->kind == kUnitText) {
      CDText* text = lookIn ? index.Text(*lookIn, unit->definitionId) : nullptr;
      if (text) {
        DrawingSourcesScope::Note(DrawingSourceOf(kUnitText, unit->definitionId));
        text->BuildDrawRecords(&records);
        for (CDDrawRecord* r = records; r; r = r->next) r->type = kDrawTextGlyphs;
        moved = bounds.Add(text->left + positionX, text->top + positionY, text->right + positionX,
                           text->bottom + positionY);
        AddGroupNode(groupTail, records, nullptr);
        geometry = true;
      }
    } else if (IsTimelineElementKind(unit->kind)) {
      double box[4] = {};
      int w = reported;
      // The drawing's region tree is not asked for: regions need a screen, which this system lacks.
      if (lookIn && GetSymbolDrawRecords(unit->kind, unit->definitionId, contentOriginX, contentOriginY,
                                         &records, box, &w, nullptr, lookIn)) {
        reported = w;
        if (records) {
          RenumberGroups(records, groupCounter);
          AddGroupNode(groupTail, records, nullptr);
        }
        moved = bounds.Add(box[0] + positionX, box[1] + positionY, box[2] + positionX, box[3] + positionY);
        geometry = true;
      }
    }
    if (moved) width = reported;
    if (colourOn) {
      CColorTansform ct = colourTransform;
      ct.next = nullptr;
      for (CDDrawRecord* r = records; r; r = r->next)
        r->colourTransforms.insert(r->colourTransforms.begin(), ct);
    }
    if (geometry && records) {
      if (handingUp) {
        // The level around hands the records up: the move is made once, where they are taken.
        DrawMove move;
        if (scaleX != 1 || scaleY != 1) move.Then(DrawMove::Scale(scaleX, scaleY));
        if (useMatrix) move.Then(DrawMove::Transform(a, b, c, d));
        if (positionX != 0 || positionY != 0) move.Then(DrawMove::Translate(positionX, positionY));
        if (scaleX != 1 || scaleY != 1 || useMatrix || positionX != 0 || positionY != 0)
          DeferDrawRecordsMove(records, move);
      } else {
        if (scaleX != 1 || scaleY != 1) ScaleDrawRecords(records, scaleX, scaleY);
        if (useMatrix) TransformDrawRecords(records, a, b, c, d);
        if (positionX != 0 || positionY != 0) TranslateDrawRecords(records, positionX, positionY);
      }
      double m[6];
      GetMatrix(0, 0, m);
      const double s = std::sqrt(((m[0] + m[2]) * (m[0] + m[2]) + (m[1] + m[3]) * (m[1] + m[3])) / 2);
      if (s != 1) {
        for (CDDrawRecord* r = records; r; r = r->next) r->line.width = static_cast<float>(r->line.width * s);
      }
    }
    *tail = records;
    while (*tail) tail = &(*tail)->next;
  }

  if (edgeWidthOut) *edgeWidthOut = width;
  if (bounds.set) {
    boundsMin = CFPoint(bounds.minX - positionX, bounds.minY - positionY);
    boundsMax = CFPoint(bounds.maxX - positionX, bounds.maxY - positionY);
  } else {
    boundsMin = boundsMax = CFPoint(-positionX, -positionY);
  }
  const double xs[4] = {boundsMin.x, boundsMax.x, boundsMax.x, boundsMin.x};
  const double ys[4] = {boundsMin.y, boundsMin.y, boundsMax.y, boundsMax.y};
  for (int i = 0; i < 4; ++i) {
    cornerX[i] = xs[i] * scaleX;
    cornerY[i] = ys[i] * scaleY;
    if (useMatrix) TransformPoint2x2(cornerX[i], cornerY[i], a, b, c, d);
  }
}

namespace {
// Step 1 of a drawing: the frame and its ids.
CDDraw* NewDrawing(const CSymbol& e) {
  auto* drawing = new CDDraw;
  drawing->elementId = e.id;
  drawing->layerId = e.layerId;
  drawing->frameNumber = e.frameNumber;
  drawing->notOnlyShapes = 0;
  for (const CSymUnit* u = e.units; u; u = u->next) {
    if (u->kind != kUnitShape) drawing->notOnlyShapes = 1;
  }
  return drawing;
}

// Steps 1 to 3 of a drawing: the frame, its ids and its records.
CDDraw* StartDrawing(CSymbol& e, const CMovie* movie) {
  CDDraw* drawing = NewDrawing(e);
  while (e.recordGroups) {
    CRecordGroupNode* following = e.recordGroups->next;
    delete e.recordGroups;
    e.recordGroups = following;
  }
  int width = 1;
  e.BuildDrawRecords(&drawing->records, &width, movie);
  drawing->lineWidth = width;
  return drawing;
}

// Steps 4 and 5: ramps, cubic controls and regions of the records.
void PrepareRecords(CDDraw& drawing) {
  for (CDDrawRecord* r = drawing.records; r; r = r->next) {
    r->flagE = 0;
    if (r->fill.type == kFillRadial) {
      const double* v = r->geometry.handles.values.data();
      FindRadialGradientExtremes(v, v + 4, v + 8, v + 24, r->geometry.px[3], r->geometry.py[3],
                                 r->geometry.px[4], r->geometry.py[4]);
    }
    // A ramp the budget has no room for is not made: the fill is left without one.
    if ((r->fill.type == kFillLinear || r->fill.type == kFillRadial) &&
        DrawingBudgetScope::Take(int64_t{r->GradientRampLength()} * kDrawRampEntryCost))
      r->BuildGradientRamp();
    if (r->type != kDrawTextGlyphs) r->ComputeCubicControls();
  }
  int32_t lastGroup = 0;
  for (CDDrawRecord* r = drawing.records; r; r = r->next) {
    if (r->type != kDrawTextGlyphs && (r->group == 0 || r->group != lastGroup)) r->BuildRegion();
    lastGroup = r->group;
  }
}

// Steps 6 to 8: the transform, bounds, centre and box, then handles; the view is laid out apart.
void FrameDrawing(CSymbol& e, CDDraw& drawing) {
  drawing.elementKind = e.FirstKind();
  drawing.useMatrix = e.useMatrix;
  drawing.scaleX = e.scaleX;
  drawing.scaleY = e.scaleY;
  drawing.a = e.a;
  drawing.c = e.c;
  drawing.b = e.b;
  drawing.d = e.d;
  drawing.translateX = e.positionX;
  drawing.translateY = e.positionY;
  drawing.transformValue1 = e.contentOriginX;
  drawing.transformValue2 = e.contentOriginY;
  drawing.min = e.boundsMin;
  drawing.max = e.boundsMax;
  drawing.spanX = e.boundsMin.x - e.boundsMax.x;
  drawing.spanY = e.boundsMin.y - e.boundsMax.y;
  drawing.sizeX = e.pivotX;
  drawing.sizeY = e.pivotY;
  double cx = e.pivotX * e.scaleX;
  double cy = e.pivotY * e.scaleY;
  if (e.useMatrix) TransformPoint2x2(cx, cy, e.a, e.b, e.c, e.d);
  drawing.centreX = cx + e.positionX;
  drawing.centreY = cy + e.positionY;
  e.edgeWidth = drawing.lineWidth;
  drawing.boxValues[0] = *std::min_element(e.cornerX, e.cornerX + 4);
  drawing.boxValues[1] = *std::min_element(e.cornerY, e.cornerY + 4);
  drawing.boxValues[2] = *std::max_element(e.cornerX, e.cornerX + 4);
  drawing.boxValues[3] = *std::max_element(e.cornerY, e.cornerY + 4);
  drawing.ComputeHandles();
}

void LayOut(CDDraw& drawing, const double view[5], int margin) {
  drawing.CommitView(view[0], view[1], view[2], view[3], view[4]);
  drawing.ApplyView(view[0], view[1], view[2], view[3], view[4], margin);
}

}  // namespace

CDDraw* CSymbol::BuildPlacedDDraw(CRecordGroupNode** groups, const CMovie* movie) {
  if (building) {
    DrawingBudgetScope::NoteCut(kCutPlacesItself);
    return nullptr;
  }
  ItemDrawingScope scope(movie);
  CDDraw* drawing = NewDrawing(*this);
  CRecordGroupNode** groupTail = groups;
  while (*groupTail) groupTail = &(*groupTail)->next;
  int width = 1;
  MakeDrawRecords(&drawing->records, groupTail, &width, movie);
  drawing->lineWidth = width;
  FrameDrawing(*this, *drawing);
  return drawing;
}

CDDraw* CSymbol::BuildDDraw(const double view[5], int margin, const CMovie* movie) {
  ItemDrawingScope scope(movie);
  // Definitions come from the movie named here, also inside the drawing of another movie (a copy
  // drawn while the movie it was copied from is); without one, from the movie drawn.
  CDDraw* drawing = StartDrawing(*this, movie);
  PrepareRecords(*drawing);
  FrameDrawing(*this, *drawing);
  LayOut(*drawing, view, margin);
  return drawing;
}

CDDraw* CSymbol::BuildDDrawAtOrigin(const double view[5], int margin, const CMovie* movie) {
  ItemDrawingScope scope(movie);
  CDDraw* drawing = StartDrawing(*this, movie);
  FrameDrawing(*this, *drawing);
  LayOut(*drawing, view, margin);
  const double minX = *std::min_element(drawing->handleX, drawing->handleX + 8);
  const double minY = *std::min_element(drawing->handleY, drawing->handleY + 8);
  TranslateDrawRecords(drawing->records, -minX, -minY);
  for (int i = 0; i < 8; ++i) {
    drawing->handleX[i] -= minX;
    drawing->handleY[i] -= minY;
  }
  PrepareRecords(*drawing);
  return drawing;
}

CDDraw* CSymbol::GetDDraw(const double view[5], int margin, bool atOrigin, const CMovie* movie) {
  const CMovie* owner = ItemDrawingScope::MovieOf(movie);
  DrawingRoom* room = owner ? owner->drawingRoom.get() : nullptr;
  // The cache serves while it shows what the movie holds, and, when it was cut short, until a
  // drawing begun now could make more than the one that cut it: painting again with nothing changed
  // does not draw a cut drawing again, and one that could come out whole does.
  if (needsRebuild && drawing && drawingAtOrigin == atOrigin && !drawing->drawnAt.Outdated() &&
      (drawingCutWithin < 0 ||
       DrawingBudgetScope::Available(room, drawingCharge.Bytes()) <= drawingCutWithin)) {
    // A drawing that shows this one shows what it shows.
    DrawingSourcesScope::Note(drawingCharge.Sources());
    return drawing.get();
  }
  // Its drawing is under way: reached again through a timeline that places itself, it is left out.
  if (building) {
    DrawingBudgetScope::NoteCut(kCutPlacesItself);
    return nullptr;
  }
  ItemDrawingScope scope(owner);
  drawingCharge.Release();
  drawing.reset();
  // The cache is kept for the next drawing: it is charged to its movie's room with everything its
  // drawing made, for as long as it is kept, and the drawing stops where the room ends.
  if (room) DrawingBudgetScope::UseRoom(room);
  const int64_t within = DrawingBudgetScope::Available(room, 0);
  const uint64_t cutsBefore = DrawingBudgetScope::Cuts();
  const uint64_t refusalsBefore = DrawingBudgetScope::Refusals();
  const int64_t unkeptBefore = DrawingBudgetScope::Unkept();
  if (!DrawingBudgetScope::Take(kDrawFrameCost)) return nullptr;
  DrawingSourcesScope sources;
  drawing.reset(atOrigin ? BuildDDrawAtOrigin(view, margin, movie) : BuildDDraw(view, margin, movie));
  if (owner) {
    std::vector<DrawingSource> shown = sources.Take();
    drawingCharge.Keep(
        owner->drawingRoom, KeptBytes(*this) + static_cast<int64_t>(shown.size()) * kKeptSourceCost,
        [this] { FreeDrawing(); }, std::move(shown));
    DrawingBudgetScope::KeptSince(unkeptBefore, owner->drawingRoom.get());
    drawing->drawnAt = drawingCharge.Stamp();
  }
  drawingAtOrigin = atOrigin;
  drawingCutWithin = DrawingBudgetScope::Refusals() != refusalsBefore ? within
                     : DrawingBudgetScope::Cuts() != cutsBefore       ? kCutForGood
                                                                      : -1;
  needsRebuild = 1;
  return drawing.get();
}

bool GetSymbolDrawRecords(int32_t elementKind, int32_t id, double, double, CDDrawRecord** records,
                          double bounds[4], int* strokeWidth, CRegionNode** groups, const CMovie* movie) {
  const CMovie* lookIn = ItemDrawingScope::MovieOf(movie);
  if (!lookIn) return false;
  ItemDrawingScope drawing(lookIn);
  CCyObject* timeline =
      ItemDrawingScope::Index().Timeline(*lookIn, ElementKindToTimelineKind(elementKind), id);
  if (!timeline) return false;
  DrawingSourcesScope::Note(DrawingSourceOf(elementKind, id));
  const CutItemName name(*timeline, lookIn);
  // A timeline whose drawing is under way shows itself, directly or through others (only a damaged
  // file does that): it is not drawn again inside its own drawing. Nor is one nested deeper than a
  // drawing goes. Either way the user is told.
  if (timeline->building) {
    DrawingBudgetScope::NoteCut(kCutPlacesItself);
    return false;
  }
  int& nesting = ItemDrawingScope::Nesting();
  if (nesting >= kMaxDrawingNesting) {
    DrawingBudgetScope::NoteCut(kCutTooDeep);
    return false;
  }
  ++nesting;
  timeline->CollectOutlines(records, bounds, strokeWidth, groups, const_cast<CMovie*>(lookIn));
  --nesting;
  return true;
}

void CSymbol::GetEditMatrix(double out[6]) const {
  GetMatrix(0, 0, out);
  out[0] = scaleX;
  out[3] = scaleY;
  double scrollX = 0, scrollY = 0, originX = 0, originY = 0, zoom = 1;
  int margin = 0;
  const bool view = GetCurrentViewTransform(scrollX, scrollY, originX, originY, zoom, margin);
  if (IsTimelineElementKind(FirstKind())) {
    out[4] = out[5] = 0;
  } else {
    out[4] = positionX - (view ? scrollX : 0);
    out[5] = positionY - (view ? scrollY : 0);
  }
}

void CSymbol::SetShapesLineStyle(int32_t styleId, CMovie* movie) {
  for (const CSymUnit* u = units; u && movie; u = u->next) {
    if (u->kind != kUnitShape) continue;
    if (CGShape* shape = movie->FindShape(u->definitionId)) shape->lineId = styleId;
  }
}

void CSymbol::SetShapesFillStyle(int32_t styleId, CMovie* movie) {
  for (const CSymUnit* u = units; u && movie; u = u->next) {
    if (u->kind != kUnitShape) continue;
    if (CGShape* shape = movie->FindShape(u->definitionId)) shape->fillId = styleId;
  }
}

void CSymbol::ScaleRecordsX(CDDrawRecord* records) const {
  ScaleDrawRecords(records, scaleX, 1);
}
void CSymbol::ScaleRecordsY(CDDrawRecord* records) const {
  ScaleDrawRecords(records, 1, scaleY);
}
void CSymbol::TranslateRecordsX(CDDrawRecord* records) const {
  TranslateDrawRecords(records, positionX, 0);
}
void CSymbol::TranslateRecordsY(CDDrawRecord* records) const {
  TranslateDrawRecords(records, 0, positionY);
}
void CSymbol::RotateRecords(CDDrawRecord* records) const {
  if (useMatrix) TransformDrawRecords(records, a, b, c, d);
}

void CSymbol::ApplyTransform(CDDrawRecord* records, double& x1, double& y1, double& x2, double& y2) const {
  if (scaleX != 1 || scaleY != 1) ScaleDrawRecords(records, scaleX, scaleY);
  if (useMatrix) TransformDrawRecords(records, a, b, c, d);
  if (colourOn) {
    for (CDDrawRecord* r = records; r; r = r->next) {
      CColorTansform ct = colourTransform;
      ct.next = nullptr;
      r->colourTransforms.push_back(ct);
    }
  }
  if (positionX != 0 || positionY != 0) TranslateDrawRecords(records, positionX, positionY);
  for (double* p : {&x1, &x2}) *p *= scaleX;
  for (double* p : {&y1, &y2}) *p *= scaleY;
  if (useMatrix) {
    TransformPoint2x2(x1, y1, a, b, c, d);
    TransformPoint2x2(x2, y2, a, b, c, d);
  }
}

void CSymbol::GetColorTransform(int32_t* values, int& index) const {
  const CColorTansform& t = colourTransform;
  AppendColorTransform(values, index, t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier,
                       t.redOffset, t.greenOffset, t.blueOffset, t.alphaOffset);
}
