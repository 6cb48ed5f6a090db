/*
 * Turns a picture file into image definitions and a movie clip that plays them. LoadImageFrames
 * decodes the file with GDI+ and appends each readable GIF frame, re-encoded as PNG, with the
 * GIF's delays, or one image for any other format. CreateAnimatedSymbol then gives each image,
 * once it belongs to the movie, a rectangle shape on its own keyframe of the new clip, held for
 * the delay at the same index.
 */
#include "menu/builder/picture_clip.h"

#include <cstdint>

#include "authoring/movie.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/win32/path.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"
#include "swf/util/file_utils.h"

namespace zentrix::menu {
namespace {

// The registration point of a new symbol timeline.
constexpr double kSymbolOrigin = 2000.0;

// Walks the frames along the first dimension GDI+ lists. A frame that cannot be selected or
// encoded is skipped without renumbering, so with frame 2 skipped the names run "<title> 1",
// "<title> 3". Returns 0 when no PNG encoder or dimension is found.
int AddGifFrames(Gdiplus::Bitmap& picture, std::vector<std::unique_ptr<CGImage>>& pictures,
                 const CString& title) {
  Gdiplus::CLSID pngEncoder{};
  if (!GetEncoderClsid(Gdiplus::ImageFormatPNG, &pngEncoder)) return 0;
  Gdiplus::GUID dimension{};
  if (picture.GetFrameDimensionsCount() == 0 || picture.GetFrameDimensionsList(&dimension, 1) != Gdiplus::Ok)
    return 0;
  const UINT count = picture.GetFrameCount(&dimension);
  int added = 0;
  for (UINT i = 0; i < count; ++i) {
    if (picture.SelectActiveFrame(&dimension, i) != Gdiplus::Ok) continue;
    std::unique_ptr<CGImage> frame(CGImage::CreateFromImage(picture, &pngEncoder));
    if (!frame) continue;
    CString name;
    name.Format("%s %u", title.GetString(), i + 1);
    frame->SetNameAndPath(name, "");
    pictures.push_back(std::move(frame));
    ++added;
  }
  return added;
}

// The longest side a single straight edge may have: its length in twips must fit the edge record.
constexpr int kLongestPlainSide = 3276;

void AppendStraightEdge(CGShapeRecord& record, double x, double y, bool vertical) {
  auto* edge = new CGEdgeRecord;
  edge->straight = 1;
  edge->flagB = 1;
  edge->flagC = vertical ? 1 : 0;
  edge->anchorX = edge->controlX = x;
  edge->anchorY = edge->controlY = y;
  record.AppendEdge(edge);
}

// The picture's rectangle as a shape of the movie; every side of a picture wider or taller than
// kLongestPlainSide is split at its midpoint.
CGShape* BuildImageShape(const CGImage* image, CMovie& movie) {
  CGShape* shape = CGShape::CreateFromImage(image, &movie);
  if (!shape || !shape->records) return shape;
  if (image->GetWidth() <= kLongestPlainSide && image->GetHeight() <= kLongestPlainSide) return shape;
  CGShapeRecord& record = *shape->records;
  while (record.edges) {
    CGEdgeRecord* following = record.edges->next;
    delete record.edges;
    record.edges = following;
  }
  const double left = shape->minX, top = shape->minY, right = shape->maxX, bottom = shape->maxY;
  // The eight edge ends go round the rectangle from the top side, breaking each side where it
  // crosses x = 0 or y = 0. That crossing is its midpoint when the shape is centred on the origin.
  AppendStraightEdge(record, 0, top, false);
  AppendStraightEdge(record, right, top, false);
  AppendStraightEdge(record, right, 0, true);
  AppendStraightEdge(record, right, bottom, true);
  AppendStraightEdge(record, 0, bottom, false);
  AppendStraightEdge(record, left, bottom, false);
  AppendStraightEdge(record, left, 0, true);
  AppendStraightEdge(record, left, top, true);
  return shape;
}

std::vector<int> ReadFrameDelays(const Gdiplus::Bitmap& picture) {
  std::vector<int> delays;
  const UINT size = picture.GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
  // GetPropertyItemSize counts the PropertyItem header plus its value bytes. Anything smaller,
  // including 0 for a file without delays, yields no delays.
  if (size < sizeof(Gdiplus::PropertyItem)) return delays;
  std::vector<std::uint8_t> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (picture.GetPropertyItem(Gdiplus::PropertyTagFrameDelay, size, item) != Gdiplus::Ok || !item->value)
    return delays;
  const auto* values = static_cast<const std::uint32_t*>(item->value);
  // The count is bounded both by the item's stated length and by the bytes after the header. With
  // size = header + 40 and length 40, ten delays are read.
  const std::size_t available = (size - sizeof(Gdiplus::PropertyItem)) / sizeof(std::uint32_t);
  const std::size_t count = std::min<std::size_t>(item->length / sizeof(std::uint32_t), available);
  for (std::size_t i = 0; i < count; ++i) delays.push_back(static_cast<int>(values[i]));
  return delays;
}

}  // namespace

int LoadImageFrames(const CString& path, std::vector<std::unique_ptr<CGImage>>& pictures,
                    std::vector<int>& delays) {
  const std::size_t before = pictures.size();
  Gdiplus::Bitmap picture(win32::ToNativePath(path.view()));
  // A file GDI+ cannot open, or one that decodes to zero width, appends nothing and leaves delays
  // as they were.
  if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0) return 0;
  Gdiplus::GUID format{};
  picture.GetRawFormat(&format);
  if (format == Gdiplus::ImageFormatGIF) {
    AddGifFrames(picture, pictures, GetFileTitleFromPath(path));
    Gdiplus::GUID dimension = Gdiplus::FrameDimensionTime;
    // Delays are replaced only for a GIF with more than one frame along the time dimension. A
    // still GIF or any other format leaves the caller's delays unchanged.
    if (picture.GetFrameCount(&dimension) > 1) delays = ReadFrameDelays(picture);
  } else if (CGImage* image = CGImage::CreateFromImage(picture, nullptr)) {
    pictures.emplace_back(image);
  }
  return static_cast<int>(pictures.size() - before);
}

CCyObject* CreateAnimatedSymbol(const std::vector<CGImage*>& pictures, CMovie& movie,
                                const std::vector<int>& delays) {
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, CString());
  if (!clip || !clip->layers) return clip;
  CLayer& layer = *clip->layers;
  const double rate = movie.frameRate;
  int n = 1;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    CGShape* shape = BuildImageShape(pictures[i], movie);
    layer.InsertBlankKeyframe(n, 1);
    // A picture whose shape could not be built still gets its blank keyframe, so later pictures
    // keep their places.
    if (CFrame* frame = layer.GetFrame(n); frame && shape) {
      auto* element = new CSymbol;
      element->AddUnit(kUnitShape, shape->id);
      element->positionX = element->positionY = kSymbolOrigin;
      element->contentOriginX = element->contentOriginY = kSymbolOrigin;
      frame->AddElement(element);
    }
    int hold = 1;
    // A delay of 10 at 24 fps gives 2.4 + 0.5, truncated to 2. n then moves one frame on,
    // InsertFrames extends the keyframe through it, and the next keyframe lands at frame 3. A zero
    // or missing delay gives 1.
    if (i < delays.size()) hold = static_cast<int>(delays[i] * rate * 0.01 + 0.5);
    if (hold > 1) {
      n += hold - 1;
      layer.InsertFrames(n);
    }
    ++n;
  }
  clip->RefreshNestedSymbols();
  return clip;
}

}  // namespace zentrix::menu
