/*
 * Copies, compares, stores and loads placed elements and their chains of definition references,
 * and drops their drawing caches. Each element owns its CSymUnit chain through units, and each
 * unit owns its inline shape. Clone, AddUnit, SetReferences and loading all append by walking a
 * pointer to the last next link. Loading never restores a drawing cache: an element read from a
 * file is marked for a rebuild, so it is drawn again when first asked for.
 */
#include "authoring/symbol.h"

#include <cmath>
#include <cstddef>
#include <memory>

#include "authoring/archive_counts.h"
#include "authoring/definition_uses.h"
#include "authoring/movie.h"
#include "platform/mfc/archive.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/model/linked_chain.h"
#include "shapes/model/shape.h"

CSymUnit::~CSymUnit() {
  // Only the inline shape is freed here; the units after this one are left alone.
  delete inlineShape;
}

CSymUnit* CSymUnit::Clone() const {
  auto* copy = new CSymUnit(kind, definitionId);
  // The copy's next stays null, so cloning one unit never copies the rest of the chain.
  if (inlineShape) copy->inlineShape = inlineShape->Clone();
  return copy;
}

void CSymUnit::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    // The flag tells the reader whether a shape follows.
    uint32_t hasShape = inlineShape ? 1 : 0;
    ar << kind << definitionId << hasShape;
    if (inlineShape) inlineShape->Serialize(ar, version);
    return;
  }
  uint32_t hasShape = 0;
  ar >> kind >> definitionId >> hasShape;
  // Loading into a unit that already holds a shape frees that shape first.
  delete inlineShape;
  inlineShape = nullptr;
  // Only a flag of exactly 1 reads a shape; any other value reads none.
  if (hasShape == 1) {
    // The unique_ptr frees the shape if its loading throws, so inlineShape never points at a
    // half-read shape.
    auto shape = std::make_unique<CGShape>();
    shape->Serialize(ar, version);
    inlineShape = shape.release();
  }
}

void DeleteElementList(CSymbol* first) {
  DeleteChain(first);
}

CSymbol::~CSymbol() {
  // The reference chain is freed first, then the drawing cache with its charge.
  DeleteChain(units);
  ClearDrawing();
}

void CSymbol::InvalidateGeometry() {
  // Clearing the valid flag makes GetDDraw build the cache again.
  needsRebuild = 0;
  placedDrawings.Changed();
}

void CSymbol::ClearDrawing() {
  // The charge first: a give-back of the room under way on another thread ends before the cache
  // is touched here.
  drawingCharge.Release();
  FreeDrawing();
}

void CSymbol::FreeDrawing() {
  drawing.reset();
  DeleteChain(recordGroups);
}

CSymbol* CSymbol::Clone() const {
  // The copy starts without next, drawing cache, charge, record groups or kept placed drawings,
  // and with needsRebuild 0, so it is drawn afresh when first asked for.
  auto* copy = new CSymbol;
  copy->layerId = layerId;
  copy->frameNumber = frameNumber;
  copy->tag = tag;
  copy->id = id;
  copy->clipActions = clipActions;
  copy->tweenPartnerId = tweenPartnerId;
  copy->followsGuide = followsGuide;
  copy->guideLayerId = guideLayerId;
  copy->guideFrameNumber = guideFrameNumber;
  copy->guideElementId = guideElementId;
  copy->guidePointX = guidePointX;
  copy->guidePointY = guidePointY;
  // Units are cloned in order, each appended through the tail link, so the copy's chain matches
  // the original's.
  CSymUnit** tail = &copy->units;
  for (const CSymUnit* u = units; u; u = u->next) {
    *tail = u->Clone();
    tail = &(*tail)->next;
  }
  copy->libraryName = libraryName;
  copy->instanceName = instanceName;
  copy->flagByte = flagByte;
  copy->useMatrix = useMatrix;
  copy->scaleX = scaleX;
  copy->scaleY = scaleY;
  copy->a = a;
  copy->c = c;
  copy->b = b;
  copy->d = d;
  copy->positionX = positionX;
  copy->positionY = positionY;
  copy->contentOriginX = contentOriginX;
  copy->contentOriginY = contentOriginY;
  copy->boundsMin = boundsMin;
  copy->boundsMax = boundsMax;
  for (int i = 0; i < 4; ++i) {
    copy->cornerX[i] = cornerX[i];
    copy->cornerY[i] = cornerY[i];
  }
  copy->edgeWidth = edgeWidth;
  copy->pivotX = pivotX;
  copy->pivotY = pivotY;
  copy->colourOn = colourOn;
  copy->colourTransform = colourTransform;
  // The copied colour values keep no link into the original's chain.
  copy->colourTransform.next = nullptr;
  copy->spareInteger = spareInteger;
  copy->linkage.Copy(linkage);
  copy->effect = effect;
  return copy;
}

