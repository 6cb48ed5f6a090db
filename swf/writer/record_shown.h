#pragma once
// What a layer's record shows on a frame of its timeline: its elements' matrices and colour
// transforms after the record's folded moves, their names and clip actions, a shape tween's step,
// where its videos started. Shared by the frame writer and the sprites of mask layers.
#include <cstddef>
#include <cstdint>

#include "swf/model/movie.h"

class TagPlaceObject2;

// An element's matrix and colour transform (null: none).
struct ShownState {
  const SWFMovieData::Matrix* matrix = nullptr;
  const SWFMovieData::ColorTransform* colorTransform = nullptr;
};

// What element e of a record showed after the folded move `end` (the record's last element moves;
// none: no move yet): that move's state for the record's last element, else the element's own.
ShownState ShownAtEnd(const SWFMovieData::FoldedMove* end, const SWFMovieData::Frame* record,
                      const SWFMovieData::Element* element, size_t e);

// The element's instance name and clip actions, when it has them, into its placement.
void SetNameAndClipActions(TagPlaceObject2& tag, const SWFMovieData::Element& element);

// Where the video of record k started: the start of the key frame that placed it (the record
// itself, or the last key frame before a run of change records).
uint32_t VideoStart(const SWFMovieData::Layer& layer, size_t k);

// The video a symbol is, or null.
SWFMovieData::CVideo* AsVideo(SWFMovieData::CSymbol* symbol);

// The ratio of frame f (from 0) of a shape tween's record on its way to the next record, past the
// record's first frame; false when the record shows no step there.
bool ShapeTweenRatio(const SWFMovieData::Frame& record, const SWFMovieData::Frame* next, uint32_t f,
                     uint16_t& ratio);
