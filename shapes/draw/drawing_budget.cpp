/*
 * Keeps one byte budget per thread for the outermost drawing and the nested drawings that join it,
 * and keeps each movie's DrawingRoom of cache charges. DrawingBudgetScope resets the thread's
 * Budget when its nesting count goes from 0 to 1. Take, Charge and ChargeWork then draw on that
 * budget, and Take also checks the room set by UseRoom. The outermost destructor turns the
 * collected cut bits and item names into one warning. DrawingCacheCharge links itself into its
 * room under the room's mutex, and the room frees outdated charges, oldest first, when a Take
 * would pass it.
 */
#include "shapes/draw/drawing_budget.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

namespace {
struct Budget {
  // Nesting depth of open scopes on this thread; only the step from 0 to 1 resets the fields
  // below, and only the step back to 0 ends the drawing.
  int open = 0;
  int64_t left = 0;
  // Bits of DrawingCut, ORed together, so each reason is named once in the warning however often
  // it happened.
  unsigned cut = 0;
  uint64_t cuts = 0;
  std::vector<std::string> items;  // the first kNamedCutItems items cut, by name
  int64_t otherItems = 0;          // and how many more
  uint64_t refusals = 0;           // of the cuts, bytes refused
  uint64_t overruns = 0;           // of those, refused past the budget (the own budget's, in one)
  bool own = false;                // an OwnDrawingBudget is open
  uint64_t drawing = 0;            // which outermost drawing is open (drawings counts them)
  DrawingRoom* room = nullptr;     // of the movie drawn, once known
  int64_t made = 0;                // what the drawing made that no cache of the room is charged
  CutWarningMemo* memo = nullptr;  // through which the warning is told, if any (TellOnce)
  uint64_t version = 0;            // of what the drawing draws, for the memo
};
// Each thread has its own budget, so drawings on several threads never share or reset each other's
// counts.
thread_local Budget budget;
// Shared across threads and pre-incremented, so the first drawing gets id 1 and 0 can mean no open
// drawing in drawing_ fields.
std::atomic<uint64_t> drawings{0};

// Which items were cut: "the drawing", one item named, or how many drawings, with the items
// named.
std::string CutItems(const std::vector<std::string>& items, int64_t others) {
  // With items {"a","b","c"} and others 2, count is 5 and the text becomes: Parts of the 5
  // drawings of "a", "b", "c" and 2 other items are.
  const int64_t count = static_cast<int64_t>(items.size()) + others;
  // Covers no item noted at all (count 0) as well as one unnamed item.
  if (count <= 1 && items.empty()) return "Part of the drawing is";
  if (count == 1) return "Part of the drawing of \"" + items[0] + "\" is";
  std::string text = zentrix::ui::FormatText("Parts of %s%lld drawings", items.empty() ? "" : "the ",
                                             static_cast<long long>(count));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A name gets " and " before it only when it ends the whole list; with others left over, the
    // other items take the " and " instead.
    const bool last = i + 1 == items.size() && others == 0;
    text += i == 0 ? " of " : last ? " and " : ", ";
    text += "\"" + items[i] + "\"";
  }
  if (others > 0 && !items.empty())
    text += zentrix::ui::FormatText(" and %lld other item%s", static_cast<long long>(others),
                                    others == 1 ? "" : "s");
  return text + " are";
}

