// Drawings of texts, frames, layers and timelines.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "authoring/item_drawing.h"
#include "authoring/movie.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_costs.h"
#include "shapes/gizmo/ddraw.h"
#include "shapes/region/region_tree.h"

namespace {
bool EndsContour(uint8_t flag) {
  return flag == 3 || flag == 5;
}
// A character walked by a text's drawing, whatever it makes.
constexpr int64_t kDrawCharacterCost = sizeof(void*);
// An element of a frame being drawn: its place in the frame's and the layer's lists of drawings.
constexpr int64_t kDrawElementCost = 4 * sizeof(std::shared_ptr<CDDraw>);
// A record group linked into a frame's region links and copied into its layer's region tree.
constexpr int64_t kDrawLinkCost = 2 * sizeof(CRegionGroup);
// A layer built in a timeline's drawing: its region tree root and the timeline's copy of it.
constexpr int64_t kDrawLayerCost = 2 * sizeof(CRegionNode);
// An element's drawing made for the timeline that places it: its frame.
constexpr int64_t kDrawPlacedFrameCost = sizeof(CDDraw);
// A record handed up by a nested timeline's drawing: the level's walks of it (its group, its
// layer's marks, its move into the chain).
constexpr int64_t kHandUpCost = 4 * sizeof(void*);
}  // namespace

bool CCharacter::BuildDrawRecords(CDDrawRecord** list) const {
  CDDrawRecord** tail = list;
  while (*tail) tail = &(*tail)->next;
  const std::size_t n = std::min(cubicPoints.size(), cubicFlags.size());
  const uint32_t colourWithOpacity = (static_cast<uint32_t>(colour) & 0xFFFFFF) | (uint32_t{opacity} << 24);
  std::size_t i = 0;
  bool within = true;  // every record and edge so far fitted in the drawing's budget
  while (i < n && within && (within = DrawingBudgetScope::Take(kDrawRecordCost))) {
    CDDrawRecord* record = NewSolidPathRecord(x, y, colourWithOpacity);
    record->closed = 1;
    CDEdgeRecord** edgeTail = &record->edges;
    auto add = [&](CDEdgeRecord* edge) {
      *edgeTail = edge;
      edgeTail = &edge->next;
    };
    const CFPoint origin(x, y);
    auto at = [&](std::size_t k) { return CFPoint(cubicPoints[k].x + x, cubicPoints[k].y + y); };
    CFPoint start = at(i);
    record->geometry.startX = start.x;
    record->geometry.startY = start.y;
    CFPoint previous = start;
    bool ended = EndsContour(cubicFlags[i]);
    ++i;
    while (i < n && !ended) {
      const uint8_t flag = cubicFlags[i];
      if (flag == kOutlineStart) break;  // a new contour begins without an end mark
      if (!(within = DrawingBudgetScope::Take(kDrawEdgeCost))) break;
      if ((flag == 4 || flag == 5) && i + 2 < n) {
        CFPoint end = at(i + 2);
        add(NewCubicEdge(previous, at(i), at(i + 1), end));
        ended = EndsContour(cubicFlags[i + 1]) || EndsContour(cubicFlags[i + 2]);
        previous = end;
        i += 3;
      } else {
        CFPoint to = at(i);
        add(NewStraightEdge(previous, to));
        ended = EndsContour(flag);
        previous = to;
        ++i;
      }
    }
    if (within && !previous.IsEqual(start) && (within = DrawingBudgetScope::Take(kDrawEdgeCost)))
      add(NewStraightEdge(previous, start));
    *tail = record;
    tail = &record->next;
  }
  return within;
}

void CDText::BuildDrawRecords(CDDrawRecord** list) const {
  CDDrawRecord** tail = list;
  while (*tail) tail = &(*tail)->next;
  CDDrawRecord* first = nullptr;
  int32_t number = 0;
  // Past the drawing's budget the characters are no longer walked.
  bool within = true;
  for (const CCharacter* ch = characters; ch && within; ch = ch->next) {
    ++number;
    if (!(within = DrawingBudgetScope::Take(kDrawCharacterCost))) break;
    if (ch->kind == kCharacterParagraphBreak || ch->character[0] == ' ') continue;
    CDDrawRecord* made = nullptr;
    within = ch->BuildDrawRecords(&made);
    for (CDDrawRecord* r = made; r; r = r->next) r->definitionId = number;
    if (!first) first = made;
    *tail = made;
    while (*tail) tail = &(*tail)->next;
  }
  // A bordered text marks its first record for the box.
  if (first && characters && characters->boxFlag && border == 1) first->flagE = 1;
}

