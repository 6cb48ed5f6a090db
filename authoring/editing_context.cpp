/*
 * Answers lookups and small edits against the project's current movie and its current timeline,
 * each guarded so that a missing movie or timeline yields null, 0, false or no action. Style ids
 * are found or added in the movie's lists, and are removed only when no shape or shape record
 * still names them. Shape invalidation gathers every element reference of the movie once, then
 * follows the timelines that show marked content until no new reference appears. Element ids come
 * from per-movie counters capped at kMaxObjectId.
 */
#include "authoring/editing_context.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "authoring/editor_hooks.h"
#include "authoring/kinds.h"
#include "authoring/movie.h"
#include "authoring/project.h"
#include "platform/ui/message_box.h"
#include "shapes/model/shape.h"

CMovie* GetCurrentMovie() {
  return TheProject().GetCurrentMovie();
}

CCyObject* GetCurrentTimeline() {
  CMovie* movie = GetCurrentMovie();
  // Null when there is no movie, or when no timeline carries the movie's current timeline id.
  return movie ? movie->FindTimelineById(movie->currentTimelineId) : nullptr;
}

bool GetCurrentViewTransform(double& offsetX, double& offsetY, double& originX, double& originY, double& zoom,
                             int& margin) {
  CCyObject* timeline = GetCurrentTimeline();
  if (!timeline) return false;
  offsetX = timeline->offsetX;
  offsetY = timeline->offsetY;
  originX = timeline->originX;
  originY = timeline->originY;
  zoom = timeline->zoom;
  margin = timeline->margin;
  return true;
}

CLayer* GetCurrentLayer() {
  CCyObject* timeline = GetCurrentTimeline();
  // Null also when the timeline's currentLayerId names no layer.
  return timeline ? timeline->FindLayer(timeline->currentLayerId) : nullptr;
}

CLayer* FindLayerInCurrentTimeline(int32_t layerId) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->FindLayer(layerId) : nullptr;
}

CFrame* FindFrameInCurrentTimeline(int32_t layerId, int32_t frameId) {
  CLayer* layer = FindLayerInCurrentTimeline(layerId);
  return layer ? layer->FindFrame(frameId) : nullptr;
}

int32_t GetCurrentFrameIndex() {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->GetCurrentFrame() : 0;
}

int32_t GetCurrentTimelineLength() {
  CCyObject* timeline = GetCurrentTimeline();
  return timeline ? timeline->GetFrameCount() : 0;
}

CGShape* FindShapeInCurrentMovie(int32_t id) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->FindShape(id) : nullptr;
}

CDText* FindTextInCurrentMovie(int32_t id) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->FindText(id) : nullptr;
}

CFillStyle* FindFillStyleInCurrentMovie(int32_t id) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->fillStyles.Find(id) : nullptr;
}

CLineStyle* FindLineStyleInCurrentMovie(int32_t id) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->lineStyles.Find(id) : nullptr;
}

CGImage* FindBitmapFillImage(int32_t bitmapFillId, const CMovie* movie) {
  if (!movie) movie = GetCurrentMovie();
  if (!movie) return nullptr;
  // The sign of the id is dropped, so -7 and 7 both look up image 7.
  return movie->FindImage(static_cast<int32_t>(std::llabs(static_cast<long long>(bitmapFillId))));
}

bool GetBitmapFillImageSize(int32_t bitmapFillId, int& width, int& height, const CMovie* movie) {
  const CGImage* image = FindBitmapFillImage(bitmapFillId, movie);
  // A found image without a bitmap also fails, and width and height are then left as they were.
  if (!image || !image->bitmap) return false;
  width = image->GetWidth();
  height = image->GetHeight();
  return true;
}

CSymbol* FindElementInCurrentMovie(int32_t itemId) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->FindLibraryItem(itemId) : nullptr;
}