// One text for everything a drawing left out, of one drawing or of several.
std::string CutMessage(unsigned cut, const std::vector<std::string>& items, int64_t others) {
  // Chooses the plural wording of each reason, matching the plural that CutItems picks for more
  // than one item.
  const bool several = static_cast<int64_t>(items.size()) + others > 1;
  std::string reasons;
  auto add = [&reasons](const char* reason) {
    if (!reasons.empty()) reasons += "; ";
    reasons += reason;
  };
  // kMaxDrawingBytes >> 20 gives 128 (MB), and kMaxDrawingCacheBytes >> 20 below gives 512.
  if (cut & kCutOverBudget)
    // The budget counts what a drawing makes over its whole course, not what it holds at once:
    // most of it may have been freed again by the time the budget runs out.
    add(zentrix::ui::FormatText(several ? "they would make more than the %lld MB one drawing may make in all "
                                          "(everything a drawing makes is counted, also what it frees again "
                                          "on the way)"
                                        : "it would make more than the %lld MB one drawing may make in all "
                                          "(everything it makes is counted, also what it frees again on the "
                                          "way)",
                                static_cast<long long>(kMaxDrawingBytes >> 20))
            .c_str());
  if (cut & kCutOverRoom)
    add(zentrix::ui::FormatText("the drawings this movie keeps would hold more than the %lld MB they may "
                                "hold together",
                                static_cast<long long>(kMaxDrawingCacheBytes >> 20))
            .c_str());
  if (cut & kCutTooDeep)
    add(several ? "their symbols are nested deeper than a drawing goes"
                : "its symbols are nested deeper than a drawing goes");
  if (cut & kCutPlacesItself)
    add(several ? "symbols in them place themselves, and are drawn there once"
                : "a symbol in it places itself, and is drawn there once");
  return CutItems(items, others) + " not shown: " + reasons + ".";
}
}  // namespace

DrawingBudgetScope::DrawingBudgetScope() {
  // Only the outermost scope resets; a nested scope just raises the depth and charges the same
  // budget.
  if (budget.open++ == 0) {
    budget.left = kMaxDrawingBytes;
    budget.cut = 0;
    budget.cuts = 0;
    budget.items.clear();
    budget.otherItems = 0;
    budget.refusals = 0;
    budget.overruns = 0;
    budget.own = false;
    // A fresh id per outermost drawing lets Release tell whether a cache was made by the drawing
    // still open.
    budget.drawing = ++drawings;
    budget.room = nullptr;
    budget.made = 0;
    budget.memo = nullptr;
  }
}

DrawingBudgetScope::~DrawingBudgetScope() {
  if (--budget.open != 0) return;
  budget.room = nullptr;
  budget.drawing = 0;
  // The memo is detached before any early return, so a later drawing that never calls TellOnce
  // cannot reach it.
  CutWarningMemo* memo = std::exchange(budget.memo, nullptr);
  if (budget.cut == 0) {
    // A drawing that came out whole clears the memo, so a cut that comes back later is told again.
    if (memo) memo->Forget();
    return;
  }
  const unsigned cut = budget.cut;
  budget.cut = 0;
  std::vector<std::string> items = std::move(budget.items);
  budget.items.clear();
  // While unwinding, no message box is shown; the cut state above is already cleared.
  if (std::uncaught_exceptions() != 0) return;
  const std::string text = CutMessage(cut, items, budget.otherItems);
  // Without a memo every cut drawing warns; with one, ToTell suppresses a text already told for
  // this version.
  if (!memo || memo->ToTell(text, budget.version)) zentrix::ui::ShowMessageBox(text, MB_OK | MB_ICONWARNING);
}

void DrawingBudgetScope::TellOnce(CutWarningMemo& memo, uint64_t version) {
  // Only the outermost drawing's warning is told, so a nested call is ignored.
  if (budget.open != 1) return;
  budget.memo = &memo;
  budget.version = version;
}

bool CutWarningMemo::ToTell(const std::string& text, uint64_t version) {
  if (version != version_) {
    told_.clear();
    version_ = version;
  }
  if (std::find(told_.begin(), told_.end(), text) != told_.end()) return false;
  // At most kToldKept (8) texts are remembered; the oldest is dropped first.
  if (told_.size() == kToldKept) told_.erase(told_.begin());
  told_.push_back(text);
  return true;
}

namespace {
// Whether `bytes` more would take the caches of the open drawing's room and what the drawing made
// past kMaxDrawingCacheBytes.
bool OverRoom(int64_t bytes) {
  return budget.room && budget.room->Held() + budget.made + bytes > kMaxDrawingCacheBytes;
}
}  // namespace

