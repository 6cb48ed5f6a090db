/*
 * Draws on a Bitmap by locking its pixels as 32-bit rows, writing them and unlocking them. Clear
 * fills the whole lock. DrawImage locks the source as premultiplied ARGB, samples it for each
 * target pixel with nearest or bilinear interpolation, unpremultiplies the sample, and blends it
 * source-over onto the clipped target area. Every method stores its result in status_, so
 * GetLastStatus reports the last call.
 */
#include "platform/gdiplus/graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdiplus/surface.h"

namespace Gdiplus {
namespace {

// The lock format that keeps the target's own format: 32-bit ARGB for pictures with alpha,
// 32-bit RGB for the others (so that drawing never adds alpha to an opaque picture).
PixelFormat TargetLockFormat(const Bitmap& target) {
  return IsAlphaPixelFormat(target.GetPixelFormat()) ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

// Source-over of straight colours.
ARGB Over(ARGB source, ARGB target) {
  UINT sa = source >> 24;
  if (sa == 255) return source;
  if (sa == 0) return target;
  UINT ta = target >> 24;
  // Result alpha and colours in units of 255 * 255.
  UINT outA = sa * 255 + ta * (255 - sa);
  auto channel = [&](int shift) {
    UINT s = (source >> shift) & 0xFF, t = (target >> shift) & 0xFF;
    UINT premultiplied = s * sa * 255 + t * ta * (255 - sa);
    return (premultiplied + outA / 2) / outA;
  };
  // outA is at most 65025, so a stays within 0..255.
  UINT a = (outA + 127) / 255;
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace

Graphics::Graphics(Bitmap* image) : target_(image) {
  if (!image || image->GetWidth() == 0 || IsIndexedPixelFormat(image->GetPixelFormat()))
    status_ = InvalidParameter;
}

Status Graphics::Clear(const Color& color) {
  if (!target_ || IsIndexedPixelFormat(target_->GetPixelFormat())) return status_ = InvalidParameter;
  BitmapData data;
  PixelFormat format = TargetLockFormat(*target_);
  if (Status s = target_->LockBits(nullptr, ImageLockModeWrite, format, &data); s != Ok) return status_ = s;
  // In an RGB lock, alpha is set to 255 in the written value.
  ARGB value = format == PixelFormat32bppRGB ? (color.GetValue() | 0xFF000000u) : color.GetValue();
  for (UINT y = 0; y < data.Height; ++y) {
    auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + std::size_t(y) * data.Stride);
    std::fill(row, row + data.Width, value);
  }
  return status_ = target_->UnlockBits(&data);
}

Status Graphics::DrawImage(Bitmap* image, INT x, INT y) {
  if (!image) return status_ = InvalidParameter;
  return DrawImage(image, x, y, INT(image->GetWidth()), INT(image->GetHeight()));
}

Status Graphics::DrawImage(Bitmap* image, INT x, INT y, INT width, INT height) {
  // Drawing a picture onto itself is refused, because the source stays locked while the target is
  // locked and written.
  if (!target_ || IsIndexedPixelFormat(target_->GetPixelFormat()) || !image || image == target_ ||
      image->GetWidth() == 0 || width <= 0 || height <= 0)
    return status_ = InvalidParameter;
  const INT tw = INT(target_->GetWidth()), th = INT(target_->GetHeight());
  const INT x0 = std::max(0, x), y0 = std::max(0, y);
  // The sum is taken in 64 bits so that x + width cannot overflow INT.
  const INT x1 = INT(std::min<std::int64_t>(tw, std::int64_t(x) + width));
  const INT y1 = INT(std::min<std::int64_t>(th, std::int64_t(y) + height));
  if (x0 >= x1 || y0 >= y1) return status_ = Ok;  // entirely outside

  BitmapData source;
  // Because samples are premultiplied, bilinear weights average colour scaled by alpha, and
  // transparent neighbours add no colour.
  if (Status s = image->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &source); s != Ok)
    return status_ = s;
  const INT sw = INT(source.Width), sh = INT(source.Height);
  auto sourcePixel = [&](INT sx, INT sy) {
    // Clamping repeats the edge pixels, so ix + 1 past the last column reads the last column
    // again.
    sx = std::clamp(sx, 0, sw - 1), sy = std::clamp(sy, 0, sh - 1);
    return reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(source.Scan0) +
                                         std::size_t(sy) * source.Stride)[sx];
  };
  // One target row of source colours (straight), sampled at pixel centres.
  auto sample = [&](INT tx, INT ty) -> ARGB {
    // Maps the target pixel centre into the source. Example: sw 4, width 2, tx == x gives fx = 0.5
    // * 4 / 2 - 0.5 = 0.5, so pixels 0 and 1 get equal weight.
    double fx = (tx - x + 0.5) * sw / width - 0.5;
    double fy = (ty - y + 0.5) * sh / height - 0.5;
    // At equal sizes fx equals tx - x exactly, so rounding picks the matching pixel.
    if (mode_ == InterpolationModeNearestNeighbor || (sw == width && sh == height)) {
      return detail::Unpremultiply(sourcePixel(INT(std::floor(fx + 0.5)), INT(std::floor(fy + 0.5))));
    }
    INT ix = INT(std::floor(fx)), iy = INT(std::floor(fy));
    double ax = fx - ix, ay = fy - iy;
    ARGB p[4] = {sourcePixel(ix, iy), sourcePixel(ix + 1, iy), sourcePixel(ix, iy + 1),
                 sourcePixel(ix + 1, iy + 1)};
    double w[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    ARGB out = 0;
    for (int shift : {24, 16, 8, 0}) {
      double v = 0;
      for (int i = 0; i < 4; ++i) v += w[i] * ((p[i] >> shift) & 0xFF);
      out |= ARGB(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return detail::Unpremultiply(out);
  };

  BitmapData target;
  Rect area(x0, y0, x1 - x0, y1 - y0);
  Status status =
      target_->LockBits(&area, ImageLockModeRead | ImageLockModeWrite, TargetLockFormat(*target_), &target);
  if (status == Ok) {
    for (INT ty = y0; ty < y1; ++ty) {
      auto* row =
          reinterpret_cast<ARGB*>(static_cast<BYTE*>(target.Scan0) + std::size_t(ty - y0) * target.Stride);
      for (INT tx = x0; tx < x1; ++tx) row[tx - x0] = Over(sample(tx, ty), row[tx - x0]);
    }
    status = target_->UnlockBits(&target);
  }
  // The source is unlocked even when locking or unlocking the target failed.
  image->UnlockBits(&source);
  return status_ = status;
}

}  // namespace Gdiplus