CSymbol* FindElementWithSameDefinition(const CSymbol* element, const CMovie* movie) {
  if (!movie) movie = GetCurrentMovie();
  if (!movie || !element || !element->units) return nullptr;
  // Only the first reference of each item is compared, and the walk stops at the first match,
  // which may be the element itself when it sits in the library.
  for (CSymbol* item = movie->libraryItems; item; item = item->next) {
    if (item->units && item->units->kind == element->units->kind &&
        item->units->definitionId == element->units->definitionId) {
      return item;
    }
  }
  return nullptr;
}

CGShape* FindShapeOfElement(const CSymbol* element) {
  // Only the first reference decides: an element whose first reference is not a shape gives null
  // even when a later one is.
  if (!element || element->FirstKind() != kUnitShape) return nullptr;
  return FindShapeInCurrentMovie(element->FirstDefinitionId());
}

CDText* FindTextOfElement(const CSymbol* element) {
  if (!element || element->FirstKind() != kUnitText) return nullptr;
  return FindTextInCurrentMovie(element->FirstDefinitionId());
}

namespace {
// Visits every element of every frame of every layer in list order; the visitor gets a mutable
// reference.
template <class Visit>
void ForEachElement(CCyObject* timeline, Visit visit) {
  for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
    for (CFrame* frame = layer->frames; frame; frame = frame->next) {
      for (CSymbol* element = frame->elements; element; element = element->next) visit(*element);
    }
  }
}
}  // namespace

CCyObject* FindTimelineOfElement(const CSymbol* element) {
  CMovie* movie = GetCurrentMovie();
  if (!movie || !element) return nullptr;
  // Kinds with no timeline counterpart stop here; the others search only the timeline list of
  // their kind, matching ids against the first definition id.
  int32_t kind = ElementKindToTimelineKind(element->FirstKind());
  if (kind == kNoTimelineKind) return nullptr;
  for (CCyObject* t = *movie->TimelineList(kind); t; t = t->next) {
    if (t->id == element->FirstDefinitionId()) return t;
  }
  return nullptr;
}

uint32_t GetCurrentFillColor() {
  return TheProject().fillRgb;
}

int32_t GetCurrentFillAlpha() {
  return TheProject().fillAlpha;
}

int32_t CurrentLineStyleId() {
  CProject& project = TheProject();
  // Returns before touching any list, so a stroke that is off never adds a style.
  if (project.strokeOn == 0) return 0;
  CMovie* movie = GetCurrentMovie();
  // Without a current movie the style goes into the project's own list, and the id then refers to
  // that list.
  CLineStyleArray& list = movie ? movie->lineStyles : project.lineStyles;
  // The alpha reaches FindOrAdd cut to its low 8 bits, so 256 arrives as 0.
  return list.FindOrAdd(project.strokeWidth, project.strokeRgb, static_cast<uint8_t>(project.strokeAlpha));
}

int32_t CurrentFillStyleId() {
  CProject& project = TheProject();
  if (project.fillType == 0) return 0;
  CMovie* movie = GetCurrentMovie();
  CFillStyleArray& list = movie ? movie->fillStyles : project.fillStyles;
  return list.FindOrAdd(project.fillType, project.fillRgb, static_cast<uint8_t>(project.fillAlpha),
                        project.gradientCount, project.gradientStops.data(), project.fillBitmapId);
}

void ReleaseLineStyle(int32_t id) {
  // Without a current movie nothing is released.
  if (CMovie* movie = GetCurrentMovie()) movie->RemoveLineStyleIfUnused(id);
}

void ReleaseFillStyle(int32_t id) {
  if (CMovie* movie = GetCurrentMovie()) movie->RemoveFillStyleIfUnused(id);
}

namespace {
// Removes from the list each style of ids that no shape of the movie (nor any record of one) uses,
// as CMovie::Remove*StyleIfUnused does for one: the styles in use are gathered once for all.
template <class List, class StyleOf>
void ReleaseUnused(const CMovie& movie, List& list, const std::set<int32_t>& ids, StyleOf styleOf) {
  // An empty set returns before the walk over the shapes.
  if (ids.empty()) return;
  std::set<int32_t> used;
  for (const CGShape* s = movie.shapes; s; s = s->next) {
    // styleOf picks the fill or the line id, so one walk serves both lists; the shape's own style
    // and each record's style all count as uses.
    used.insert(styleOf(s->fillId, s->lineId));
    for (const CGShapeRecord* r = s->records; r; r = r->next) used.insert(styleOf(r->fillId, r->lineId));
  }
  for (int32_t id : ids) {
    // For example, with ids {3, 4} and only a record using 4, style 3 alone is removed.
    if (!used.count(id)) list.Remove(id);
  }
}
}  // namespace

