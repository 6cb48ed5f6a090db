/*
 * Maps timeline kinds to the element kinds that refer to them and back. The two switches are
 * inverse on the four timeline kinds, and any other kind, such as a scene, maps to 0 or
 * kNoTimelineKind.
 */
#include "authoring/kinds.h"

int32_t TimelineKindToElementKind(int32_t timelineKind) {
  switch (timelineKind) {
    case kTimelineGraphic:
      return kUnitGraphic;
    case kTimelineButton:
      return kUnitButton;
    case kTimelineMovieClip:
      return kUnitMovieClip;
    case kTimeline256:
      return kUnitTimeline256;
    default:
      return 0;
  }
}

int32_t ElementKindToTimelineKind(int32_t elementKind) {
  switch (elementKind) {
    case kUnitGraphic:
      return kTimelineGraphic;
    case kUnitButton:
      return kTimelineButton;
    case kUnitMovieClip:
      return kTimelineMovieClip;
    case kUnitTimeline256:
      return kTimeline256;
    default:
      return kNoTimelineKind;
  }
}
