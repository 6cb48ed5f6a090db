/*
 * Keeps weak watches over element drawings and hands them out only while every one is alive and
 * not outdated, with Current as the one test each reader applies. Get and Lock walk the watches in
 * order and give up at the first failing one. Find checks the whole list before it matches any
 * address.
 */
#include "authoring/drawn_elements.h"

CDrawnElements::CDrawnElements(const std::vector<std::shared_ptr<CDDraw>>& drawings)
    : drawings_(drawings.begin(), drawings.end()) {}

void CDrawnElements::Append(const CDrawnElements& other) {
  drawings_.insert(drawings_.end(), other.drawings_.begin(), other.drawings_.end());
}

namespace {
// The drawing, when it is alive and shows what its movie holds now; else null.
std::shared_ptr<CDDraw> Current(const std::weak_ptr<CDDraw>& watch) {
  std::shared_ptr<CDDraw> drawing = watch.lock();
  if (drawing && drawing->drawnAt.Outdated()) drawing.reset();
  return drawing;
}
}  // namespace

bool CDrawnElements::IsCurrent() const {
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    if (!Current(d)) return false;
  }
  return true;
}

std::vector<CDDraw*> CDrawnElements::Get() const {
  std::vector<CDDraw*> live;
  live.reserve(drawings_.size());
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    live.push_back(Current(d).get());
    // A single dead or outdated drawing empties the whole answer, so a caller never gets a partial
    // list with gaps.
    if (!live.back()) return {};
  }
  return live;
}

std::vector<std::shared_ptr<CDDraw>> CDrawnElements::Lock() const {
  std::vector<std::shared_ptr<CDDraw>> live;
  live.reserve(drawings_.size());
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    live.push_back(Current(d));
    if (!live.back()) return {};
  }
  return live;
}

std::weak_ptr<CDDraw> CDrawnElements::Find(const CDDraw* drawing) const {
  // A stale list finds nothing, even for a drawing that is still alive.
  if (!IsCurrent()) return {};
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    if (d.lock().get() == drawing) return d;
  }
  return {};
}
