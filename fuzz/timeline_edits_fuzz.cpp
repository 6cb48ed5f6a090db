// Edits of a scene's timeline, layers, frames and elements in any order, each followed by a read
// of the drawings (a layer or the timeline painted, a hit test, the drawings' bounds): every read
// must find the current drawings or none, never freed ones. Four bytes a step
// (authoring/testing/timeline_edits.h).
#include <cstdlib>

#include "authoring/testing/timeline_edits.h"
#include "fuzz/fuzz_support.h"
#include "platform/ui/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool boxes = (zentrix::fuzz::AnswerMessageBoxes(IDOK), true);
  (void)boxes;
  // A layer that hands out a drawing no element holds is a fault even when nothing freed it.
  if (zentrix::testing::RunTimelineEdits(data, size) != zentrix::testing::TimelineStepCount(size))
    std::abort();
  return 0;
}
