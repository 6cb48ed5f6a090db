#pragma once
// What a part of a timeline (the timeline itself, a layer, a frame, an element) was last drawn
// into: the drawings kept for the elements that place the timeline, through any number of levels.
// Such a drawing notes among its sources every timeline it shows, nested ones included
// (drawing_sources.h), and each part of a timeline drawn for it notes the room and the timeline.
// A change to the part then outdates, through the room, the kept drawings that show that timeline
// and no other, at the cost of those: no walk over the drawings, nor up the chain of placements.
#include <memory>

#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_sources.h"

class PlacedDrawings {
 public:
  // The part is drawn as part of `timeline` for the drawings kept in `room` (none: nothing kept).
  void Note(const std::shared_ptr<DrawingRoom>& room, DrawingSource timeline) {
    room_ = room;
    timeline_ = timeline;
  }
  // The part changed: the drawings kept in its room that show its timeline are outdated. Nothing
  // when it was never drawn for a placement or its room is gone.
  void Changed() const {
    if (const std::shared_ptr<DrawingRoom> room = room_.lock()) room->Outdate(timeline_);
  }

 private:
  std::weak_ptr<DrawingRoom> room_;
  DrawingSource timeline_ = 0;
};
