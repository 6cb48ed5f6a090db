#pragma once
// A movie clip that plays pictures one after the other, each held for its frame delay.
#include <vector>

#include "menu/drawing/picture_frames.h"

class CCyObject;
class CGImage;
class CMovie;

// The longest clip that CreateAnimatedSymbol makes, in frames: holds are cut there, and pictures
// that would start beyond it are left out, so that no delay makes an unbounded timeline.
constexpr int kMaxAnimatedFrames = 16000;

// A new movie-clip timeline of the movie ("Symbol<id>", registration point (2000, 2000)) with one
// keyframe per picture, each showing the picture's rectangle (BuildImageShape) centred on the
// clip's origin. The pictures must be images of the movie. A picture is held for
// delay x frame rate / 100 frames, rounded to the nearest, at least 1; without a delay table (or
// past its end) for 1 frame. Null when the movie cannot make another timeline.
CCyObject* CreateAnimatedSymbol(const std::vector<CGImage*>& pictures, CMovie& movie,
                                const FrameDelayTable* delays);

// The pictures (taken from the list, which is left empty) added to the movie as images in their
// order, then CreateAnimatedSymbol of them: the clip, or null as CreateAnimatedSymbol answers (the
// images stay in the movie).
CCyObject* AddAnimatedPicture(PictureList& pictures, CMovie& movie, const FrameDelayTable* delays);
