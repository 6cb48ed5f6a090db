/*
 * Keeps one thread-local record of the calling thread's item drawing. Nested ItemDrawingScopes
 * only count themselves, while the outermost one resets the shared index, depth and movie when it
 * opens and clears the index and movie when it closes. CutItemName takes the budget's counters
 * when it is made and compares them when it ends, so that only the outermost one can name its
 * timeline.
 */
#include "authoring/item_drawing.h"

#include "authoring/editing_context.h"
#include "authoring/kinds.h"
#include "authoring/movie.h"
#include "authoring/timeline.h"

namespace {
// One per thread, so drawings on different threads never share an index, a movie or counts.
struct ItemDrawing {
  int open = 0;
  int nesting = 0;
  int named = 0;                  // CutItemName scopes open
  bool handingUp = false;         // HandUpScope
  const CMovie* movie = nullptr;  // whose items are drawn, once a road names it
  DefinitionIndex index;
};
thread_local ItemDrawing itemDrawing;
}  // namespace

ItemDrawingScope::ItemDrawingScope(const CMovie* movie) {
  if (itemDrawing.open++ == 0) {
    itemDrawing.index.Reset();
    itemDrawing.nesting = 0;
    itemDrawing.movie = nullptr;
  }
  // A scope given a movie inside a drawing that has none yet supplies it, and a later scope never
  // overrides an earlier one's movie.
  if (!itemDrawing.movie) itemDrawing.movie = movie;
}

ItemDrawingScope::~ItemDrawingScope() {
  if (--itemDrawing.open == 0) {
    itemDrawing.index.Reset();
    itemDrawing.movie = nullptr;
  }
}

const CMovie* ItemDrawingScope::MovieOf(const CMovie* movie) {
  if (movie) return movie;
  return itemDrawing.open != 0 && itemDrawing.movie ? itemDrawing.movie : GetCurrentMovie();
}

DefinitionIndex& ItemDrawingScope::Index() {
  return itemDrawing.index;
}

int& ItemDrawingScope::Nesting() {
  return itemDrawing.nesting;
}

bool ItemDrawingScope::HandingUp() {
  return itemDrawing.handingUp;
}

// The previous flag is saved so that nested hand-up scopes restore it in reverse order.
HandUpScope::HandUpScope() : was_(itemDrawing.handingUp) {
  itemDrawing.handingUp = true;
}

HandUpScope::~HandUpScope() {
  itemDrawing.handingUp = was_;
}

// Only the first CutItemName open on the thread keeps its timeline; nested ones hold null and only
// decrement the count at their end.
CutItemName::CutItemName(const CCyObject& timeline, const CMovie* movie)
    : timeline_(itemDrawing.named++ == 0 ? &timeline : nullptr),
      movie_(movie),
      cutsBefore_(DrawingBudgetScope::Cuts()),
      refusalsBefore_(DrawingBudgetScope::Refusals()),
      overrunsBefore_(DrawingBudgetScope::Overruns()),
      ownBudget_(DrawingBudgetScope::OwnBudget()) {}

CutItemName::~CutItemName() {
  --itemDrawing.named;
  if (!timeline_) return;
  const uint64_t refused = DrawingBudgetScope::Refusals() - refusalsBefore_;
  // Cuts includes the refusals, so they are taken off: 5 cuts and 2 refusals since the start leave
  // 3 noted.
  const uint64_t noted = DrawingBudgetScope::Cuts() - cutsBefore_ - refused;
  // With a budget of its own, the drawing ran out when that budget did; the room it shares with the
  // other drawings of its movie running out is no one drawing's doing.
  const bool ranOutHere = ownBudget_
                              ? DrawingBudgetScope::Overruns() != overrunsBefore_ && overrunsBefore_ == 0
                              : refused != 0 && refusalsBefore_ == 0;
  if (noted == 0 && !ranOutHere) return;
  // The name is passed as a callback that resolves the movie as MovieOf does and falls back to the
  // timeline's own name when the movie gives none.
  DrawingBudgetScope::NoteCutItem([this] {
    const CMovie* movie = ItemDrawingScope::MovieOf(movie_);
    CString name =
        movie ? movie->GetItemName(TimelineKindToElementKind(timeline_->kind), timeline_->id) : CString();
    if (name.IsEmpty()) name = timeline_->name;
    return name.str();
  });
}

// Members are built in order, so the drawing scope is open before CutItemName asks MovieOf. They
// are destroyed in reverse, so the mark clears first and the name is noted before the drawing
// closes.
TimelineBuildScope::TimelineBuildScope(CCyObject& timeline, const CMovie* movie)
    : drawing_(movie), name_(timeline, ItemDrawingScope::MovieOf(movie)), mark_(timeline.building) {}

TimelineBuildScope::~TimelineBuildScope() = default;