std::vector<std::shared_ptr<CDDraw>> CFrame::BuildDrawing(const double view[5], int margin, int option,
                                                          const CMovie* movie) {
  // Reached again inside its own drawing, through a timeline that places itself: left out.
  if (building) {
    DrawingBudgetScope::NoteCut(kCutPlacesItself);
    return {};
  }
  ItemDrawingScope scope(movie);
  BuildingMark mark(building);
  DeleteRegionLinks();
  std::vector<std::shared_ptr<CDDraw>> drawn;
  CRegionGroup* links = nullptr;
  CRegionGroup** linkTail = &links;
  // Every element and link is charged, drawn anew or kept: a frame shown at many frame numbers is
  // linked again at each.
  bool within = true;
  for (CSymbol* e = elements; e && (within = DrawingBudgetScope::Take(kDrawElementCost)); e = e->next) {
    if (!e->GetDDraw(view, margin, option != 0, movie)) continue;
    drawn.push_back(e->drawing);
    for (const CRecordGroupNode* g = e->recordGroups; g && (within = DrawingBudgetScope::Take(kDrawLinkCost));
         g = g->next) {
      auto* link = new CRegionGroup;
      link->first = g->first;
      link->last = g->last;
      *linkTail = link;
      linkTail = &link->next;
    }
    if (!within) break;
  }
  DeleteRegionLinks();
  regionLinks = links;
  linkSources = CDrawnElements(drawn);
  return drawn;
}

std::vector<CDDraw*> CLayer::BuildDrawing(int n, const double view[5], int margin, bool skipExcluded,
                                          int option, const CMovie* movie) {
  const bool skipped = skipExcluded && (IsFolder() || IsExcluded());
  return BuildFrameDrawing(skipped ? nullptr : GetFrame(n), view, margin, skipExcluded, option, movie);
}

std::vector<CDDraw*> CLayer::BuildFrameDrawing(CFrame* frame, const double view[5], int margin,
                                               bool skipExcluded, int option, const CMovie* movie) {
  drawn.Clear();
  if (skipExcluded && (IsFolder() || IsExcluded())) return {};
  std::vector<std::shared_ptr<CDDraw>> drawings;
  if (frame) drawings = frame->BuildDrawing(view, margin, option, movie);
  auto* root = new CRegionNode;
  root->flags = static_cast<uint32_t>(displayBits);
  root->layerKind = static_cast<uint8_t>(kind);
  root->visible = skipExcluded ? 0 : 1;
  drawn = CDrawnElements(drawings);
  for (const CRegionGroup* link = frame ? frame->RegionLinks() : nullptr; link; link = link->next)
    root->AppendGroup(CopyRegionGroup(link));
  SetRegionNode(root, drawn);
  for (const std::shared_ptr<CDDraw>& drawing : drawings) {
    drawing->layerId = id;
    for (CDDrawRecord* r = drawing->records; r; r = r->next) {
      r->onGuideLayer = kind == kLayerGuide ? 1 : 0;
      r->guidedLayerId = kind == kLayerGuided ? id : -1;
      r->ownerNode = root;
    }
  }
  return drawn.Get();
}

void CCyObject::DropLayerDrawings() {
  for (CLayer* l = layers; l; l = l->next) l->DropDrawings();
}

void CCyObject::BuildLayerDrawings(int frame, bool skipExcluded, int option, const CMovie* movie) {
  TimelineBuildScope build(*this, movie);
  const double viewValues[5] = {offsetX, offsetY, originX, originY, zoom};
  for (CLayer* l = layers; l && DrawingBudgetScope::Take(kDrawLayerCost); l = l->next)
    l->BuildDrawing(frame, viewValues, margin, skipExcluded, option, movie);
}

