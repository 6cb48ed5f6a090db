/*
 * Helpers that act on the current movie. The Add functions take ownership of a definition and hand
 * it to the matching CMovie adder. When there is no movie or the pointer is null, they free it and
 * answer -1. The other functions build ellipse outline points, load a picture file as an image,
 * find or add solid styles and describe bitmap fills.
 */
#include "menu/drawing/current_movie_ops.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "authoring/editing_context.h"
#include "authoring/movie.h"
#include "menu/drawing/picture_frames.h"
#include "platform/ui/message_box.h"
#include "shapes/model/fpoint.h"
#include "shapes/model/shape.h"
#include "swf/util/file_utils.h"

namespace {

constexpr char kImageFailedText[] = "Failed to create image!";

template <typename Definition, typename Add>
int32_t AddToCurrentMovie(Definition* definition, Add add) {
  // Ownership is taken at once, so every early return frees the definition; it is released to the
  // movie only when both are present.
  std::unique_ptr<Definition> owned(definition);
  CMovie* movie = GetCurrentMovie();
  if (!movie || !owned) return -1;
  return (movie->*add)(owned.release());
}

}  // namespace

void EllipsePoints(double cx, double cy, double rx, double ry, CFPoint points[16]) {
  const double a = rx;
  // Radii within 1 of each other make a circle of radius rx; for example, rx 10 and ry 10.8 give b
  // 10.
  const double b = std::fabs(rx - ry) <= 1.0 ? rx : ry;
  // The 45 degree points lie at sin(pi/4) of the radii; the controls where the tangents there
  // meet the sides of the bounding box, tan(pi/8) of the radii from the axis ends.
  const double t = std::tan(std::numbers::pi / 8);
  const double s = std::sin(std::numbers::pi / 4);
  // Even entries lie on the ellipse and odd entries are the controls between them, running from
  // the left axis end through negative y.
  const double offsets[16][2] = {
      {-a, 0},         {-a, -b * t}, {-a * s, -b * s}, {-a * t, -b}, {0, -b},        {a * t, -b},
      {a * s, -b * s}, {a, -b * t},  {a, 0},           {a, b * t},   {a * s, b * s}, {a * t, b},
      {0, b},          {-a * t, b},  {-a * s, b * s},  {-a, b * t},
  };
  for (int i = 0; i < 16; ++i) points[i] = CFPoint(cx + offsets[i][0], cy + offsets[i][1]);
}

int32_t AddShapeToCurrentMovie(CGShape* shape) {
  return AddToCurrentMovie(shape, &CMovie::AddShape);
}

int32_t AddTextToCurrentMovie(CDText* text) {
  return AddToCurrentMovie(text, &CMovie::AddText);
}

int32_t AddImageToCurrentMovie(CGImage* image) {
  return AddToCurrentMovie(image, &CMovie::AddImage);
}

int32_t AddSoundToCurrentMovie(CGSound* sound) {
  return AddToCurrentMovie(sound, &CMovie::AddSound);
}

int32_t CreateImageFromFile(const CString& folder, const CString& fileName) {
  const CString path = CombinePath(fileName, folder);
  std::unique_ptr<CGImage> image;
  if (IsReadablePictureFile(path.str())) image.reset(CGImage::CreateFromFile(path));
  // A file that fails the readability check, or decodes to width 0, shows the message and answers
  // -1; the unique_ptr frees any image.
  if (!image || image->GetWidth() == 0) {
    AfxMessageBox(kImageFailedText, MB_OK);
    return -1;
  }
  return AddImageToCurrentMovie(image.release());
}

int32_t FindOrAddSolidFill(uint32_t colour) {
  CMovie* movie = GetCurrentMovie();
  // Without a current movie this answers 0, not the -1 of the Add functions.
  return movie ? movie->fillStyles.FindOrAdd(kFillSolid, colour, 100, 0, nullptr, 0) : 0;
}

int32_t FindOrAddSolidLine(uint32_t colour) {
  CMovie* movie = GetCurrentMovie();
  return movie ? movie->lineStyles.FindOrAdd(1.0f, colour, 100) : 0;
}

bool ShapeHasBitmapFill(int32_t fillId, int* width, int* height, bool* tiles) {
  CMovie* movie = GetCurrentMovie();
  const CFillStyle* fill = movie ? movie->fillStyles.Find(fillId) : nullptr;
  if (!fill || fill->type != kFillBitmap) return false;
  // A negative bitmap id marks a tiled fill whose magnitude is the image id; it is negated in 64
  // bits. For example, -7 gives image 7, tiled.
  const int64_t imageId = fill->bitmapId < 0 ? -static_cast<int64_t>(fill->bitmapId) : fill->bitmapId;
  const CGImage* image = imageId <= INT32_MAX ? movie->FindImage(static_cast<int32_t>(imageId)) : nullptr;
  if (width) *width = image ? image->GetWidth() : 0;
  if (height) *height = image ? image->GetHeight() : 0;
  if (tiles) *tiles = fill->bitmapId < 0;
  return true;
}
