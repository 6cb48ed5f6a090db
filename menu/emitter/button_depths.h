#pragma once
// The depths of a button's records. A button layer's records are gathered frame by frame and
// element by element, each with its place in the run of depths that its element takes; depths are
// given once every layer is gathered, so that no two records of a state share one.
#include <cstdint>
#include <utility>
#include <vector>

#include "swf/model/movie.h"

namespace emitter {

class ButtonLayerRecords {
 public:
  void StartFrame() { frames_.emplace_back(); }
  // The next element of the current frame, below those started before it.
  void StartElement() { frames_.back().emplace_back(); }
  // A record of the current element at place (0 at the bottom of the element's run). An element's
  // shown record and the records of its hit area are in different states: both count from 0.
  void Add(const SWFMovieData::ButtonRecord& record, int64_t place);
  // The depths the layer takes: those of its fullest frame (frames are in different states).
  int64_t Depths() const;
  // Appends every record, in the order added, with its depth counted from base, the layer's
  // bottom depth: a frame's last element takes the lowest depths, each element above it the
  // next run.
  void AppendTo(int64_t base, SWFMovieData::CBtn& button) const;

 private:
  struct Run {
    std::vector<std::pair<SWFMovieData::ButtonRecord, int64_t>> records;  // with their place
    int64_t length = 0;
  };
  // The depths a frame's runs take together.
  static int64_t FrameDepths(const std::vector<Run>& runs);

  std::vector<std::vector<Run>> frames_;
};

}  // namespace emitter