void ReleaseLineStyles(const std::set<int32_t>& ids) {
  if (CMovie* movie = GetCurrentMovie())
    ReleaseUnused(*movie, movie->lineStyles, ids, [](int32_t, int32_t line) { return line; });
}

void ReleaseFillStyles(const std::set<int32_t>& ids) {
  if (CMovie* movie = GetCurrentMovie())
    ReleaseUnused(*movie, movie->fillStyles, ids, [](int32_t fill, int32_t) { return fill; });
}

void ClearCurrentSelection() {
  if (CCyObject* timeline = GetCurrentTimeline()) timeline->ClearSelection();
}

void ClearCurrentTimelineCaches() {
  if (CCyObject* timeline = GetCurrentTimeline()) timeline->ClearElementCaches();
}

void ClearAllTimelineCaches() {
  CMovie* movie = GetCurrentMovie();
  if (!movie) return;
  for (int32_t kind : kTimelineKinds) {
    // Each timeline kind has its own list, so every list is walked to reach every timeline of the
    // movie.
    for (CCyObject* t = *movie->TimelineList(kind); t; t = t->next) t->ClearElementCaches();
  }
}

void SelectCurrentLayer(int32_t layerId) {
  if (CMovie* movie = GetCurrentMovie()) movie->SetCurrentLayer(layerId);
}

void SetMovieFrame(int32_t frame) {
  if (CMovie* movie = GetCurrentMovie()) movie->SetCurrentFrame(frame);
}

void SetCurrentFrame(int32_t frame, bool useMovie, CMovie* movie) {
  // With useMovie the passed movie is used even when it is null, and the call then does nothing.
  CMovie* owner = useMovie ? movie : GetCurrentMovie();
  CCyObject* timeline = owner ? owner->FindTimelineById(owner->currentTimelineId) : nullptr;
  if (!timeline) return;
  // The stage's drawings, in place (the outline option would move each to the origin).
  const int built = timeline->RebuildLayers(frame, false, 0, owner);
  // The selection survives whenever any movie pointer is passed, whatever useMovie says; with
  // none, asking for 40 and building 30 clears it.
  if (built != frame && !movie) ClearCurrentSelection();
  // The region tree is rebuilt after the layers, and the frame is stored in the movie only once
  // both steps are done.
  timeline->RebuildRegionTree();
  owner->SetCurrentFrame(frame);
}

void RefreshCurrentSelection() {
  if (CCyObject* timeline = GetCurrentTimeline()) timeline->RefreshSelection();
}

void PushUndoState(const char* caption) {
  CMovie* movie = GetCurrentMovie();
  if (!movie) return;
  // A null caption becomes an empty string; with no movie, neither the push nor OnUndoPushed
  // happens.
  movie->PushUndo(CString(caption ? caption : ""));
  OnUndoPushed();
}

int PostEditorCommand(int commandId) {
  // Answers 0 whether or not a listener ran.
  NotifyEditor(commandId);
  return 0;
}

void InvalidateShapeInstances(int32_t shapeId) {
  InvalidateShapeInstances(std::set<int32_t>{shapeId});
}