int CSymbol::CountList() const {
  int n = 0;
  // The count starts at this element, not at the head of the list it is in.
  for (const CSymbol* s = this; s; s = s->next) ++n;
  return n;
}

void CSymbol::AddUnit(int32_t kind, int32_t definitionId) {
  // The chain is walked to its end on every call, so each append costs the chain's length.
  CSymUnit** tail = &units;
  while (*tail) tail = &(*tail)->next;
  *tail = new CSymUnit(kind, definitionId);
}

bool CSymbol::RefersTo(int32_t kind, int32_t definitionId) const {
  // Only the first unit is compared; later references do not count.
  return units && units->kind == kind && units->definitionId == definitionId;
}

bool CSymbol::SameReference(const CSymbol& other) const {
  // An empty chain on either side gives false.
  return other.units && RefersTo(other.units->kind, other.units->definitionId);
}

bool CSymbol::NamesDefinition(int32_t kind, int32_t definitionId) const {
  for (const CSymUnit* u = units; u; u = u->next) {
    if (u->kind == kind && u->definitionId == definitionId) return true;
  }
  return false;
}

bool CSymbol::Uses(int32_t kind, int32_t definitionId, const CMovie* movie) const {
  return CDefinitionUses(kind, definitionId, movie).ElementUses(*this);
}

void CSymbol::SetReferences(const CSymUnit* chain, bool clear) {
  // Clearing a chain and then copying it from itself would read freed units; returning leaves it
  // as it is.
  if (clear && chain == units) return;  // replaced by itself
  if (clear) {
    DeleteChain(units);
  }
  // As many units as the chain holds now: a chain that is this element's own grows as it is copied.
  std::size_t count = 0;
  for (const CSymUnit* u = chain; u; u = u->next) ++count;
  CSymUnit** tail = &units;
  while (*tail) tail = &(*tail)->next;
  // Example: extending an element with its own two-unit chain copies exactly two units and leaves
  // four. Only kind and id are copied, never an inline shape.
  for (const CSymUnit* u = chain; count > 0; u = u->next, --count) {
    *tail = new CSymUnit(u->kind, u->definitionId);
    tail = &(*tail)->next;
  }
}

namespace {
bool Near(double x, double y) {
  // The tolerance is absolute, 0.00001, whatever the size of the values.
  return std::fabs(x - y) < 0.00001;
}
bool SameColour(const CColorTansform& x, const CColorTansform& y) {
  return x.redMultiplier == y.redMultiplier && x.greenMultiplier == y.greenMultiplier &&
         x.blueMultiplier == y.blueMultiplier && x.alphaMultiplier == y.alphaMultiplier &&
         x.redOffset == y.redOffset && x.greenOffset == y.greenOffset && x.blueOffset == y.blueOffset &&
         x.alphaOffset == y.alphaOffset && x.spare == y.spare;
}
}  // namespace

bool CSymbol::IsEqual(const CSymbol& o) const {
  // An element without references equals nothing, not even itself.
  if (!units || !o.units) return false;
  // Only the first unit's kind is compared, not its definition id.
  return units->kind == o.units->kind && flagByte == o.flagByte && useMatrix == o.useMatrix &&
         Near(scaleX, o.scaleX) && Near(scaleY, o.scaleY) && Near(a, o.a) && Near(c, o.c) && Near(b, o.b) &&
         Near(d, o.d) && Near(pivotX, o.pivotX) && Near(pivotY, o.pivotY) && colourOn == o.colourOn &&
         SameColour(colourTransform, o.colourTransform) && spareInteger == o.spareInteger &&
         edgeWidth == o.edgeWidth && boundsMin.IsEqual(o.boundsMin) && boundsMax.IsEqual(o.boundsMax);
}

