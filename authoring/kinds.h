#pragma once
// Kinds of timelines and of references to definitions, and the mapping between them.
#include <cstdint>

// Timeline kinds.
constexpr int32_t kTimelineScene = 0;
constexpr int32_t kTimelineGraphic = 1;
constexpr int32_t kTimelineButton = 16;
constexpr int32_t kTimelineMovieClip = 17;
constexpr int32_t kTimeline256 = 256;
// The kinds in the order look-ups try them.
constexpr int32_t kTimelineKinds[] = {kTimelineScene, kTimelineGraphic, kTimelineButton, kTimelineMovieClip,
                                      kTimeline256};

// Element kinds: what a reference of an element or a library item names.
constexpr int32_t kUnitShape = 1;
constexpr int32_t kUnitGraphic = 2;
constexpr int32_t kUnitButton = 3;
constexpr int32_t kUnitMovieClip = 4;
constexpr int32_t kUnitSound = 5;
constexpr int32_t kUnitImage = 6;
constexpr int32_t kUnitText = 7;
constexpr int32_t kUnitTimeline256 = 8;

// 1 -> 2, 16 -> 3, 17 -> 4, 256 -> 8; any other kind -> 0.
int32_t TimelineKindToElementKind(int32_t timelineKind);
// 2 -> 1, 3 -> 16, 4 -> 17, 8 -> 256; any other kind -> 0xFFFF (no timeline).
int32_t ElementKindToTimelineKind(int32_t elementKind);
constexpr int32_t kNoTimelineKind = 0xFFFF;
// Element kinds 2, 3, 4 and 8.
inline bool IsTimelineElementKind(int32_t elementKind) {
  return elementKind == kUnitGraphic || elementKind == kUnitButton || elementKind == kUnitMovieClip ||
         elementKind == kUnitTimeline256;
}
