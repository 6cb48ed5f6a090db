#pragma once
// What one drawing of an item may make: records, edges, flattened points, colour ramps, copies of
// records, nested drawings and the caches each level keeps, all charged in bytes where they are
// made against one budget for the whole drawing, every placement counted. A damaged file can place
// one shape of long curves many times, or nest drawings that each place several others; past the
// budget a drawing keeps only the two ends of further edges and makes nothing more. Whatever a
// drawing leaves out, the user is told once, when the outermost drawing ends, with the names of
// the items whose drawings were cut.
//
// What drawings leave behind, the caches elements keep for the next drawing, is bounded for one
// movie in all: each cache is charged to its movie's room (DrawingRoom) for as long as it is kept,
// and a drawing under way stops when what the movie's caches hold and what it has made so far
// would pass the room, as it stops at its own budget, once the caches a change of the movie
// outdated have given their bytes back. A cache is outdated by the delete of a definition it
// shows (drawing_sources.h), never by that of one it does not.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shapes/draw/drawing_sources.h"

// The bytes one drawing may make in all: everything it makes is counted when it is made, also what
// it frees again before it ends, so the memory a drawing holds at once is at most this, and often
// far less.
constexpr int64_t kMaxDrawingBytes = int64_t{1} << 27;

// The bytes the drawing caches of one movie may hold together, with what the drawing under way has
// made besides: a few drawings' worth, so that several items each drawn whole keep their caches,
// while drawings repeated over many items cannot pile their caches up without end.
constexpr int64_t kMaxDrawingCacheBytes = 4 * kMaxDrawingBytes;

// Why part of a drawing was left out.
enum DrawingCut : unsigned {
  kCutOverBudget = 1,    // it would make more than kMaxDrawingBytes
  kCutTooDeep = 2,       // timelines nested deeper than a drawing goes
  kCutPlacesItself = 4,  // a timeline placed inside its own drawing
  kCutOverRoom = 8,      // the movie's drawing caches and the drawing would pass kMaxDrawingCacheBytes
};

class DrawingCacheCharge;

// The room the drawing caches of one movie share (the movie owns it; a cache keeps it alive for as
// long as it is charged to it). Drawings on several threads may charge one room.
//
// A cache made before the room was outdated whole, or that shows a definition outdated since, is
// outdated: no drawing shows it again, and it is made anew when asked for. When a drawing would
// pass the room, the outdated caches give their bytes back first (GiveBackOutdated): the room
// keeps its charges in the order they were kept, with those outdated by a definition moved to the
// front, so the outdated ones come first and are found without a walk over those that stay.
class DrawingRoom {
 public:
  DrawingRoom() = default;
  DrawingRoom(const DrawingRoom&) = delete;
  DrawingRoom& operator=(const DrawingRoom&) = delete;

  // The bytes the caches charged to the room hold now.
  int64_t Held() const { return held_.load(std::memory_order_relaxed); }
  // Of those, the bytes of the caches that are not outdated.
  int64_t HeldCurrent() const;
  // How many times the movie took away something its caches may show (a definition deleted).
  uint64_t Changes() const { return changes_.load(std::memory_order_relaxed); }
  // Outdates every cache made for the room so far (DrawingStamp), at once.
  void Outdate() {
    generation_.fetch_add(1, std::memory_order_relaxed);
    changes_.fetch_add(1, std::memory_order_relaxed);
  }
  // Outdates the caches that show the definition, at the cost of those: the others stay current.
  void Outdate(DrawingSource source);
  // Frees every outdated cache charged to the room, each through its owner's give-back, and
  // answers the bytes given back: the cost is that of what is freed.
  int64_t GiveBackOutdated();

 private:
  friend class DrawingBudgetScope;
  friend class DrawingCacheCharge;
  friend class DrawingStamp;
  // A charge's place in the list of those that show one source.
  struct Shown {
    DrawingSource source = 0;
    DrawingCacheCharge* charge = nullptr;
    Shown* previous = nullptr;
    Shown* next = nullptr;
  };
  uint64_t Generation() const { return generation_.load(std::memory_order_relaxed); }
  void Link(DrawingCacheCharge& charge);
  void Unlink(DrawingCacheCharge& charge);
  void LinkSources(DrawingCacheCharge& charge);
  void UnlinkSources(DrawingCacheCharge& charge);
  // Outdates one charge: no longer counted current, its sources forgotten, moved to the front.
  void MarkOutdated(DrawingCacheCharge& charge);
  // What GiveBackOutdated reads without the lock: the generation of the oldest charge, or one of
  // the marks below.
  void NoteOldest();

