#pragma once
// Solid rectangles of the generated component files and preview movies.
#include <cstdint>

#include "authoring/movie.h"
#include "shapes/model/shape.h"

namespace zentrix::templates {

// 0xRRGGBB as a style colour (red in the lowest byte).
std::uint32_t StyleRgb(std::uint32_t rgb);

// A closed rectangle filled with a new solid fill style of the movie in the style colour, with
// no line; the caller adds it to the movie.
CGShape* SolidRectangle(CMovie& movie, double x, double y, double w, double h, std::uint32_t styleColour);

}  // namespace zentrix::templates
