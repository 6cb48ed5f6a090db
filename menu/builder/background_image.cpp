// The template movie's background picture: a movie clip of the picture's frames on the scene's
// last layer, scaled and placed by the stage size, the stretch flags and the alignments.
#include <cmath>

#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"
#include "menu/drawing/animated_symbol.h"
#include "menu/drawing/image_import_context.h"
#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "platform/win32/sync.h"
#include "shapes/model/fill_style.h"
#include "shapes/model/shape.h"
#include "swf/util/file_utils.h"

namespace {

constexpr int kImageImportRangeMax = 10000;

CLayer* LastLayerOfFirstScene(const CMovie* movie) {
  if (!movie || !movie->scenes) return nullptr;
  return movie->scenes->LastLayer();
}

}  // namespace

int CMenuBuilder::ImportImageFrames(const CString& path, PictureList& pictures, FrameDelayTable& delays) {
  // A still picture is laid out by its header and decoded by the build worker, once for every
  // build: the UI thread neither decodes it nor holds its pixels (seconds and hundreds of
  // megabytes for a large background).
  if (LoadDeferredPicture(path, pictures)) return 1;
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  int count = 0;
  int fileFrames = 0;
  {
    CImageImportContext context(&pictures, &delays, path, nullptr, event, 0, kImageImportRangeMax);
    try {
      count = context.Run();
      fileFrames = context.GetFileFrames();
    } catch (CWorkCancel* cancel) {
      cancel->Delete();
      count = 0;
    }
  }
  if (event) CloseHandle(event);
  if (count == 0) {
    std::string text =
        zentrix::ui::FormatText(kPictureImportFailedFormat, zentrix::ui::PathExcerpt(path.view()).c_str());
    const std::string reason = PictureFailureReason(path);
    if (!reason.empty()) text += "\n\n" + reason;
    zentrix::ui::ShowMessageBox(text, MB_OK);
    return 0;
  }
  if (fileFrames > kMaxPictureFrames)
    zentrix::ui::ShowMessageBox(
        zentrix::ui::FormatText("The picture \"%s\" has %d frames; the menu shows its first %d.",
                                zentrix::ui::PathExcerpt(path.view()).c_str(), fileFrames, kMaxPictureFrames),
        MB_OK | MB_ICONWARNING);
  return 1;
}

int CMenuBuilder::AddBackgroundImage() {
  if (!templateMovie_) return 0;
  PictureList pictures;
  FrameDelayTable delays;
  // A picture that cannot be read leaves the movie without a picture (and without an empty layer).
  const CString file = ImageFilePath();
  if (!ImportImageFrames(file, pictures, delays)) return 0;
  previousImagePath_ = settings_.imagePath;
  CLayer* layer = NextLayer();
  if (!layer) return 0;
  if (!layer->frames) layer->InsertKeyframe(1, 1);
  CFrame* frame = layer->GetFrame(1);
  if (!frame) return 0;

  CMovie& movie = *templateMovie_;
  pictures.front()->SetNameAndPath(GetFileNameFromPath(file), file);
  imageWidth_ = pictures.front()->GetWidth();
  imageHeight_ = pictures.front()->GetHeight();
  CCyObject* clip = AddAnimatedPicture(pictures, movie, delays.empty() ? nullptr : &delays);
  if (!clip) return 0;

  auto* item = new CSymbol;
  item->AddUnit(kUnitMovieClip, clip->id);
  movie.AddLibraryItem(item);

  auto* element = new CSymbol;
  element->AddUnit(item->FirstKind(), clip->id);
  frame->AddElement(element);
  element->id = item->id;
  element->positionX = imageWidth_ / 2;
  element->positionY = imageHeight_ / 2;
  LayoutBackgroundImage(*element);
  pictureElement_ = element;
  return 1;
}