// Refused bytes are never charged: left and made change only on success.
bool DrawingBudgetScope::Take(int64_t bytes) {
  if (budget.open == 0) return true;
  const bool overBudget = bytes > budget.left;
  // Caches that no drawing shows again make way before the drawing is refused the room.
  const bool overRoom = !overBudget && OverRoom(bytes) && (budget.room->GiveBackOutdated(), OverRoom(bytes));
  if (overBudget || overRoom) {
    // A refusal records only one reason, and the budget reason wins.
    budget.cut |= overBudget ? kCutOverBudget : kCutOverRoom;
    ++budget.cuts;
    ++budget.refusals;
    if (overBudget) ++budget.overruns;
    return false;
  }
  budget.left -= bytes;
  budget.made += bytes;
  return true;
}

void DrawingBudgetScope::Charge(int64_t bytes) {
  if (budget.open == 0) return;
  budget.left -= bytes;
  budget.made += bytes;
}

void DrawingBudgetScope::ChargeWork(int64_t bytes) {
  // Work on records already held lowers only the budget, not made, because the room gains nothing.
  if (budget.open != 0) budget.left -= bytes;
}

void DrawingBudgetScope::UseRoom(DrawingRoom* room) {
  // The first room set wins; later calls from nested drawings of other movies do not change it.
  if (budget.open != 0 && !budget.room) budget.room = room;
}

int64_t DrawingBudgetScope::Made() {
  // Includes ChargeWork bytes, since those also lower left.
  return budget.open != 0 ? kMaxDrawingBytes - budget.left : 0;
}

int64_t DrawingBudgetScope::Unkept() {
  return budget.open != 0 ? budget.made : 0;
}

void DrawingBudgetScope::KeptSince(int64_t unkept, const DrawingRoom* room) {
  // Resets made to the value before the cache's drawing, because those bytes are now charged to
  // the room by the cache.
  if (budget.open != 0 && room && room == budget.room) budget.made = unkept;
}

void DrawingBudgetScope::NoteCut(DrawingCut why) {
  if (budget.open == 0) return;
  budget.cut |= why;
  ++budget.cuts;
}

uint64_t DrawingBudgetScope::Cuts() {
  return budget.open != 0 ? budget.cuts : 0;
}

uint64_t DrawingBudgetScope::Refusals() {
  return budget.open != 0 ? budget.refusals : 0;
}

uint64_t DrawingBudgetScope::Overruns() {
  return budget.open != 0 ? budget.overruns : 0;
}

bool DrawingBudgetScope::OwnBudget() {
  return budget.open != 0 && budget.own;
}

int64_t DrawingBudgetScope::Available(const DrawingRoom* room, int64_t releasing) {
  const bool open = budget.open != 0;
  // Example: with the room at 400 MB current, releasing 50, made 20, the room allows 512-350-20 =
  // 142 MB, and the result is the lesser of that and left.
  int64_t left = open ? budget.left : kMaxDrawingBytes;
  if (open && budget.room) room = budget.room;
  if (room)
    left =
        std::min(left, kMaxDrawingCacheBytes - (room->HeldCurrent() - releasing) - (open ? budget.made : 0));
  // A budget already overrun by Charge gives 0, not a negative.
  return std::max<int64_t>(left, 0);
}

// Only within an open budget: the outer left and overruns are saved and a full budget is granted,
// while made keeps growing so the room still bounds all of them.
OwnDrawingBudget::OwnDrawingBudget() : open_(budget.open != 0) {
  if (!open_) return;
  wasOwn_ = budget.own;
  left_ = budget.left;
  overruns_ = budget.overruns;
  budget.own = true;
  budget.left = kMaxDrawingBytes;
  budget.overruns = 0;
}