void CSymbol::GetMatrix(double originX, double originY, double out[6]) const {
  out[0] = scaleX * a;
  out[1] = scaleX * c;
  // The b term is negated to follow the stored turn x' = a*x - b*y. Example: scaleY 2 and b 0.5
  // give -1.
  out[2] = -(scaleY * b);
  out[3] = scaleY * d;
  // Example: positionX 100 with originX 40 gives 60.
  out[4] = positionX - originX;
  out[5] = positionY - originY;
}

void CSymbol::Serialize(CArchive& ar, int version) {
  CColorTansform& ct = colourTransform;
  if (ar.IsStoring()) {
    ar << layerId << frameNumber << id << tweenPartnerId << followsGuide;
    ar << instanceName << libraryName << flagByte << useMatrix;
    ar << scaleX << scaleY << a << c << b << d << positionX << positionY << contentOriginX << contentOriginY
       << pivotX << pivotY;
    ar << colourOn;
    ar << ct.redMultiplier << ct.greenMultiplier << ct.blueMultiplier << ct.alphaMultiplier << ct.redOffset
       << ct.greenOffset << ct.blueOffset << ct.alphaOffset << ct.spare;
    // The valid flag is written as a bool; loading reads it and then ignores it.
    ar << (needsRebuild != 0) << spareInteger << clipActions;
    ar << guideLayerId << guideFrameNumber << guideElementId << guidePointX << guidePointY;
    ar << edgeWidth << tag;
    linkage.Serialize(ar, version);
    effect.Serialize(ar, version);
    // Each corner is stored as its x followed by its y.
    for (int i = 0; i < 4; ++i) ar << cornerX[i] << cornerY[i];
    boundsMin.Serialize(ar, version);
    boundsMax.Serialize(ar, version);
    uint32_t count = 0;
    for (const CSymUnit* u = units; u; u = u->next) ++count;
    ar << count;
    for (CSymUnit* u = units; u; u = u->next) u->Serialize(ar, version);
    return;
  }
  ar >> layerId >> frameNumber >> id >> tweenPartnerId >> followsGuide;
  ar >> instanceName >> libraryName >> flagByte >> useMatrix;
  ar >> scaleX >> scaleY >> a >> c >> b >> d >> positionX >> positionY >> contentOriginX >> contentOriginY >>
      pivotX >> pivotY;
  ar >> colourOn;
  ar >> ct.redMultiplier >> ct.greenMultiplier >> ct.blueMultiplier >> ct.alphaMultiplier >> ct.redOffset >>
      ct.greenOffset >> ct.blueOffset >> ct.alphaOffset >> ct.spare;
  bool valid = false;
  // The stored flag is read only to keep the file layout in step; needsRebuild is cleared below
  // whatever it held.
  ar >> valid >> spareInteger >> clipActions;
  ar >> guideLayerId >> guideFrameNumber >> guideElementId >> guidePointX >> guidePointY;
  ar >> edgeWidth >> tag;
  linkage.Serialize(ar, version);
  effect.Serialize(ar, version);
  for (int i = 0; i < 4; ++i) ar >> cornerX[i] >> cornerY[i];
  boundsMin.Serialize(ar, version);
  boundsMax.Serialize(ar, version);
  // Loaded units are appended after any the element already holds.
  const uint32_t count = ReadBoundedCount(ar);
  CSymUnit** tail = &units;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < count; ++i) {
    // The unique_ptr frees the unit if its loading throws, before it is linked into the chain.
    auto unit = std::make_unique<CSymUnit>();
    unit->Serialize(ar, version);
    *tail = unit.release();
    tail = &(*tail)->next;
  }
  needsRebuild = 0;  // the drawing is never taken from a file
}
