#pragma once
// Drawing helpers over the editing context's current movie. The editor never sets a current
// movie, so on its roads these find none: the adders delete what they are given and answer -1,
// the look-ups answer 0 or false. Nothing in the editor calls them.
#include <cstdint>

#include "platform/mfc/cstring.h"

class CDText;
class CFPoint;
class CGImage;
class CGShape;
class CGSound;

// Sixteen points of the ellipse round (cx, cy), from its left end clockwise on screen (y down):
// even points on the curve (the axis ends and the 45 degree points), odd points the quadratic
// control points between them. Radii that differ by at most 1 give the circle of the x radius.
void EllipsePoints(double cx, double cy, double rx, double ry, CFPoint points[16]);

// Each takes the definition: the id it gets in the current movie, or -1 (definition deleted).
int32_t AddShapeToCurrentMovie(CGShape* shape);
int32_t AddTextToCurrentMovie(CDText* text);
int32_t AddImageToCurrentMovie(CGImage* image);
int32_t AddSoundToCurrentMovie(CGSound* sound);

// Loads the picture file folder/fileName into a new image of the current movie: its id; -1 when
// there is no current movie, and -1 after the message "Failed to create image!" when the file
// gives no image (only regular picture files are read; the image keeps the file's bytes).
int32_t CreateImageFromFile(const CString& folder, const CString& fileName);

// The id of a solid fill, or of a line of width 1, of that colour at opacity 100 in the current
// movie (found or added); 0 without a current movie.
int32_t FindOrAddSolidFill(uint32_t colour);
int32_t FindOrAddSolidLine(uint32_t colour);

// Whether the fill of the current movie is a bitmap fill; then the size of its image (0 x 0 when
// the image is missing) and whether it tiles.
bool ShapeHasBitmapFill(int32_t fillId, int* width, int* height, bool* tiles);
