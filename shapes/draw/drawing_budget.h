#pragma once
// What one drawing of an item may make: records, edges, flattened points, colour ramps, copies of
// records, nested drawings and the caches each level keeps, all charged in bytes where they are
// made against one budget for the whole drawing, every placement counted. A damaged file can place
// one shape of long curves many times, or nest drawings that each place several others; past the
// budget a drawing keeps only the two ends of further edges and makes nothing more. Whatever a
// drawing leaves out, the user is told once, when the outermost drawing ends, with the names of
// the items whose drawings were cut.
#include <cstdint>
#include <functional>
#include <string>

// The bytes one drawing may make in all: everything it makes is counted when it is made, also what
// it frees again before it ends, so the memory a drawing holds at once is at most this, and often
// far less.
constexpr int64_t kMaxDrawingBytes = int64_t{1} << 27;

// Why part of a drawing was left out.
enum DrawingCut : unsigned {
  kCutOverBudget = 1,    // it would make more than kMaxDrawingBytes
  kCutTooDeep = 2,       // timelines nested deeper than a drawing goes
  kCutPlacesItself = 4,  // a timeline placed inside its own drawing
};

// The items a warning names; more are counted.
constexpr int kNamedCutItems = 3;

// Opens the calling thread's budget when none is open (the outermost drawing opens it, with
// kMaxDrawingBytes); a drawing nested in it joins it. Closed by the outermost scope's end, which
// tells the user in one warning box what the drawing left out, if anything, and of which items.
class DrawingBudgetScope {
 public:
  DrawingBudgetScope();
  ~DrawingBudgetScope();
  DrawingBudgetScope(const DrawingBudgetScope&) = delete;
  DrawingBudgetScope& operator=(const DrawingBudgetScope&) = delete;

  // True (and charged) when `bytes` still fit in the open budget; false, charging nothing and
  // noting the drawing as cut, when they do not. Without an open budget, always true.
  static bool Take(int64_t bytes);
  // Charges work already under way that cannot be refused (what a level makes to hand a nested
  // drawing's records up to the level that asked for them), past the budget if need be: what the
  // drawing makes after it is refused sooner. Nothing without an open budget.
  static void Charge(int64_t bytes);
  // Notes that the open drawing leaves something out (nothing without an open budget).
  static void NoteCut(DrawingCut why);
  // How many times the open drawing was cut so far (refused bytes and notes; 0 without an open
  // budget): a drawing compares it before and after to learn whether it was cut.
  static uint64_t Cuts();
  // Counts an item whose drawing was cut, for the warning; `name` is asked only for the first
  // kNamedCutItems items (an empty name is counted, not named). Nothing without an open budget.
  static void NoteCutItem(const std::function<std::string()>& name);
};
