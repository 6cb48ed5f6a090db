// Pictures (JPEG, PNG, GIF, BMP) decoded from a file as an image import does, every frame
// selected in turn and its pixels read as 32-bit ARGB.
#include "fuzz/fuzz_support.h"
#include "platform/gdiplus/gdiplus.h"

using namespace Gdiplus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = zentrix::fuzz::InputFile(data, size, "input.picture");
  Bitmap bitmap(path);
  if (bitmap.GetLastStatus() != Ok) return 0;
  GUID dimension{};
  const UINT frames =
      bitmap.GetFrameDimensionsCount() > 0 && bitmap.GetFrameDimensionsList(&dimension, 1) == Ok
          ? bitmap.GetFrameCount(&dimension)
          : 1;
  for (UINT frame = 0; frame < frames; ++frame) {
    if (frames > 1 && bitmap.SelectActiveFrame(&dimension, frame) != Ok) break;
    const Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    BitmapData locked{};
    if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &locked) == Ok)
      bitmap.UnlockBits(&locked);
  }
  return 0;
}
