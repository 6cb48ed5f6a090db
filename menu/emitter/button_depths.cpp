/*
 * Works out how many depths each gathered element needs and, once the layer's base depth is known,
 * gives each record its final depth as the base, plus the runs below its element in that frame,
 * plus its place.
 */
#include "menu/emitter/button_depths.h"

#include <algorithm>
#include <numeric>

namespace emitter {

namespace {

// A depth as it is: one past the 16-bit depths of a SWF button is the writer's to refuse.
uint32_t Depth(int64_t depth) {
  return static_cast<uint32_t>(std::clamp<int64_t>(depth, 1, UINT32_MAX));
}

}  // namespace

int64_t ButtonLayerRecords::FrameDepths(const std::vector<Run>& runs) {
  return std::accumulate(runs.begin(), runs.end(), int64_t{0},
                         [](int64_t sum, const Run& run) { return sum + run.length; });
}

void ButtonLayerRecords::Add(const SWFMovieData::ButtonRecord& record, int64_t place) {
  Run& run = frames_.back().back();
  run.records.emplace_back(record, place);
  // A run is as long as its highest place plus one, so places 0 and 3 give a run of length 4 with
  // places 1 and 2 unused.
  run.length = std::max(run.length, place + 1);
}

int64_t ButtonLayerRecords::Depths() const {
  int64_t depths = 0;
  for (const std::vector<Run>& runs : frames_) depths = std::max(depths, FrameDepths(runs));
  return depths;
}

void ButtonLayerRecords::AppendTo(int64_t base, SWFMovieData::CBtn& button) const {
  for (const std::vector<Run>& runs : frames_) {
    int64_t bottom = base + FrameDepths(runs);
    for (const Run& run : runs) {
      // For example, with base 1 and runs of lengths 2 then 1, bottom starts at 4; the first run's
      // places get depths 2 and 3, and the second run's place gets depth 1.
      bottom -= run.length;
      for (auto [record, place] : run.records) {
        record.depth = Depth(bottom + place);
        button.records.push_back(record);
      }
    }
  }
}

}  // namespace emitter
