#include "shapes/draw/drawing_sources.h"

#include <algorithm>

namespace {
struct Noted {
  int open = 0;
  std::vector<DrawingSource> sources;  // of every open scope, the innermost's last
};
thread_local Noted noted;
}  // namespace

DrawingSourcesScope::DrawingSourcesScope() : start_(noted.sources.size()) {
  ++noted.open;
}

DrawingSourcesScope::~DrawingSourcesScope() {
  if (--noted.open == 0) noted.sources.clear();
}

void DrawingSourcesScope::Note(DrawingSource source) {
  // A drawing that shows one definition many times (units, placements) notes it once in a row.
  if (noted.open != 0 && (noted.sources.empty() || noted.sources.back() != source))
    noted.sources.push_back(source);
}

void DrawingSourcesScope::Note(const std::vector<DrawingSource>& sources) {
  if (noted.open != 0) noted.sources.insert(noted.sources.end(), sources.begin(), sources.end());
}

std::vector<DrawingSource> DrawingSourcesScope::Take() {
  std::vector<DrawingSource>& all = noted.sources;
  const auto first = all.begin() + static_cast<std::ptrdiff_t>(std::min(start_, all.size()));
  std::sort(first, all.end());
  // Each once from here on, so that the scopes around it sort what it noted once, not again in full.
  all.erase(std::unique(first, all.end()), all.end());
  return std::vector<DrawingSource>(first, all.end());
}
