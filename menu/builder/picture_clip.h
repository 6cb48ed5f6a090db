#pragma once
// Pictures into the authoring model: the frames of a picture file as image definitions, and a
// movie clip that plays them (one keyframe per frame, held by the frame's delay), each frame
// showing a rectangle shape filled with its picture and centred on the clip's origin.
#include <memory>
#include <vector>

#include "platform/mfc/cstring.h"

class CCyObject;
class CGImage;
class CMovie;

namespace zentrix::menu {

// Appends the picture file's frames to the list: every frame of a GIF (named "<file title> <n>",
// PNG-encoded) with its delays in hundredths of a second when it has more than one frame, or the
// one picture of any other format. Answers the number appended (0 for a file that is no picture).
int LoadImageFrames(const CString& path, std::vector<std::unique_ptr<CGImage>>& pictures,
                    std::vector<int>& delays);

// A new movie clip of the movie (already added to it) showing the pictures, which must be images
// of the movie, one after the other; a frame is held for delay x frame rate / 100 frames, rounded,
// at least 1. Null when the clip cannot be made.
CCyObject* CreateAnimatedSymbol(const std::vector<CGImage*>& pictures, CMovie& movie,
                                const std::vector<int>& delays);

}  // namespace zentrix::menu
