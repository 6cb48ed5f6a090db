#pragma once
// Placed elements (also the movie's library items) and their chains of definition references.
#include <cstdint>
#include <memory>

#include "authoring/effect_info.h"
#include "authoring/kinds.h"
#include "authoring/placed_drawings.h"
#include "platform/mfc/cstring.h"
#include "shapes/draw/color_transform.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/model/cg_object.h"
#include "shapes/model/fpoint.h"
#include "shapes/model/linkage.h"

class CGShape;
class CMovie;
class CDDraw;
class CDDrawRecord;

// One reference to a definition: an element kind and a definition id, or a shape carried inline.
class CSymUnit : public CGObject {
 public:
  CSymUnit() = default;
  CSymUnit(int32_t unitKind, int32_t id) : kind(unitKind), definitionId(id) {}
  ~CSymUnit() override;
  CSymUnit(const CSymUnit&) = delete;
  CSymUnit& operator=(const CSymUnit&) = delete;

  // Same kind and id, a deep copy of the inline shape; no next.
  CSymUnit* Clone() const;
  // kind, definition id, inline-shape flag (DWORDs), then the shape when the flag is 1.
  void Serialize(CArchive& ar, int version) override;

  int32_t kind = 0;
  int32_t definitionId = 0;
  CGShape* inlineShape = nullptr;  // owned
  CSymUnit* next = nullptr;
};

// The drawing records one reference of an element produced in its last drawing.
struct CRecordGroupNode {
  CDDrawRecord* first = nullptr;
  CDDrawRecord* last = nullptr;
  const void* source = nullptr;  // a timeline's group list, not owned
  CRecordGroupNode* next = nullptr;
};

class CSymbol : public CGObject {
 public:
  CSymbol() = default;
  ~CSymbol() override;
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  // Every field, the reference chain unit by unit, the linkage and the effect; no drawing cache.
  CSymbol* Clone() const;
  // Elements from this one to the end of its list.
  int CountList() const;

  // Appends a reference at the end of the chain.
  void AddUnit(int32_t kind, int32_t definitionId);
  // The kind and id of the first reference, 0 without one.
  int32_t FirstKind() const { return units ? units->kind : 0; }
  int32_t FirstDefinitionId() const { return units ? units->definitionId : 0; }
  bool IsShape() const { return FirstKind() == kUnitShape; }
  // The first reference has that kind and id (false for an empty chain): what a library item
  // stands for, and what an element is edited as.
  bool RefersTo(int32_t kind, int32_t definitionId) const;
  bool SameReference(const CSymbol& other) const;
  // Some reference of the chain, the first or a later one, has that kind and id: the element
  // shows that definition when drawn.
  bool NamesDefinition(int32_t kind, int32_t definitionId) const;
  // Names the definition, or shows (through any reference) a timeline of the movie that uses it.
  bool Uses(int32_t kind, int32_t definitionId, const CMovie* movie) const;
  // Replaces (clear) or extends the chain with kind and id of every unit of `chain`.
  void SetReferences(const CSymUnit* chain, bool clear);
  // Transform, colour, spare values and bounds equal; ids, names, position, linkage and effect
  // take no part. False when either chain is empty.
  bool IsEqual(const CSymbol& other) const;

  // The element changed (moved, turned, restyled, its references replaced): its drawing cache is
  // built again when next asked for, and the kept drawings of the elements that place its timeline
  // are outdated (placedDrawings).
  void InvalidateGeometry();
  // The SWF matrix a, b, c, d, tx, ty relative to an origin, whatever the rotation flag says.
  void GetMatrix(double originX, double originY, double out[6]) const;

  bool IsEffectEmpty() const { return effect.IsEmpty(); }
  void ResetEffect() { effect.Reset(); }
  void SetEffect(const CEffectInf& other) { effect = other; }

  // Appends the element's drawing records, in its timeline's coordinates, to the list; fills the
  // bounds, corners and record groups; reports the stroke width at the outermost bound.
  void BuildDrawRecords(CDDrawRecord** list, int* edgeWidthOut, const CMovie* movie);
  // The drawing cache, rebuilt when the geometry is not valid or the cache was built the other way
  // (at the origin, in place). view: scroll x, y, origin x, y, zoom.
  CDDraw* GetDDraw(const double view[5], int margin, bool atOrigin, const CMovie* movie);
  // The drawing of this element as a timeline that places it hands it up (CCyObject::
  // CollectOutlines): its records as made, the frame and its box, with the groups of its units
  // appended to `groups` (the caller's); the element's own drawing cache and record groups stay as
  // they are. Owned by the caller; null while the element's drawing is under way (reached again
  // through a timeline that places itself).
  CDDraw* BuildPlacedDDraw(CRecordGroupNode** groups, const CMovie* movie);
  // A new drawing with definitions from the movie given, else the movie drawn (item_drawing.h).
  CDDraw* BuildDDraw(const double view[5], int margin, const CMovie* movie);
  // The same with the given movie, moved so that its smallest handle coordinates are 0.
  CDDraw* BuildDDrawAtOrigin(const double view[5], int margin, const CMovie* movie);

