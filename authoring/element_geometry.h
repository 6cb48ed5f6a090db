#pragma once
// Drawings of placed elements and of whole timelines, built from the definitions they show.
#include <cstdint>

class CDDrawRecord;
class CMovie;
class CRegionNode;

// How deep timelines nested in timelines are drawn: a timeline placed deeper inside the drawing of
// one item is left out of it. A component file that nests deeper is refused when it is read.
constexpr int kMaxDrawingNesting = 32;

// The drawing of the timeline that an element kind (2, 3, 4, 8) and id name, in the movie or
// else the current one: its records (the caller owns them), bounds relative to its registration
// point, stroke width and region tree. False when the timeline is not found.
bool GetSymbolDrawRecords(int32_t elementKind, int32_t id, double originX, double originY,
                          CDDrawRecord** records, double bounds[4], int* strokeWidth, CRegionNode** groups,
                          const CMovie* movie);
