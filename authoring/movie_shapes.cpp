// What a movie's shapes ask of it: images of bitmap fills (a bitmap fill names its image by id,
// negative when tiled).
#include <cstdlib>

#include "authoring/editing_context.h"
#include "authoring/item_drawing.h"
#include "authoring/movie.h"
#include "shapes/draw/drawing_sources.h"

int32_t CMovie::AddImageCopy(const CGImage& image) {
  return AddImage(image.Clone());
}

bool CMovie::BitmapFillImageSize(int32_t bitmapFillId, int& width, int& height) const {
  // A drawing asks this for every tiled path of every placement: through the drawing's index.
  ItemDrawingScope drawing;
  const auto imageId = static_cast<int32_t>(std::llabs(static_cast<long long>(bitmapFillId)));
  DrawingSourcesScope::Note(DrawingSourceOf(kUnitImage, imageId));
  const CGImage* image = ItemDrawingScope::Index().Image(*this, imageId);
  if (!image || !image->bitmap) return false;
  width = image->GetWidth();
  height = image->GetHeight();
  return true;
}

bool CMovie::BitmapFillShowsSameBitmap(int32_t bitmapFillId, const CGImage& image) const {
  const CGImage* listed = FindImage(static_cast<int32_t>(std::llabs(static_cast<long long>(bitmapFillId))));
  return listed && listed->IsSameBitmap(image);
}

void CMovie::DescribeImage(const CGImage& image, int32_t& id, int& width, int& height) const {
  id = image.id;
  width = image.GetWidth();
  height = image.GetHeight();
}