OwnDrawingBudget::~OwnDrawingBudget() {
  if (!open_) return;
  budget.own = wasOwn_;
  budget.left = left_;
  // Restores the outer remainder and adds the saved overruns back to those counted inside, so
  // Overruns covers both.
  budget.overruns += overruns_;
}

int64_t DrawingRoom::HeldCurrent() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // After a whole outdate, every charge is older than the generation, so none is current.
  return newestAt_ == Generation() ? newestBytes_ : 0;
}

void DrawingRoom::NoteOldest() {
  oldestAt_.store(!oldest_             ? kNoneKept
                  : oldest_->outdated_ ? kOutdatedFirst
                                       : oldest_->changes_,
                  std::memory_order_relaxed);
}

// Called with mutex_ held; appends at the newest end, which keeps generations non-decreasing from
// oldest to newest.
void DrawingRoom::Link(DrawingCacheCharge& charge) {
  charge.changes_ = Generation();
  charge.outdated_ = false;
  charge.older_ = newest_;
  charge.newer_ = nullptr;
  (newest_ ? newest_->newer_ : oldest_) = &charge;
  newest_ = &charge;
  charge.linked_ = true;
  NoteOldest();
  // The charges are linked as they are kept, so their generations never fall along the list.
  if (charge.changes_ != newestAt_) {
    newestAt_ = charge.changes_;
    newestBytes_ = 0;
  }
  newestBytes_ += charge.bytes_;
  held_.fetch_add(charge.bytes_, std::memory_order_relaxed);
  LinkSources(charge);
}

void DrawingRoom::Unlink(DrawingCacheCharge& charge) {
  (charge.older_ ? charge.older_->newer_ : oldest_) = charge.newer_;
  (charge.newer_ ? charge.newer_->older_ : newest_) = charge.older_;
  charge.older_ = charge.newer_ = nullptr;
  charge.linked_ = false;
  NoteOldest();
  // An outdated charge was already subtracted by MarkOutdated, so it is not subtracted twice.
  if (!charge.outdated_ && charge.changes_ == newestAt_) newestBytes_ -= charge.bytes_;
  held_.fetch_sub(charge.bytes_, std::memory_order_relaxed);
  UnlinkSources(charge);
}

void DrawingRoom::LinkSources(DrawingCacheCharge& charge) {
  // Sized once before pointers into it are taken, so the Shown links stay valid until
  // UnlinkSources clears them.
  charge.shown_.resize(charge.sources_.size());
  for (std::size_t i = 0; i < charge.sources_.size(); ++i) {
    Shown& link = charge.shown_[i];
    link.source = charge.sources_[i];
    link.charge = &charge;
    Shown*& first = shown_[link.source];
    link.previous = nullptr;
    link.next = first;
    if (first) first->previous = &link;
    // Prepends, so linking costs the same however many charges show the source.
    first = &link;
  }
}

void DrawingRoom::UnlinkSources(DrawingCacheCharge& charge) {
  for (Shown& link : charge.shown_) {
    if (link.previous) {
      link.previous->next = link.next;
    } else if (link.next) {
      shown_[link.source] = link.next;
    } else {
      // The last link for a source removes its map entry, so shown_ holds only sources that some
      // charge shows.
      shown_.erase(link.source);
    }
    if (link.next) link.next->previous = link.previous;
  }
  charge.shown_.clear();
}

// Runs under mutex_; the charge stays linked and counted in held_ until GiveBackOutdated unlinks
// it.
void DrawingRoom::MarkOutdated(DrawingCacheCharge& charge) {
  UnlinkSources(charge);
  if (charge.changes_ == newestAt_) newestBytes_ -= charge.bytes_;
  charge.outdated_ = true;
  // Flags the shared bool so stamps taken from this charge report Outdated without the room's
  // lock.
  if (charge.shownGone_) charge.shownGone_->store(true, std::memory_order_relaxed);
  if (oldest_ != &charge) {
    // To the front, where the give-back finds it first.
    (charge.older_->newer_) = charge.newer_;
    (charge.newer_ ? charge.newer_->older_ : newest_) = charge.older_;
    charge.older_ = nullptr;
    charge.newer_ = oldest_;
    oldest_->older_ = &charge;
    oldest_ = &charge;
  }
  NoteOldest();
}