  std::atomic<int64_t> held_{0};
  std::atomic<uint64_t> changes_{0};     // every outdate, whole or of a definition
  std::atomic<uint64_t> generation_{0};  // the outdates whole
  // Guards the list of charges, each charge's place in it and what the room counts of them; a
  // give-back runs under it, so an owner freed on another thread waits for it (Release).
  mutable std::mutex mutex_;
  DrawingCacheCharge* oldest_ = nullptr;
  DrawingCacheCharge* newest_ = nullptr;
  // The generation the oldest charge was kept at (kNoneKept with none, kOutdatedFirst when it was
  // outdated by a definition): while it is the room's generation, nothing is outdated, which a
  // refused drawing learns without the lock.
  static constexpr uint64_t kNoneKept = UINT64_MAX;
  static constexpr uint64_t kOutdatedFirst = UINT64_MAX - 1;
  std::atomic<uint64_t> oldestAt_{kNoneKept};
  // The generation the newest charges were kept at, and the bytes of those kept then that no
  // definition outdated.
  uint64_t newestAt_ = 0;
  int64_t newestBytes_ = 0;
  // For each definition shown, the first of the charges that show it (DrawingCacheCharge::Shown).
  // Ordered: the ids come from the file, and a hash of an id is the id, which a file can make
  // collide.
  std::map<DrawingSource, Shown*> shown_;
};

// When a drawing cache was made: its room and the room's generation then, and whether a definition
// it shows was deleted since. The cache shows what its movie holds only while the generation stays
// and none was; one made for no movie is never outdated.
class DrawingStamp {
 public:
  DrawingStamp() = default;
  explicit DrawingStamp(std::shared_ptr<const DrawingRoom> room)
      : room_(std::move(room)), generation_(room_ ? room_->Generation() : 0) {}

  bool Outdated() const {
    return room_ && (room_->Generation() != generation_ ||
                     (shownGone_ && shownGone_->load(std::memory_order_relaxed)));
  }

 private:
  friend class DrawingCacheCharge;
  DrawingStamp(std::shared_ptr<const DrawingRoom> room, uint64_t generation,
               std::shared_ptr<const std::atomic<bool>> shownGone)
      : room_(std::move(room)), generation_(generation), shownGone_(std::move(shownGone)) {}

  std::shared_ptr<const DrawingRoom> room_;
  uint64_t generation_ = 0;
  std::shared_ptr<const std::atomic<bool>> shownGone_;  // set by the room when a source is deleted
};

// What one drawing cache holds of its room: charged when the cache is kept, given back when it is
// freed (Release, or the charge's end), or when the room frees the cache, outdated, to make way
// for a drawing (the owner's give-back). A cache freed by the drawing that made it gives its bytes
// back to that drawing's count of what it made, so that a cache handed up into another is counted
// once.
class DrawingCacheCharge {
 public:
  DrawingCacheCharge() = default;
  ~DrawingCacheCharge() { Release(); }
  DrawingCacheCharge(const DrawingCacheCharge&) = delete;
  DrawingCacheCharge& operator=(const DrawingCacheCharge&) = delete;

  // Charges the room with `bytes` (what the cache holds) in place of what was charged before;
  // nothing without a room. `giveBack` frees the cache's memory, and only that (not
  // the charge, which the room has ended by then): the room calls it under its lock, on the thread
  // of the drawing that needs the bytes, once the cache is outdated. An owner that frees its cache
  // itself releases the charge first, so that a give-back under way on another thread ends before.
  // `sources` are the definitions the cache shows (ascending, each once): the delete of one of them
  // outdates it.
  void Keep(std::shared_ptr<DrawingRoom> room, int64_t bytes, std::function<void()> giveBack,
            std::vector<DrawingSource> sources = {});
  void Release();
  // The bytes charged when the cache was kept.
  int64_t Bytes() const { return bytes_; }
  // The definitions the cache kept shows.
  const std::vector<DrawingSource>& Sources() const { return sources_; }
  // The stamp of the cache kept: outdated by the room's first outdate whole after Keep, or by the
  // delete of a definition it shows.
  DrawingStamp Stamp() const { return DrawingStamp(room_, changes_, shownGone_); }