void InvalidateShapeInstances(const std::set<int32_t>& shapeIds) {
  CMovie* movie = GetCurrentMovie();
  if (!movie || shapeIds.empty()) return;
  // Every reference of every element with the kind list of the timeline holding it, sorted by the
  // reference: all the elements naming a definition sit together.
  using Reference = std::pair<int32_t, int32_t>;
  // One reference of one element, together with the list kind and timeline where it was found, so
  // that a hit can be turned into a reference to that timeline.
  struct Naming {
    Reference reference;
    CSymbol* element;
    int32_t listKind;
    const CCyObject* timeline;
  };
  std::vector<Naming> namings;
  for (int32_t kind : kTimelineKinds) {
    for (CCyObject* t = *movie->TimelineList(kind); t; t = t->next) {
      ForEachElement(t, [&](CSymbol& element) {
        for (const CSymUnit* u = element.units; u; u = u->next)
          namings.push_back({{u->kind, u->definitionId}, &element, kind, t});
      });
    }
  }
  auto byReference = [](const Naming& a, const Naming& b) { return a.reference < b.reference; };
  // equal_range below needs this order; the stable sort keeps the walk order among elements naming
  // one definition.
  std::stable_sort(namings.begin(), namings.end(), byReference);

  // References to look for: the shapes, then every timeline (but a scene) found to show a marked
  // element, each looked for once.
  std::vector<Reference> targets;
  for (int32_t id : shapeIds) targets.emplace_back(kUnitShape, id);
  // known holds every reference ever queued, so each is searched once, and timelines that show
  // each other cannot loop.
  std::set<Reference> known(targets.begin(), targets.end());
  // targets grows while it is walked; the index loop keeps working where push_back would
  // invalidate iterators.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // byReference reads only the reference, so the other fields stay empty.
    const Naming probe{targets[i], nullptr, 0, nullptr};
    const auto [first, last] = std::equal_range(namings.begin(), namings.end(), probe, byReference);
    for (auto n = first; n != last; ++n) {
      // A cleared needsRebuild makes GetDDraw build the element's drawing anew instead of serving
      // its cache.
      n->element->needsRebuild = 0;
      // An element on a scene is marked, but the scene is not followed further.
      if (n->listKind == kTimelineScene) continue;
      // For example, shape 5 placed on non-scene timeline 12 queues the reference to timeline 12,
      // so every element placing that timeline is then marked and followed in turn.
      const Reference shown{TimelineKindToElementKind(n->timeline->kind), n->timeline->id};
      if (known.insert(shown).second) targets.push_back(shown);
    }
  }
}

void InvalidateTextInstances(int32_t textId) {
  InvalidateTextInstances(std::set<int32_t>{textId});
}

void InvalidateTextInstances(const std::set<int32_t>& textIds) {
  CCyObject* timeline = GetCurrentTimeline();
  CLayer* current = GetCurrentLayer();
  // A current timeline and a current layer are both required.
  if (!timeline || !current || textIds.empty()) return;
  for (CLayer* layer = timeline->layers; layer; layer = layer->next) {
    // The current layer's frame index is looked up on every layer; layers with no such frame are
    // skipped.
    CFrame* frame = layer->FindFrame(current->currentFrame);
    if (!frame) continue;
    for (CSymbol* element = frame->elements; element; element = element->next) {
      for (const CSymUnit* u = element->units; u; u = u->next) {
        // Any one matching reference marks the element; further matches mark it again.
        if (u->kind == kUnitText && textIds.count(u->definitionId)) element->needsRebuild = 0;
      }
    }
  }
}

namespace {
uint32_t NextFromCounter(uint32_t& counter) {
  // At the cap the counter is left unchanged, so every later call shows the message again and
  // returns 0.
  if (counter >= kMaxObjectId) {
    AfxMessageBox("Too many symbols! Can't Create any more.(error 0x00010) ", MB_OK | MB_ICONERROR);
    return 0;
  }
  // Pre-increment: a counter at 0 hands out 1 first, and the counter holds the last id given.
  return ++counter;
}
}  // namespace

uint32_t NextObjectId(CMovie* movie) {
  if (!movie) movie = GetCurrentMovie();
  // A passed movie is used even when it is not the current one.
  return movie ? NextFromCounter(movie->elementCounter) : 0;
}

uint32_t NextObjectId2() {
  CMovie* movie = GetCurrentMovie();
  // A sequence separate from elementCounter, always taken from the current movie, with the same
  // cap and message.
  return movie ? NextFromCounter(movie->secondCounter) : 0;
}
