#pragma once
// The preview page's arithmetic, without widgets: where the player control goes for a movie of a
// given size in a page of a given client size, which scroll bars show, and how far a scroll moves.
namespace zentrix::editor {

// Pixels per scroll unit, and the margin added to the scroll extent.
inline constexpr int kPreviewScrollUnit = 10;
inline constexpr int kPreviewExtentMargin = 6;

struct MovieArea {
  int width = 0;  // the control's size: the movie's size, at least the client size
  int height = 0;
  int extentWidth = 0;  // the scroll extent: the area plus the margin
  int extentHeight = 0;
  // A movie as wide as the client area already shows the horizontal bar; the vertical bar shows
  // only for a movie higher than the client area.
  bool horizontalBar = false;
  bool verticalBar = false;
  bool operator==(const MovieArea&) const = default;
};

MovieArea LayoutMovieArea(int movieWidth, int movieHeight, int clientWidth, int clientHeight);

// Scrolls by `units` (positive towards the start): the new offset (0 or negative) for the current
// offset, the scroll extent and the client size along that direction. The offset never leaves
// [-(extent - client), 0].
int ScrollOffset(int offset, int units, int extent, int client);
// The scroll position that an offset stands for.
inline int ScrollPosition(int offset) {
  return -offset / kPreviewScrollUnit;
}

// The BGColor text of a colour text: without its first two characters ("0x"); empty when shorter.
const char* BGColorDigits(const char* colourText);

}  // namespace zentrix::editor