 private:
  friend class DrawingRoom;
  std::shared_ptr<DrawingRoom> room_;
  int64_t bytes_ = 0;
  uint64_t drawing_ = 0;  // the drawing that made the cache
  std::vector<DrawingSource> sources_;
  std::shared_ptr<std::atomic<bool>> shownGone_;
  // The rest is the room's, under its lock.
  uint64_t changes_ = 0;   // the room's generation when the cache was kept
  bool outdated_ = false;  // by the delete of a definition it shows
  // One link per source in the room's list of the charges that show it, while they are linked.
  std::vector<DrawingRoom::Shown> shown_;
  std::function<void()> giveBack_;
  bool linked_ = false;  // charged to the room still
  DrawingCacheCharge* older_ = nullptr;
  DrawingCacheCharge* newer_ = nullptr;
};

// The items a warning names; more are counted.
constexpr int kNamedCutItems = 3;

// What the warnings of a drawing made again and again (every timeline of a movie refreshed) told:
// a warning is told once until what was drawn changes (its version, a count that grows with every
// change), and again after that while the drawing is still cut.
class CutWarningMemo {
 public:
  // Whether the warning `text`, of a drawing of what is at `version`, is to be told; if so, it is
  // noted as told.
  bool ToTell(const std::string& text, uint64_t version);
  // The drawing came out whole: what was cut before is told again when it comes back.
  void Forget() { told_.clear(); }

 private:
  // The warnings told of one version, the last kToldKept of them.
  static constexpr std::size_t kToldKept = 8;
  std::vector<std::string> told_;
  uint64_t version_ = 0;
};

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
  // As Charge, for work on what the drawing holds already (moving the records a nested level hands
  // up): taken from the budget, not from the room, as it holds nothing more.
  static void ChargeWork(int64_t bytes);
  // Notes that the open drawing leaves something out (nothing without an open budget).
  static void NoteCut(DrawingCut why);
  // Sets the room of the open drawing's movie, when it has none yet: from then on the drawing is
  // refused what would take the caches of the room and everything the drawing made past
  // kMaxDrawingCacheBytes. Nothing without an open budget.
  static void UseRoom(DrawingRoom* room);
  // The bytes the open drawing has made so far, charged or taken (0 without an open budget).
  static int64_t Made();
  // Of what the open drawing made, the bytes that no cache of its room is charged (0 without an
  // open budget): taken when a cache's drawing begins, and handed to KeptSince once it is kept.
  static int64_t Unkept();
  // The cache of `room` whose drawing began when Unkept() was `unkept` is kept, charged what it
  // holds: whatever its drawing made since is held by it or was freed on the way, so the open
  // drawing holds outside the room's caches what it held then. Nothing without an open budget or
  // for a room other than the drawing's.
  static void KeptSince(int64_t unkept, const DrawingRoom* room);
  // How many times the open drawing was cut so far (refused bytes and notes; 0 without an open
  // budget): a drawing compares it before and after to learn whether it was cut.
  static uint64_t Cuts();
  // How many of those were bytes refused (past the budget or the room): once a drawing has been
  // refused, what it goes on to draw finds nothing left.
  static uint64_t Refusals();
  // How many of those were refused past the budget itself (within an OwnDrawingBudget, its own),
  // not the room.
  static uint64_t Overruns();
  // Whether the open drawing is one of several with budgets of their own (OwnDrawingBudget).
  static bool OwnBudget();
  // The bytes a drawing begun now could make: what is left of the open budget (a whole one when
  // none is open) and of the room, the open drawing's or else `room`, not counting `releasing`
  // bytes the room holds for a cache the drawing would free first, nor what outdated caches hold,
  // which give their bytes back before the drawing is refused.
  static int64_t Available(const DrawingRoom* room, int64_t releasing);
  // Tells the open drawing's warning through `memo`: not again when the same was told of `version`.
  // Nothing without an open budget, or inside another drawing (whose warning this one's is).
  static void TellOnce(CutWarningMemo& memo, uint64_t version);
  // Counts an item whose drawing was cut, for the warning; `name` is asked only for the first
  // kNamedCutItems items (an empty name is counted, not named). Nothing without an open budget.
  static void NoteCutItem(const std::function<std::string()>& name);
};

// A drawing with a budget of its own inside the open one (each timeline of a movie refreshed in one
// go): it may make kMaxDrawingBytes whatever those before it made, while what they all make
// together stays within the room of their movie (UseRoom, set before the first), and the user is
// told once, when the open drawing ends. Nothing without an open budget.
class OwnDrawingBudget {
 public:
  OwnDrawingBudget();
  ~OwnDrawingBudget();
  OwnDrawingBudget(const OwnDrawingBudget&) = delete;
  OwnDrawingBudget& operator=(const OwnDrawingBudget&) = delete;

 private:
  bool open_ = false;
  bool wasOwn_ = false;
  int64_t left_ = 0;
  uint64_t overruns_ = 0;
};
