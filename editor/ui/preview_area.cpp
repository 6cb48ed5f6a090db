/*
 * Pure layout and scroll arithmetic for the preview page. CPreview calls LayoutMovieArea on each
 * resize or new movie, and ScrollOffset on each scroll.
 */
#include "editor/ui/preview_area.h"

#include <algorithm>
#include <cstring>

namespace zentrix::editor {

MovieArea LayoutMovieArea(int movieWidth, int movieHeight, int clientWidth, int clientHeight) {
  MovieArea area;
  area.width = std::max(movieWidth, clientWidth);
  area.height = std::max(movieHeight, clientHeight);
  area.extentWidth = area.width + kPreviewExtentMargin;
  area.extentHeight = area.height + kPreviewExtentMargin;
  area.horizontalBar = movieWidth >= clientWidth;
  area.verticalBar = movieHeight > clientHeight;
  return area;
}

int ScrollOffset(int offset, int units, int extent, int client) {
  if (units == 0) return offset;
  // The room is never negative, so a client larger than the extent keeps the offset at 0.
  const int room = std::max(extent - client, 0);
  // Large unit counts (the top and bottom commands) are clamped before they can overflow.
  const long long wanted = static_cast<long long>(units) * kPreviewScrollUnit;
  long long step = wanted;
  // Clamps the step to the room. With room 50, offset -40 and units -2, the step of -20 is cut to
  // -10, ending at -50.
  if (offset + step < -room) step = -room - offset;
  if (offset + step > 0) step = -offset;
  return static_cast<int>(offset + step);
}

const char* BGColorDigits(const char* colourText) {
  // A null pointer also gives the empty string.
  if (colourText == nullptr || std::strlen(colourText) < 2) return "";
  return colourText + 2;
}

}  // namespace zentrix::editor
