#pragma once
// The drawings that the elements of a frame built, as a layer, the frame itself or the timeline's
// region tree keeps them. Each element owns its drawing and frees it when it is deleted, when it
// builds it anew and when it drops its cache; this list only watches the drawings, so it tells a
// freed one from a live one. It is current while every drawing it holds is alive, and only then
// hands them out; whatever was made from their records (region groups) is read only while the
// list it was made with is current. A drawing outdated by its movie (DrawingStamp: a definition it
// may show was deleted) counts as freed. A stale list reads as empty until it is built again.
#include <memory>
#include <vector>

class CDDraw;

class CDrawnElements {
 public:
  CDrawnElements() = default;
  explicit CDrawnElements(const std::vector<std::shared_ptr<CDDraw>>& drawings);

  // The other list's drawings appended after these.
  void Append(const CDrawnElements& other);
  void Clear() { drawings_.clear(); }
  // Every drawing is alive and not outdated (true for an empty list).
  bool IsCurrent() const;
  // The drawings in order, for one read that frees nothing; none when the list is stale.
  std::vector<CDDraw*> Get() const;
  // The same, held alive for as long as the caller keeps them.
  std::vector<std::shared_ptr<CDDraw>> Lock() const;
  // The watch on one of the drawings; an empty one when it is not among them or the list is stale.
  std::weak_ptr<CDDraw> Find(const CDDraw* drawing) const;

 private:
  std::vector<std::weak_ptr<CDDraw>> drawings_;
};
