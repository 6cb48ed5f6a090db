#pragma once
// The calling thread's drawing of one item: one budget (shapes/draw/drawing_budget.h), an index of
// the definitions it looks up, one of the styles its shapes resolve (shapes/draw/drawing_styles.h),
// how deep its nested timelines go and the movie whose items it draws. Every road that builds a
// drawing opens a scope (an element's drawing, a timeline's layers, the nested symbols of a
// timeline or of a movie); a drawing started inside another joins it.
//
// The movie drawn is the one the outermost road given a movie names; a road given none inside it
// draws that movie, and only a drawing that names no movie at all draws the project's current one.
// So a copy of a movie drawn while another is current looks up its own items and charges what its
// caches keep to its own room, on every road nested in its drawing.
#include "authoring/definition_index.h"
#include "shapes/draw/drawing_budget.h"
#include "shapes/draw/drawing_styles.h"

class CCyObject;
class CMovie;

class ItemDrawingScope {
 public:
  // Opens the drawing, of `movie` when no movie is known yet for it.
  explicit ItemDrawingScope(const CMovie* movie = nullptr);
  ~ItemDrawingScope();
  ItemDrawingScope(const ItemDrawingScope&) = delete;
  ItemDrawingScope& operator=(const ItemDrawingScope&) = delete;

  // The open drawing's index and the depth of the timeline drawings under way in it.
  static DefinitionIndex& Index();
  static int& Nesting();
  // The movie drawn: `movie` when given, else the open drawing's, else the project's current one.
  static const CMovie* MovieOf(const CMovie* movie);
  // Whether the drawings made now are handed up to the level around them (HandUpScope).
  static bool HandingUp();

 private:
  DrawingBudgetScope budget_;
  DrawingStylesScope styles_;
};

// A timeline drawn for an element of the level around it (CCyObject::CollectOutlines): the records
// of its elements made meanwhile are handed up, made without what a shown drawing needs besides
// its records (the view, screen regions, colour ramps, a cache kept in the movie's room), so that a
// level walks what it hands up once, at the cost of a move, not of a drawing laid out anew: the
// records come up as they are, and the shown drawing they end in lays them out once.
class HandUpScope {
 public:
  HandUpScope();
  ~HandUpScope();
  HandUpScope(const HandUpScope&) = delete;
  HandUpScope& operator=(const HandUpScope&) = delete;

 private:
  bool was_;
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

// The drawing of a timeline that the user is told of by name when it is cut: the outermost of
// these on the thread, at its end, names its timeline (the library item's name in the movie, else
// the timeline's own) to the budget if the drawing was cut meanwhile on its own account: the budget
// or the room ran out in it, or it left out what places itself or nests too deep. One begun when
// the budget had run out already (the timelines refreshed after it in one drawing of the movie)
// is not named: its own drawing was not the one that ran out, the drawing that did is named. One
// begun with a budget of its own (OwnDrawingBudget) is named when that budget ran out in it, not
// when the room its movie's drawings share did.
// Nested timelines are never named: what was cut is the drawing of the timeline that places them.
// Open it inside the drawing's ItemDrawingScope, so that it ends before the warning is given.
class CutItemName {
 public:
  CutItemName(const CCyObject& timeline, const CMovie* movie);
  ~CutItemName();
  CutItemName(const CutItemName&) = delete;
  CutItemName& operator=(const CutItemName&) = delete;

 private:
  const CCyObject* timeline_;  // null inside another
  const CMovie* movie_;
  uint64_t cutsBefore_;
  uint64_t refusalsBefore_;
  uint64_t overrunsBefore_;
  bool ownBudget_;  // begun within an OwnDrawingBudget
};

// A timeline whose drawing is being built, from whatever road: marked for the scope's life, so that
// a drawing inside it that reaches the timeline again (a timeline placing itself, directly or
// through others) leaves it out instead of clearing and rebuilding what is under way.
class TimelineBuildScope {
 public:
  explicit TimelineBuildScope(CCyObject& timeline, const CMovie* movie = nullptr);
  ~TimelineBuildScope();
  TimelineBuildScope(const TimelineBuildScope&) = delete;
  TimelineBuildScope& operator=(const TimelineBuildScope&) = delete;

 private:
  ItemDrawingScope drawing_;
  CutItemName name_;
  BuildingMark mark_;
};
