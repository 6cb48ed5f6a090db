#include "authoring/drawn_elements.h"

CDrawnElements::CDrawnElements(const std::vector<std::shared_ptr<CDDraw>>& drawings)
    : drawings_(drawings.begin(), drawings.end()) {}

void CDrawnElements::Append(const CDrawnElements& other) {
  drawings_.insert(drawings_.end(), other.drawings_.begin(), other.drawings_.end());
}

bool CDrawnElements::IsCurrent() const {
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    if (d.expired()) return false;
  }
  return true;
}

std::vector<CDDraw*> CDrawnElements::Get() const {
  std::vector<CDDraw*> live;
  live.reserve(drawings_.size());
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    if (d.expired()) return {};
    live.push_back(d.lock().get());
  }
  return live;
}

std::vector<std::shared_ptr<CDDraw>> CDrawnElements::Lock() const {
  std::vector<std::shared_ptr<CDDraw>> live;
  live.reserve(drawings_.size());
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    live.push_back(d.lock());
    if (!live.back()) return {};
  }
  return live;
}

std::weak_ptr<CDDraw> CDrawnElements::Find(const CDDraw* drawing) const {
  if (!IsCurrent()) return {};
  for (const std::weak_ptr<CDDraw>& d : drawings_) {
    if (d.lock().get() == drawing) return d;
  }
  return {};
}
