#pragma once
// The calling thread's drawing of one item: one budget (shapes/draw/drawing_budget.h), an index of
// the definitions it looks up, one of the styles its shapes resolve (shapes/draw/drawing_styles.h)
// and how deep its nested timelines go. Every road that builds a
// drawing opens a scope (an element's drawing, a timeline's layers, the nested symbols of a
// timeline or of a movie); a drawing started inside another joins it.
#include "authoring/definition_index.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_styles.h"

class CCyObject;

class ItemDrawingScope {
 public:
  ItemDrawingScope();
  ~ItemDrawingScope();
  ItemDrawingScope(const ItemDrawingScope&) = delete;
  ItemDrawingScope& operator=(const ItemDrawingScope&) = delete;

  // The open drawing's index and the depth of the timeline drawings under way in it.
  static DefinitionIndex& Index();
  static int& Nesting();

 private:
  DrawingBudgetScope budget_;
  DrawingStylesScope styles_;
};

// Marks an element or a frame whose drawing is under way for the scope's life.
class BuildingMark {
 public:
  explicit BuildingMark(bool& flag) : flag_(flag), was_(flag) { flag = true; }
  ~BuildingMark() { flag_ = was_; }
  BuildingMark(const BuildingMark&) = delete;
  BuildingMark& operator=(const BuildingMark&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// A timeline whose drawing is being built, from whatever road: marked for the scope's life, so that
// a drawing inside it that reaches the timeline again (a timeline placing itself, directly or
// through others) leaves it out instead of clearing and rebuilding what is under way.
class TimelineBuildScope {
 public:
  explicit TimelineBuildScope(CCyObject& timeline);
  ~TimelineBuildScope();
  TimelineBuildScope(const TimelineBuildScope&) = delete;
  TimelineBuildScope& operator=(const TimelineBuildScope&) = delete;

 private:
  ItemDrawingScope drawing_;
  BuildingMark mark_;
};
