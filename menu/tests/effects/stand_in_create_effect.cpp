// A stand-in effect plug-in for the tests of the effect road, built against the editor's own
// classes as a plug-in is. CreateEffect makes a movie clip of one frame showing one square with a
// solid fill and answers 1; effect id 99 makes nothing and answers 0, 98 answers 1 without a
// result, 97 throws an exception of a class of its own, 96 shows the given element (with its
// effect) next to the square, 95 the same with effect id 5. It notes what it was given
// in the movie's undo caption ("scale sx sy turn t b c colour r a on f state v;" per call), and a
// transition counts its uses in the state's integer and keeps the element's x in the first double.
// A plug-in is made of the parts it exports (menu/CMakeLists.txt): this CreateEffect,
// stand_in_uninitialize.cpp, or stand_in_something_else.cpp alone for one that has neither.
#include <stdexcept>

#include "authoring/movie.h"
#include "menu/effects/effect_container.h"
#include "menu/tests/effects/stand_in_export.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"

namespace {

struct StandInFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

CGShape* MakeSquare(CEffectContainer& container) {
  auto* shape = new CGShape;
  container.AddShape(shape);
  shape->fillId = container.AddSolidFill(0x0000FF, 100);
  shape->minX = shape->minY = -10;
  shape->maxX = shape->maxY = 10;
  auto* record = new CGShapeRecord;
  record->closed = 1;
  record->startX = record->startY = -10;
  const double xs[4] = {10, 10, -10, -10};
  const double ys[4] = {-10, 10, 10, -10};
  for (int i = 0; i < 4; ++i) {
    auto* edge = new CGEdgeRecord;
    edge->anchorX = edge->controlX = xs[i];
    edge->anchorY = edge->controlY = ys[i];
    record->AppendEdge(edge);
  }
  shape->AppendRecord(record);
  return shape;
}

}  // namespace

STAND_IN_EXPORT int CreateEffect(CMovie* movie, CSymbol* element, CEffectContainer* container) {
  TransitionState state = container->GetTransitionState();
  CString seen;
  seen.Format("scale %g %g turn %d b %g c %g colour %d %d on %d state %d;", element->scaleX, element->scaleY,
              element->useMatrix, element->b, element->c, element->colourTransform.redMultiplier,
              element->colourTransform.alphaOffset, element->colourOn, state.GetValue());
  movie->undoCaption += seen;
  if (element->effect.effectId == 99) return 0;
  if (element->effect.effectId == 98) return 1;
  if (element->effect.effectId == 97) throw StandInFailure("stand-in effect failed");

  auto* clip = new CCyObject;
  clip->kind = kTimelineMovieClip;
  clip->CreateFirstLayer(true);
  container->AddTimeline(clip);
  CGShape* square = MakeSquare(*container);
  if (clip->layers && clip->layers->frames) {
    auto* shown = new CSymbol;
    shown->AddUnit(kUnitShape, square->id);
    clip->layers->frames->AddElement(shown);
    // Effect id 96 shows the element it was given as well, effect and all.
    if (element->effect.effectId == 96) clip->layers->frames->AddElement(element->Clone());
    // Effect id 95 shows it with effect id 5 instead: a nested call while this one is open.
    if (element->effect.effectId == 95) {
      CSymbol* nested = element->Clone();
      nested->effect.effectId = 5;
      clip->layers->frames->AddElement(nested);
    }
  }
  container->SetResult(clip);
  if (element->effect.IsTransition()) {
    state.Set(state.GetValue() + 1, element->positionX, 0.0);
    container->SetTransitionState(state);
  }
  return 1;
}
