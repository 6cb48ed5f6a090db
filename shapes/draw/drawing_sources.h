#pragma once
// What a drawing cache shows of its movie: the definitions its drawing looked up, collected while
// it is drawn, so that deleting a definition outdates the caches that showed it and no other
// (DrawingRoom::Outdate). A drawing nested in the drawing of a cache shows what it shows to that
// cache too, and so does a cache served inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

// A definition as its movie names it: a kind and an id in one key.
using DrawingSource = uint64_t;
constexpr DrawingSource DrawingSourceOf(int32_t kind, int32_t id) {
  return (uint64_t{static_cast<uint32_t>(kind)} << 32) | static_cast<uint32_t>(id);
}

// Collects the sources noted on the calling thread while it is open, those of the scopes opened
// inside it included.
class DrawingSourcesScope {
 public:
  DrawingSourcesScope();
  ~DrawingSourcesScope();
  DrawingSourcesScope(const DrawingSourcesScope&) = delete;
  DrawingSourcesScope& operator=(const DrawingSourcesScope&) = delete;

  // Notes what the open drawing shows; nothing without an open scope.
  static void Note(DrawingSource source);
  static void Note(const std::vector<DrawingSource>& sources);
  // The sources noted since this scope opened, each once, in ascending order. They stay noted
  // for the scopes around it.
  std::vector<DrawingSource> Take();

 private:
  std::size_t start_;
};