int CCyObject::RebuildLayers(int frame, bool skipExcluded, int option, const CMovie* movie) {
  TimelineBuildScope build(*this, movie);
  DropLayerDrawings();
  BuildLayerDrawings(frame, skipExcluded, option, movie);
  return frame;
}

void CCyObject::RefreshNestedSymbols(const CMovie& movie) {
  TimelineBuildScope build(*this, &movie);
  std::set<int> numbers;
  for (const CLayer* l = layers; l; l = l->next) {
    if (l->IsFolder() || l->IsExcluded()) continue;
    for (const CFrame* f = l->frames; f; f = f->next) {
      if (!f->IsFilledKeyframe()) continue;
      numbers.insert(f->number);
      // A cache cut for what it shows (a timeline placing itself, nesting too deep) is drawn again:
      // the refresh tells what it leaves out, once until the movie changes (RefreshAllNestedSymbols).
      for (CSymbol* e = f->elements; e; e = e->next) {
        if (e->drawingCutWithin != CSymbol::kCutForGood || e->building) continue;
        e->ClearDrawing();
        e->needsRebuild = 0;
      }
    }
  }
  // As RebuildLayers of each number in turn. The numbers ascend, so each layer's frame of a number
  // is found from its frame of the number before: every layer's frames are passed once in all.
  struct FrameCursor {
    CFrame* frame;
    int position;
    CFrame* At(int n) {
      if (n < 1) return nullptr;
      for (; frame && position < n; ++position) frame = frame->next;
      return frame;
    }
  };
  std::vector<FrameCursor> cursors;
  for (CLayer* l = layers; l; l = l->next) cursors.push_back({l->frames, 1});
  const double viewValues[5] = {offsetX, offsetY, originX, originY, zoom};
  for (int number : numbers) {
    DropLayerDrawings();
    std::size_t i = 0;
    for (CLayer* l = layers; l && DrawingBudgetScope::Take(kDrawLayerCost); l = l->next, ++i)
      l->BuildFrameDrawing(cursors[i].At(number), viewValues, margin, true, 0, &movie);
  }
  DropLayerDrawings();
}

