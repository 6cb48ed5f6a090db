#pragma once
// Painting a timeline's drawn elements into a device context (the stand-in for the screen of an
// interactive editor): fills at their opacity, lines, masks.
#include <cstdint>

#include "platform/gdi/dc.h"

// Fills the context's closed path (used up) with the colour's red, green and blue at its opacity
// (0..100 in the top byte), under the context's fill mode and clip. False when the context holds
// no closed path.
bool FillRegionPath(CDC* dc, uint32_t colour);
