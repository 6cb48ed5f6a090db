#pragma once
// The thumbnail list's reordering worked out without a widget: which single-item moves (an item
// taken from its place and put `distance` places further, the items between shifting by one) turn
// the list into the wanted order, and which item is selected after a deletion.
#include <vector>

namespace zentrix::editor {

struct ListMove {
  int index = 0;
  int distance = 0;
  bool operator==(const ListMove&) const = default;
};

// Moves every listed item one place up (towards index 0) or down, one item at a time: ascending
// order when moving up, descending when moving down. An item whose new place is outside the list,
// or held by a listed item that could not move, stays where it is, so the set keeps its order.
// Indices outside the list and repeated ones are ignored.
std::vector<ListMove> StepMoves(int count, std::vector<int> indices, bool down);

// Gathers the listed items into one run in index order, the run taking the place of the item at
// `target` (the run ends at the list's end when it would run past it); the other items keep their
// order around it. Indices outside the list and repeated ones are ignored; none, or a target
// outside the list, gives no moves.
std::vector<ListMove> GatherMoves(int count, std::vector<int> indices, int target);

// After the listed items of a list of `count` were deleted: the index of the item that took the
// place of the last deleted one, the new last item when none did, -1 when the list is empty or
// nothing was deleted.
int SelectionAfterDelete(int count, const std::vector<int>& deleted);

// Applies moves to any sequence, as the list does to its items (the tests' model of the list).
template <typename Sequence>
void ApplyMoves(Sequence& items, const std::vector<ListMove>& moves) {
  for (const ListMove& move : moves) {
    auto value = items[move.index];
    items.erase(items.begin() + move.index);
    items.insert(items.begin() + move.index + move.distance, value);
  }
}

}  // namespace zentrix::editor
