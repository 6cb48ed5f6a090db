// Movies of graphics for the tests of drawings and the room their caches share: two graphics of a
// rectangle each, shapes of many edges and graphics showing them many times.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/movie.h"
#include "authoring/project.h"
#include "authoring/tests/rectangle_shape.h"
#include "shapes/gizmo/ddraw.h"

// A movie with two graphics, G and H, each of one layer whose frame 1 holds a 20 x 20 rectangle.
struct TwoGraphics {
  TwoGraphics() {
    CGShape* shape = Rectangle(20, 20, movie->lineStyles.FindOrAdd(2.0f, 0x112233, 100));
    shape->fillId = movie->fillStyles.AddSolid(RGB(255, 0, 0), 100);
    shapeId = movie->AddShape(shape);
    for (CCyObject* t : {g, h}) {
      t->margin = 0;
      Place(t, {{kUnitShape, shapeId}});
    }
    TheProject().SetCurrentMovie(movie.get());
  }
  ~TwoGraphics() { TheProject().SetCurrentMovie(nullptr); }
  TwoGraphics(const TwoGraphics&) = delete;
  TwoGraphics& operator=(const TwoGraphics&) = delete;

  // A new element on frame 1 of the timeline whose units name these (kind, id) pairs.
  CSymbol* Place(CCyObject* timeline, const std::vector<std::pair<int32_t, int32_t>>& units) {
    auto* element = new CSymbol;
    CSymUnit** tail = &element->units;
    for (const auto& [kind, id] : units) {
      *tail = new CSymUnit(kind, id);
      tail = &(*tail)->next;
    }
    timeline->AddElementToFrame(element, timeline->layers->GetFrame(1));
    return element;
  }

  std::unique_ptr<CMovie> movie{CMovie::CreateWithScene()};
  CCyObject* g = movie->AddSymbol(kTimelineGraphic, CString("G"));
  CCyObject* h = movie->AddSymbol(kTimelineGraphic, CString("H"));
  int32_t shapeId = 0;
};

// A shape of one closed path of `edges` straight edges.
inline CGShape* ShapeOfEdges(int edges) {
  auto* shape = new CGShape;
  auto* path = new CGShapeRecord;
  path->closed = 1;
  // Linked at a tail of their own: appending walks the path, which for many edges takes longer
  // than the drawings the tests time.
  CGEdgeRecord** tail = &path->edges;
  for (int i = 0; i < edges; ++i) {
    auto* edge = new CGEdgeRecord;
    edge->anchorX = edge->controlX = i % 50;
    edge->anchorY = edge->controlY = i % 7;
    *tail = edge;
    tail = &edge->next;
  }
  shape->AppendRecord(path);
  return shape;
}

// The edges of the element's kept drawing.
inline int KeptEdges(const CSymbol& e) {
  int edges = 0;
  for (const CDDrawRecord* r = e.drawing ? e.drawing->records : nullptr; r; r = r->next)
    edges += r->EdgeCount();
  return edges;
}

// A graphic named `name` of one element showing the shape of `units` units.
inline CCyObject* GraphicOfUnits(TwoGraphics& m, int32_t shape, const std::string& name, int units) {
  CCyObject* g = m.movie->AddSymbol(kTimelineGraphic, CString(name.c_str()));
  m.Place(g, std::vector<std::pair<int32_t, int32_t>>(units, {kUnitShape, shape}));
  return g;
}