void CCyObject::CollectOutlines(CDDrawRecord** chain, double box[4], int* lineWidth, CRegionNode** tree,
                                CMovie* movie) {
  TimelineBuildScope build(*this, movie);
  const CMovie* lookIn = ItemDrawingScope::MovieOf(movie);
  // Inside a level that hands its records up in turn, they stay as they are; the level that takes
  // them for good takes them committed, as copies.
  const bool commit = !ItemDrawingScope::HandingUp();
  // Each part drawn here (this timeline, its layers, their first frames, their elements) notes the
  // drawings it is drawn into: a change to it outdates those that show this timeline. What is made
  // here is kept in the room only by a kept drawing around it, whose drawing then stops where the
  // room ends; for a caller it is the caller's, within the drawing's budget.
  const std::shared_ptr<DrawingRoom> room = lookIn ? lookIn->drawingRoom : nullptr;
  const DrawingSource shownAs = DrawingSourceOf(TimelineKindToElementKind(kind), id);
  placedDrawings.Note(room, shownAs);
  // The drawings of frame 1 of every layer, element by element, made apart from the caches this
  // timeline's own stage keeps (its elements' drawings, its frames' links, its layers' drawn
  // elements and region trees), which stay as they are; with each layer's region root, a group for
  // each unit of its elements.
  std::vector<std::unique_ptr<CDDraw>> drawn;
  std::map<const CLayer*, std::unique_ptr<CRegionNode>> roots;
  for (CLayer* l = layers; l && DrawingBudgetScope::Take(kDrawLayerCost); l = l->next) {
    l->placedDrawings.Note(room, shownAs);
    if (l->IsFolder() || l->IsExcluded()) continue;
    CFrame* frame = l->GetFrame(1);
    if (!frame) continue;
    frame->placedDrawings.Note(room, shownAs);
    auto* root = new CRegionNode;
    root->flags = static_cast<uint32_t>(l->displayBits);
    root->layerKind = static_cast<uint8_t>(l->kind);
    root->visible = 1;
    roots[l].reset(root);
    bool within = true;
    for (CSymbol* e = frame->elements; e && (within = DrawingBudgetScope::Take(kDrawElementCost));
         e = e->next) {
      e->placedDrawings.Note(room, shownAs);
      if (!DrawingBudgetScope::Take(kDrawPlacedFrameCost)) continue;
      CRecordGroupNode* groups = nullptr;
      std::unique_ptr<CDDraw> drawing;
      {
        const HandUpScope handingUp;
        drawing.reset(e->BuildPlacedDDraw(&groups, lookIn));
      }
      // Its drawing under way: reached again through a timeline that places itself, left out.
      if (!drawing) continue;
      for (const CRecordGroupNode* g = groups; g && (within = DrawingBudgetScope::Take(kDrawLinkCost));
           g = g->next) {
        auto* link = new CRegionGroup;
        link->first = g->first;
        link->last = g->last;
        root->AppendGroup(link);
      }
      DeleteChain(groups);
      for (CDDrawRecord* r = drawing->records; r; r = r->next) {
        r->onGuideLayer = l->kind == kLayerGuide ? 1 : 0;
        r->guidedLayerId = l->kind == kLayerGuided ? l->id : -1;
      }
      drawn.push_back(std::move(drawing));
      if (!within) break;
    }
  }
  CRegionNode* regions = nullptr;
  if (tree) {
    regions = CopyLayerRegionTrees(*this, [&roots](const CLayer& l) {
      const auto found = roots.find(&l);
      return found == roots.end() ? nullptr : found->second.get();
    });
  }
  roots.clear();
  // The records move from the elements' drawings into the chain, each made what a copy of it would
  // be: a nested drawing hands its records up instead of copying them. So a drawing nested many
  // levels deep holds what its placements make once, not once more at every level, and is charged
  // for them once, where they were made. Each level walks what it hands up record by record, never
  // point by point: what it moves them by (its registration, its elements' transforms) is gathered
  // on each record, and the level that takes them for good moves their points once. Each level's
  // walk is charged where it is made (never refused: the records exist), so that a drawing walking
  // its records up many levels runs out of budget sooner, and takes about one budget's time
  // whatever its depth.
  CDDrawRecord* head = nullptr;
  CDDrawRecord** tail = &head;
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  int width = 1;
  for (const std::unique_ptr<CDDraw>& drawing : drawn) {
    if (commit) DrawingBudgetScope::ChargeWork(MakeDeferredMoves(drawing->records) * kDrawMovedPointCost);
    for (CDDrawRecord* r = drawing->records; r;) {
      CDDrawRecord* following = r->next;
      DrawingBudgetScope::Charge(kHandUpCost);
      r->KeepCurrent(commit);
      *tail = r;
      tail = &r->next;
      r = following;
    }
    drawing->records = nullptr;
    const double x0 = drawing->boxValues[0] + drawing->translateX;
    const double y0 = drawing->boxValues[1] + drawing->translateY;
    const double x1 = drawing->boxValues[2] + drawing->translateX;
    const double y1 = drawing->boxValues[3] + drawing->translateY;
    bool widened = !any;
    if (!any) {
      left = x0, top = y0, right = x1, bottom = y1;
      any = true;
    } else {
      if (x0 < left) left = x0, widened = true;
      if (y0 < top) top = y0, widened = true;
      if (x1 > right) right = x1, widened = true;
      if (y1 > bottom) bottom = y1, widened = true;
    }
    if (widened) width = drawing->lineWidth;
  }
  drawn.clear();
  if (tree) *tree = regions;
  if (!head) return;
  if (registrationX != 0 || registrationY != 0) {
    if (commit)
      DrawingBudgetScope::ChargeWork(TranslateDrawRecords(head, -registrationX, -registrationY) *
                                     kDrawMovedPointCost);
    else
      DeferDrawRecordsMove(head, DrawMove::Translate(-registrationX, -registrationY));
  }
  *chain = head;
  box[0] = left - registrationX;
  box[1] = top - registrationY;
  box[2] = right - registrationX;
  box[3] = bottom - registrationY;
  if (lineWidth) *lineWidth = width;
}
