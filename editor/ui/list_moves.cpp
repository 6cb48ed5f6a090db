#include "editor/ui/list_moves.h"

#include <algorithm>
#include <numeric>

namespace zentrix::editor {

namespace {

// The indices inside the list, ascending, each once.
std::vector<int> ValidIndices(int count, std::vector<int> indices) {
  std::erase_if(indices, [count](int index) { return index < 0 || index >= count; });
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

}  // namespace

std::vector<ListMove> StepMoves(int count, std::vector<int> indices, bool down) {
  indices = ValidIndices(count, std::move(indices));
  if (down) std::reverse(indices.begin(), indices.end());
  const int step = down ? 1 : -1;
  std::vector<ListMove> moves;
  // The place the last listed item left held, or -1: it stayed, so the next one cannot take it.
  int blocked = down ? count : -1;
  for (int index : indices) {
    const int target = index + step;
    if (target == blocked || target < 0 || target >= count) {
      blocked = index;
      continue;
    }
    moves.push_back({index, step});
    blocked = down ? count : -1;
  }
  return moves;
}

std::vector<ListMove> GatherMoves(int count, std::vector<int> indices, int target) {
  indices = ValidIndices(count, std::move(indices));
  if (indices.empty() || target < 0 || target >= count) return {};
  // The wanted order: the others in order, the run inserted where it starts.
  std::vector<int> others;
  for (int i = 0, next = 0; i < count; ++i) {
    if (next < static_cast<int>(indices.size()) && indices[next] == i)
      ++next;
    else
      others.push_back(i);
  }
  const int start = std::min(target, count - static_cast<int>(indices.size()));
  std::vector<int> wanted(others.begin(), others.begin() + start);
  wanted.insert(wanted.end(), indices.begin(), indices.end());
  wanted.insert(wanted.end(), others.begin() + start, others.end());
  // Each place from the front gets its item, taken from further on: the places before it are
  // done and stay.
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::vector<ListMove> moves;
  for (int place = 0; place < count; ++place) {
    const int at =
        static_cast<int>(std::find(order.begin() + place, order.end(), wanted[place]) - order.begin());
    if (at == place) continue;
    const ListMove move{at, place - at};
    moves.push_back(move);
    ApplyMoves(order, {move});
  }
  return moves;
}

int SelectionAfterDelete(int count, const std::vector<int>& deleted) {
  const std::vector<int> gone = ValidIndices(count, deleted);
  const int remaining = count - static_cast<int>(gone.size());
  if (gone.empty() || remaining == 0) return -1;
  // The last deleted item's place, less the deleted items before it.
  const int place = gone.back() - (static_cast<int>(gone.size()) - 1);
  return std::min(place, remaining - 1);
}

}  // namespace zentrix::editor