  // Like GetMatrix with the scales as a and d, the translation relative to the view's scroll
  // values (none without a view) and 0 for timeline references.
  void GetEditMatrix(double out[6]) const;
  // This element's transform combined with another's: scale x and y multiplied, the skews
  // (s1 + s2) / (1 - s1 * s2) of the two x-axis (y-axis) sine terms times the new scale x (y), the
  // offsets the other's position minus this one's plus 2000. Into out: scale x, scale y, skew x,
  // skew y, offset x, offset y. False, out untouched, when a sum of the two sine terms has no
  // tangent (their product is 1).
  bool CombineTransform(const CSymbol& other, double out[6]) const;
  // For a graphic instance (first reference of kind 2) of a timeline of the movie (the movie being
  // edited when none is given): every element of the first frame of every layer of the graphic
  // takes this element's scale and turn into its own, so that it is drawn where it was drawn
  // through this element (about the graphic's registration point); then this element becomes untransformed
  // (scale 1, identity terms, rotation off) with its content origin at its position. False, with
  // nothing changed, for another kind or a missing timeline.
  bool FlattenGraphic(CMovie* movie = nullptr);
  // The line (fill) style id of every shape a shape reference names, in the movie.
  void SetShapesLineStyle(int32_t styleId, CMovie* movie);
  void SetShapesFillStyle(int32_t styleId, CMovie* movie);

  // Transforms of record lists by this element's values.
  void ScaleRecordsX(CDDrawRecord* records) const;
  void ScaleRecordsY(CDDrawRecord* records) const;
  void TranslateRecordsX(CDDrawRecord* records) const;
  void TranslateRecordsY(CDDrawRecord* records) const;
  void RotateRecords(CDDrawRecord* records) const;
  // Scale, turn, colour transform and translation as they apply; then the two points (x1, y1)
  // and (x2, y2) are scaled and turned (not moved).
  void ApplyTransform(CDDrawRecord* records, double& x1, double& y1, double& x2, double& y2) const;
  // The four multipliers and four offsets at index, which advances by 8.
  void GetColorTransform(int32_t* values, int& index) const;

  // Drops the drawing cache and the record groups.
  void ClearDrawing();
  // Frees the drawing cache and the record groups, its charge to the room ended already: what
  // the room calls to free the cache when it is outdated (DrawingCacheCharge::Keep).
  void FreeDrawing();

  void Serialize(CArchive& ar, int version) override;

  int32_t layerId = -1;
  int32_t frameNumber = -1;
  CSymbol* next = nullptr;
  int32_t tag = 0;
  int32_t id = -1;  // element id, or the library item id of an item
  CString clipActions;
  int32_t tweenPartnerId = 0;
  uint8_t followsGuide = 0;
  int32_t guideLayerId = 0;
  int32_t guideFrameNumber = 0;
  int32_t guideElementId = 0;
  double guidePointX = -1.0;
  double guidePointY = -1.0;
  CSymUnit* units = nullptr;  // owned
  CString libraryName;
  CString instanceName;
  uint8_t flagByte = 0;
  uint8_t useMatrix = 0;  // rotation on: the four terms apply
  double scaleX = 1;
  double scaleY = 1;
  // Turn: x' = a*x - b*y, y' = c*x + d*y (a, c the x axis's cosine and sine; b, d the y axis's
  // sine and cosine), in the stored order a, c, b, d.
  double a = 1;
  double c = 0;
  double b = 0;
  double d = 1;
  double positionX = 0;
  double positionY = 0;
  double contentOriginX = 0;
  double contentOriginY = 0;
  CFPoint boundsMin;
  CFPoint boundsMax;
  double cornerX[4] = {};
  double cornerY[4] = {};
  int32_t edgeWidth = 0;
  double pivotX = 0;  // transformation point
  double pivotY = 0;
  uint8_t colourOn = 0;
  CColorTansform colourTransform;  // the nine colour values; its next link is unused
  // The drawing cache. The element is its only owner: what lists it holds it weakly
  // (drawn_elements.h), so that freeing it here leaves nothing that reads it.
  std::shared_ptr<CDDraw> drawing;
  // What the drawing cache holds of its movie's room for drawing caches, given back with it.
  DrawingCacheCharge drawingCharge;
  uint8_t needsRebuild = 0;  // geometry valid: 1 while the drawing cache is up to date
  // The drawing cache was built moved to the origin (for an outline collection), not in place: it
  // serves only a build of the same kind.
  bool drawingAtOrigin = false;
  // A drawing cache cut short for want of bytes (its budget or its movie's room ran out) holds what
  // a drawing could make when it began: the cache serves until a drawing could make more, and is
  // then drawn again. kCutForGood for one cut for what it shows (a timeline placing itself, nesting
  // too deep), which more bytes would not mend; -1 for a whole one.
  int64_t drawingCutWithin = -1;
  static constexpr int64_t kCutForGood = INT64_MAX;
  CRecordGroupNode* recordGroups = nullptr;  // owned
  bool building = false;                     // its drawing is under way (item_drawing.h)
  // The kept drawings the element was last drawn into through a placement of its timeline.
  PlacedDrawings placedDrawings;
  int32_t spareInteger = 1;
  CLinkage linkage;
  CEffectInf effect;

 private:
  // The records of every unit, appended to the list, their groups appended at `groupTail`; fills
  // the bounds and corners. The element's drawing is not under way.
  void MakeDrawRecords(CDDrawRecord** list, CRecordGroupNode** groupTail, int* edgeWidthOut,
                       const CMovie* movie);
};

// Deletes a list of elements linked through next.
void DeleteElementList(CSymbol* first);
