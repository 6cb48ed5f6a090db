#include "menu/drawing/animated_symbol.h"

#include <cmath>

#include "authoring/movie.h"
#include "menu/drawing/image_shape.h"
#include "shapes/model/shape.h"

namespace {

// The registration point of a new symbol timeline.
constexpr double kSymbolOrigin = 2000.0;

// Frames a picture with that delay (hundredths of a second) is held at the frame rate.
int HoldFrames(uint32_t delay, double frameRate) {
  const double frames = delay * frameRate * 0.01 + 0.5;
  if (!(frames >= 1.0)) return 1;  // also NaN
  if (frames >= kMaxAnimatedFrames) return kMaxAnimatedFrames;
  return static_cast<int>(frames);
}

}  // namespace

CCyObject* CreateAnimatedSymbol(const std::vector<CGImage*>& pictures, CMovie& movie,
                                const FrameDelayTable* delays) {
  CCyObject* clip = movie.AddSymbol(kTimelineMovieClip, CString());
  if (!clip) return nullptr;
  CLayer* layer = clip->layers;
  if (!layer) return clip;
  const double rate = movie.frameRate;
  // The shapes and their fills join the movie through one run: no picture walks the movie's lists.
  ImageShapes shapes(movie, pictures.size());
  int n = 1;
  for (std::size_t i = 0; i < pictures.size() && n <= kMaxAnimatedFrames; ++i) {
    CGShape* shape = shapes.Build(pictures[i]);
    layer->InsertBlankKeyframe(n, 1);
    if (CFrame* frame = layer->GetFrame(n); frame && shape)
      frame->AddElement(
          CreateShapeElement(shape->id, kSymbolOrigin, kSymbolOrigin, kSymbolOrigin, kSymbolOrigin));
    int hold = delays && i < delays->size() ? HoldFrames((*delays)[i], rate) : 1;
    if (hold > kMaxAnimatedFrames - n + 1) hold = kMaxAnimatedFrames - n + 1;
    if (hold > 1) {
      n += hold - 1;
      layer->InsertFrames(n);
    }
    ++n;
  }
  clip->RefreshNestedSymbols(movie);
  return clip;
}

CCyObject* AddAnimatedPicture(PictureList& pictures, CMovie& movie, const FrameDelayTable* delays) {
  std::vector<CGImage*> added;
  for (auto& picture : pictures) added.push_back(picture.release());
  pictures.clear();
  movie.AddImages(added);  // one walk of the movie's images for all the frames
  return CreateAnimatedSymbol(added, movie, delays);
}
