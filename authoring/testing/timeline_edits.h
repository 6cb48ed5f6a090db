#pragma once
// A scene and two graphics edited by a program of bytes: each step one edit of a timeline, a
// layer, a frame or an element, followed by one read of the drawings (a layer painted, the timeline painted,
// a hit test or the drawings' bounds). The random-sequence tests and the fuzz target timeline_edits run the
// same programs; whatever the bytes, every read must find the current drawings or none.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zentrix::testing {

// The edits a step can make (its first byte, modulo kEditCount).
enum TimelineEdit : uint8_t {
  kEditInsertFrames,
  kEditInsertKeyframe,
  kEditInsertBlankKeyframe,
  kEditRemoveFrame,
  kEditClearKeyframe,
  kEditMakeKeyframe,
  kEditAddElement,
  kEditDeleteElement,
  kEditMoveElement,  // taken from one frame, added to another
  kEditMoveElements,
  kEditMarkKeyframesChanged,
  kEditInvalidateGeometry,
  kEditGetDDraw,
  kEditRebuildLayers,
  kEditClearElementCaches,  // of the timeline, a layer or a frame
  kEditLayerBuildDrawing,
  kEditAppendOrDeleteLayer,
  kEditLayerKind,  // normal, mask or masked by the layer above
  kEditTween,
  kEditInsertFramesAt,
  kEditTruncateFrames,
  kEditClearFrames,
  kEditRebuildRegionTree,
  kEditRefreshNestedSymbols,
  kEditCollectOutlines,
  kEditSelect,      // all on the frame, a pick, a rectangle, or refreshed
  kEditBuildDDraw,  // a drawing of an element built for the caller, who deletes it
  // Timelines placed in timelines: the program edits the scene or one of two graphics.
  kEditSwitchTimeline,           // the scene or a graphic becomes the one edited
  kEditPlaceTimeline,            // an element placing a graphic (maybe the edited one: a cycle)
  kEditRefreshAllNestedSymbols,  // of the movie
  kEditDrawSymbol,               // a graphic's records for the caller (GetSymbolDrawRecords)
  kEditCount
};

// The reads after a step (its fourth byte, modulo kReadCount).
enum TimelineRead : uint8_t {
  kReadLayerDraw,
  kReadDrawElements,
  kReadHitTest,
  kReadDrawingBounds,
  kReadCount
};

// One step: the edit, two argument bytes and the read (whose other bits pick where it reads).
struct TimelineStep {
  uint8_t edit = 0;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t read = 0;
};

// Runs the program on a new scene and two graphics, each of whose only layer holds one 20 x 20
// rectangle at (0, 0) on frame 1; the scene's movie is the movie being edited while it runs. The
// edits go to the scene until a step switches to a graphic; elements that place the graphics, in
// either unit order, make timelines that place each other, with and without cycles. Steps are
// read four bytes at a time (a short last step is filled with zeros). After every step each
// drawing that a layer of any of the three timelines hands out must be the drawing of an element
// on one of its frames. Answers the number of steps run until one is not (all of them when every
// step keeps to that).
std::size_t RunTimelineEdits(const uint8_t* data, std::size_t size);
// The number of steps of a program of `size` bytes.
constexpr std::size_t TimelineStepCount(std::size_t size) {
  return (size + 3) / 4;
}

// The bytes of a program.
std::vector<uint8_t> TimelineProgram(const std::vector<TimelineStep>& steps);
// count random steps from the seed.
std::vector<uint8_t> RandomTimelineProgram(uint32_t seed, std::size_t count);

}  // namespace zentrix::testing