void DrawingRoom::Outdate(DrawingSource source) {
  // Counted even when no cache shows the source.
  changes_.fetch_add(1, std::memory_order_relaxed);
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = shown_.find(source);
  if (found == shown_.end()) return;
  // Charges are copied out first because MarkOutdated unlinks them from this very list and may
  // erase the map entry.
  std::vector<DrawingCacheCharge*> showing;
  for (const Shown* link = found->second; link; link = link->next) showing.push_back(link->charge);
  for (DrawingCacheCharge* charge : showing) MarkOutdated(*charge);
}

int64_t DrawingRoom::GiveBackOutdated() {
  // Nothing is outdated while the oldest charge saw the room's generation so far.
  const uint64_t oldest = oldestAt_.load(std::memory_order_relaxed);
  // Lock-free early exit: no charge, or the oldest is current, means nothing ahead of it is
  // outdated either.
  if (oldest == kNoneKept || oldest == Generation()) return 0;
  const std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t now = Generation();
  int64_t given = 0;
  // Outdated charges sit at the front and generations never fall, so the loop stops at the first
  // current charge.
  while (oldest_ && (oldest_->outdated_ || oldest_->changes_ != now)) {
    DrawingCacheCharge& charge = *oldest_;
    Unlink(charge);
    given += charge.bytes_;
    // The callback is moved out first so that the charge holds no give-back once it has run.
    std::function<void()> giveBack = std::move(charge.giveBack_);
    charge.giveBack_ = nullptr;
    if (giveBack) giveBack();
  }
  return given;
}

void DrawingCacheCharge::Keep(std::shared_ptr<DrawingRoom> room, int64_t bytes,
                              std::function<void()> giveBack, std::vector<DrawingSource> sources) {
  // Any earlier charge is ended first, so one charge is linked to at most one room.
  Release();
  if (!room) return;
  // Negative sizes are clamped to 0.
  bytes_ = std::max<int64_t>(bytes, 0);
  sources_ = std::move(sources);
  shownGone_ = std::make_shared<std::atomic<bool>>(false);
  {
    const std::lock_guard<std::mutex> lock(room->mutex_);
    giveBack_ = std::move(giveBack);
    room->Link(*this);
  }
  room_ = std::move(room);
  // 0 when kept outside any drawing, so Release never credits such a cache back to a drawing.
  drawing_ = budget.open != 0 ? budget.drawing : 0;
}

void DrawingCacheCharge::Release() {
  if (!room_) return;
  bool charged = false;
  {
    const std::lock_guard<std::mutex> lock(room_->mutex_);
    // Read under the lock: if the room already gave this charge back, linked_ is false and nothing
    // is unlinked or credited.
    charged = linked_;
    if (charged) room_->Unlink(*this);
    giveBack_ = nullptr;
  }
  // A cache its own drawing frees (records handed up into another cache) was made by the drawing:
  // its bytes count there again. One the room gave back is freed, and counts nowhere.
  if (charged && budget.open != 0 && drawing_ == budget.drawing && room_.get() == budget.room)
    budget.made += bytes_;
  room_.reset();
  bytes_ = 0;
  drawing_ = 0;
  sources_.clear();
  shownGone_.reset();
}

void DrawingBudgetScope::NoteCutItem(const std::function<std::string()>& name) {
  if (budget.open == 0) return;
  // Past kNamedCutItems (3) names, the name function is not called and the item is only counted.
  if (budget.items.size() >= static_cast<std::size_t>(kNamedCutItems)) {
    ++budget.otherItems;
    return;
  }
  std::string named = name();
  if (named.empty())
    ++budget.otherItems;
  else
    budget.items.push_back(zentrix::ui::ValueExcerpt(named));
}
