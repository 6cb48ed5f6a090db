#pragma once
// Picture files into image definitions: every frame of an animated GIF, or the one picture of any
// other format, with the frame delays of an animated picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/config.h"
#include "platform/gdiplus/picture_file.h"
#include "platform/mfc/cstring.h"

class CGImage;
namespace Gdiplus {
class Bitmap;
}

// Pictures made by the loader; the caller owns them until it adds them to a movie.
using PictureList = std::vector<std::unique_ptr<CGImage>>;
// One delay per frame of an animated picture, in hundredths of a second; empty for a still one.
using FrameDelayTable = std::vector<uint32_t>;

// The largest picture file that is read, and the test that a path (native) names a regular file no
// larger: a path from a document may name a device, a pipe or a folder, which are never read. The
// imaging layer applies the same rule to every file it decodes.
inline constexpr uint64_t kMaxPictureFileBytes = Gdiplus::config::kMaxPictureFileBytes;
using Gdiplus::IsReadablePictureFile;

// The most frames one picture gives: each becomes a picture with its pixel buffer, a shape and a
// frame of the picture's clip, made while the user waits; a GIF's later frames are left out.
inline constexpr int kMaxPictureFrames = 256;

// Why the picture file at `path` gives no picture, for a message: what opening it found (missing,
// a folder, a pipe or a device, not ours to read), worded as a project or a component file is; for
// a file that opens, its size or its contents. Empty when the open fails for a reason the file
// layer does not word.
std::string PictureFailureReason(const CString& path);

// Appends the pictures of the file to the list: for a GIF every frame up to kMaxPictureFrames
// (PNG-encoded, named "<file title> <n>"), and, when it has more than one frame, the delays of the
// frames taken into `delays`; for any other format the one picture as the file holds it (its bytes
// kept, not encoded again), without name or path. Answers the number of pictures appended: 0 for a
// missing, damaged or unknown file, for anything but a regular file (a device, a pipe, a folder)
// and for a file above kMaxPictureFileBytes; the list and the delays are then left as they were.
// `frames`, when given, receives the number of frames the file holds (0 when it yields none).
int LoadImageFrames(const CString& path, PictureList& pictures, FrameDelayTable& delays,
                    int* frames = nullptr);

// Appends the picture of a still JPEG or PNG file as a definition decoded when first needed
// (CGImage::CreateDeferred): the file is read and its header gives the size, but its pixels are
// left for the thread that writes the movies. Answers 1, or 0 (nothing appended) for any other
// file, which LoadImageFrames then reads. The picture has no name or path.
int LoadDeferredPicture(const CString& path, PictureList& pictures);

// Appends one PNG-encoded picture per frame of the GIF picture, up to kMaxPictureFrames, named
// "<title> <n>" (n from 1) without a path; a frame that cannot be selected or encoded is skipped.
// Answers the number added.
int AddGifFrames(Gdiplus::Bitmap& picture, PictureList& pictures, const CString& title);