void CMenuBuilder::LayoutBackgroundImage(CSymbol& element) const {
  const double stageWidth = settings_.stageWidth;
  const double stageHeight = settings_.stageHeight;
  // A picture without pixels cannot be scaled: it keeps scale 1.
  double spanX = imageWidth_;
  double spanY = imageHeight_;
  element.scaleX = 1.0;
  element.scaleY = 1.0;
  if (settings_.imageStretchX == 1 && imageWidth_ > 0) {
    element.scaleX = stageWidth / imageWidth_;
    spanX = stageWidth;
  }
  if (settings_.imageStretchY == 1 && imageHeight_ > 0) {
    element.scaleY = stageHeight / imageHeight_;
    spanY = stageHeight;
  }
  switch (settings_.imageAlignX) {
    case 0:
      element.positionX = spanX / 2;
      break;
    case 1:
      element.positionX = stageWidth / 2;
      break;
    case 2:
      element.positionX = stageWidth - spanX / 2;
      break;
    default:
      break;
  }
  switch (settings_.imageAlignY) {
    case 0:
      element.positionY = spanY / 2;
      break;
    case 1:
      element.positionY = stageHeight / 2;
      break;
    case 2:
      element.positionY = stageHeight - spanY / 2;
      break;
    default:
      break;
  }
  element.InvalidateGeometry();
}

void CMenuBuilder::RelayoutBackgroundImage() {
  // Only a picture this builder placed: without one (a path that loaded no picture) the scene's
  // last layer holds the base clip, which keeps its place.
  if (pictureElement_) LayoutBackgroundImage(*pictureElement_);
}

int CMenuBuilder::RemoveBackgroundImage() {
  CMovie* movie = templateMovie_.get();
  CLayer* layer = LastLayerOfFirstScene(movie);
  if (!layer) return 0;
  // Only the picture layer goes: never the base clip's or the script's layer.
  CFrame* first = layer->GetFrame(1);
  const CSymbol* element = first ? first->GetFirstElement() : nullptr;
  if (!element || element != pictureElement_ || element->FirstKind() != kUnitMovieClip) return 0;
  const int32_t itemId = element->id;
  const int32_t clipId = element->FirstDefinitionId();
  CCyObject& scene = *movie->scenes;
  if (scene.CountLayers() < 2) return 0;
  scene.DeleteLayer(layer->id);
  pictureElement_ = nullptr;
  movie->DeleteLibraryItem(itemId);

  CCyObject* clip = movie->FindTimeline(kTimelineMovieClip, clipId);
  if (!clip) return 0;
  std::vector<int32_t> shapeIds;
  if (CLayer* clipLayer = clip->FindLayer(1)) {
    for (CFrame* frame = clipLayer->frames; frame; frame = frame->next) {
      if (!frame->IsKeyframe()) continue;
      const CSymbol* shapeElement = frame->GetFirstElement();
      if (!shapeElement || !shapeElement->IsShape() || frame->CountElements() != 1) return 0;
      shapeIds.push_back(shapeElement->FirstDefinitionId());
    }
  }
  movie->DeleteTimeline(clipId);
  for (int32_t shapeId : shapeIds) {
    int32_t imageId = 0;
    if (const CGShape* shape = movie->FindShape(shapeId)) {
      const CFillStyle* fill = movie->fillStyles.Find(shape->fillId);
      if (fill && fill->type == kFillBitmap) imageId = fill->bitmapId < 0 ? -fill->bitmapId : fill->bitmapId;
    }
    movie->DeleteShape(shapeId);
    if (imageId) movie->DeleteImage(imageId);
  }
  return 1;
}

void CMenuBuilder::SetBackgroundImage(const CString& path) {
  settings_.imagePath = path;
  if (!path.IsEmpty()) {
    if (!previousImagePath_.IsEmpty()) RemoveBackgroundImage();
    AddBackgroundImage();
  } else if (!previousImagePath_.IsEmpty()) {
    RemoveBackgroundImage();
  }
  previousImagePath_ = settings_.imagePath;
}
