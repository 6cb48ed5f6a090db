#pragma once
// Shapes and elements for pictures: the rectangle that shows an image through a clipped bitmap
// fill, and a new element showing a shape.
#include <cstddef>
#include <cstdint>

#include "authoring/movie_additions.h"
#include "shapes/model/fill_style.h"

class CGImage;
class CGShape;
class CMovie;
class CSymbol;

// The longest side, in pixels, that one straight edge of an image rectangle spans (a movie's
// straight edge reaches 65535 twips at most); a picture wider or taller than this gets every side
// split into as many equal pieces as its longer side needs: two up to twice this, and so on.
constexpr int kLongestImageSide = 3276;

// A new shape of the movie (added with its id) showing the image: a clipped bitmap fill of the
// image's id, no line, bounds (-w/2, -h/2) to (w/2, h/2) in whole pixels (halves rounded down),
// one closed path clockwise from the top-left corner, its edges flattened. Null for no image.
CGShape* BuildImageShape(const CGImage* image, CMovie& movie);

// BuildImageShape of one picture after another while nothing else changes the movie's shapes and
// fill styles (the frames of an animated picture): the ends of the two lists and the free style
// ids are found once, so that a run of many walks the movie's lists once. The same ids, lists and
// shapes as the calls one by one.
class ImageShapes {
 public:
  // count: how many shapes the run may build at most.
  ImageShapes(CMovie& movie, std::size_t count);
  // As BuildImageShape(image, movie).
  CGShape* Build(const CGImage* image);

 private:
  CMovie& movie_;
  MovieAdditions additions_;
  CFillStyleArray::Copies fills_;
};

// A new element (not on any frame) showing the shape with that id at (x, y) with its content
// origin (ox, oy); its bounds are the shape's when the movie being edited holds the shape, else
// zero.
CSymbol* CreateShapeElement(int32_t shapeId, double x, double y, double ox, double oy);
