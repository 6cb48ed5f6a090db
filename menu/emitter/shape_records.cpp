// Shapes, their line and fill styles (gradient and bitmap-fill matrices) and pictures into
// records of the movie description.
#include <algorithm>
#include <numbers>

#include "authoring/image.h"
#include "authoring/movie.h"
#include "menu/effects/effect_container.h"
#include "menu/emitter/emit_units.h"
#include "menu/emitter/swf_emitter.h"
#include "shapes/model/shape.h"

using emitter::StyleColour;
using emitter::ToTwips;

namespace {

// Gives a 1-based position, so a found id is never 0; 0 means absent and doubles as "no style" in
// the style indices. With ids {7, 3}, id 3 gives 2 and id 9 gives 0.
int PositionOf(const std::vector<int32_t>& ids, int32_t id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? 0 : static_cast<int>(it - ids.begin()) + 1;
}

// Coordinates are stored in twips; BuildShape passes a nonzero styleChange only on a path's first
// point, as the 1-based index of that path's style change, and 0 on every other point.
void AppendPoint(SWFMovieData::CShape& shape, double x, double y, uint16_t styleChange, uint8_t kind) {
  SWFMovieData::EdgePoint point;
  point.x = ToTwips(x);
  point.y = ToTwips(y);
  point.styleChange = styleChange;
  point.flags = kind;
  shape.outline.push_back(point);
}

// Gradient matrices: a linear gradient runs from its centre (ratio 128) to its end point (255); a
// radial gradient is centred with the two radii of its handles, turned by the shape's rotation.
void CompleteGradientMatrix(SWFMovieData::FillStyle& style, const CGShape& shape) {
  // Equal diagonal terms f and skews g and -g make a uniform rotate-and-scale set by the
  // centre-to-point1 vector; for example, a dx of 8192 with dy 0 gives f = 8192 * 20 / 16384 = 10
  // and g = 0.
  if (style.type == SWFMovieData::kFillLinearGradient) {
    const float f = static_cast<float>((shape.point1X - shape.centreX) * 20.0 / 16384.0);
    const float g = static_cast<float>((shape.point1Y - shape.centreY) * 20.0 / 16384.0);
    emitter::SetMatrix(style.matrix, static_cast<float>(ToTwips(shape.centreX)),
                       static_cast<float>(ToTwips(shape.centreY)), f, f, g, -g);
  } else if (style.type == SWFMovieData::kFillRadialGradient) {
    // The translation is stored first because SetRotationScale rewrites only the four linear
    // terms, so these two values survive it.
    style.matrix.translateX = static_cast<float>(ToTwips(shape.centreX));
    style.matrix.translateY = static_cast<float>(ToTwips(shape.centreY));
    const double r = shape.rotation * 0.018 / std::numbers::pi;
    const double sx = shape.handles.values[16] / 819.2 * shape.scale / 10000.0;
    const double sy = shape.handles.values[36] / 819.2 * shape.scale / 10000.0;
    // Both rotations get the same angle, so the radial gradient turns without shearing.
    emitter::SetRotationScale(style.matrix, static_cast<float>(r), static_cast<float>(r),
                              static_cast<float>(sx), static_cast<float>(sy));
  }
}

}  // namespace

// Every path becomes one style change plus its outline points, and each style id is added at most
// once. The caller receives ownership of the returned record.
SWFMovieData::CShape* CSWFEmitter::BuildShape(const CGShape& shape, const CEffectContainer* styles) {
  // A style of the effect container wins; otherwise the movie's definition index is asked.
  const auto findFill = [&](int32_t id) {
    const CFillStyle* fill = styles ? styles->FindFillStyle(id) : nullptr;
    return fill ? fill : definitions_.FillStyle(*movie_, id);
  };
  const auto findLine = [&](int32_t id) {
    const CLineStyle* line = styles ? styles->FindLineStyle(id) : nullptr;
    return line ? line : definitions_.LineStyle(*movie_, id);
  };
  // Every path of the shape takes the shape's two styles: each is looked up once.
  const CFillStyle* const fill = shape.fillId != 0 && shape.records ? findFill(shape.fillId) : nullptr;
  const CLineStyle* const line = shape.lineId != 0 && shape.records ? findLine(shape.lineId) : nullptr;
  // Held by unique_ptr until the final release, so any exit before the return frees the record.
  auto record = std::make_unique<SWFMovieData::CShape>();
  // These lists mirror fillStyles and lineStyles entry for entry, so a PositionOf result is
  // directly the style's 1-based index.
  std::vector<int32_t> fillsAdded;
  std::vector<int32_t> linesAdded;
  for (const CGShapeRecord* path = shape.records; path; path = path->next) {
    uint16_t fillIndex = 0;
    if (shape.fillId != 0) {
      // Only the first path adds the style; later paths reuse its index. With three paths there is
      // one fill style, and each style change carries fill index 1.
      if (const int position = PositionOf(fillsAdded, shape.fillId)) {
        fillIndex = static_cast<uint16_t>(position);
      } else if (fill) {
        SWFMovieData::FillStyle style = MakeFillStyle(*fill, shape);
        CompleteGradientMatrix(style, shape);
        record->fillStyles.push_back(style);
        fillsAdded.push_back(shape.fillId);
        fillIndex = static_cast<uint16_t>(record->fillStyles.size());
      }
    }
    uint16_t lineIndex = 0;
    if (shape.lineId != 0) {
      // A line thinner than 0.05 px rounds to 0 twips and gets no style: 0.04 px gives 0.8,
      // truncated to 0, so lineIndex stays 0.
      if (line && ToTwips(line->width) != 0) {
        if (const int position = PositionOf(linesAdded, shape.lineId)) {
          lineIndex = static_cast<uint16_t>(position);
        } else {
          record->lineStyles.push_back(MakeLineStyle(*line));
          linesAdded.push_back(shape.lineId);
          lineIndex = static_cast<uint16_t>(record->lineStyles.size());
        }
      }
    }
    // One change is recorded for every path, even when it repeats the previous path's styles.
    record->styleChanges.push_back({lineIndex, 0, fillIndex});
    // The 1-based index of the change just pushed; the path's first point carries it.
    const auto styleChange = static_cast<uint16_t>(record->styleChanges.size());

    AppendPoint(*record, path->startX, path->startY, styleChange, SWFMovieData::kEdgeMoveTo);
    // The start of the current subpath in twips, which a closed path returns to.
    int32_t startX = ToTwips(path->startX);
    int32_t startY = ToTwips(path->startY);
    for (const CGEdgeRecord* edge = path->edges; edge; edge = edge->next) {
      // A move marker begins a new subpath, and its anchor becomes the new closing target.
      if (edge->IsMoveMarker()) {
        AppendPoint(*record, edge->anchorX, edge->anchorY, 0, SWFMovieData::kEdgeMoveTo);
        startX = ToTwips(edge->anchorX);
        startY = ToTwips(edge->anchorY);
        // The edge behind the marker is taken at once, a second marker as a straight edge.
        edge = edge->next;
        if (!edge) break;
        // A curve adds its control point (flagged as such) before the anchor; a straight edge adds
        // only the anchor.
        if (edge->straight == 0) {
          AppendPoint(*record, edge->controlX, edge->controlY, 0, SWFMovieData::kEdgeCurveControl);
          AppendPoint(*record, edge->anchorX, edge->anchorY, 0, 0);
        } else {
          AppendPoint(*record, edge->anchorX, edge->anchorY, 0, 0);
        }
        // The for step then advances past the edge consumed here.
        continue;
      }
      if (edge->straight == 0)
        AppendPoint(*record, edge->controlX, edge->controlY, 0, SWFMovieData::kEdgeCurveControl);
      AppendPoint(*record, edge->anchorX, edge->anchorY, 0, 0);
    }
    // The outline cannot be empty here, because the path's move-to point was appended above.
    const SWFMovieData::EdgePoint& last = record->outline.back();
    // Only when the outline does not already end at the start: with start (0,0) and last point
    // (100,0), a point at (0,0) with default fields is added.
    if (path->closed == 1 && (last.x != startX || last.y != startY)) {
      SWFMovieData::EdgePoint back;
      back.x = startX;
      back.y = startY;
      record->outline.push_back(back);
    }
  }
  // Binds the linkage class of the library item that refers to this shape id, if there is one.
  BindLibraryItemClass(*record, kUnitShape, shape.id);
  return record.release();
}

SWFMovieData::LineStyle CSWFEmitter::MakeLineStyle(const CLineStyle& style) const {
  SWFMovieData::LineStyle line;
  line.color = StyleColour(style.colour);
  const int32_t width = ToTwips(style.width);
  // Fits the width into 16 bits: a negative value becomes 0, and 4000 px (80000 twips) becomes
  // 65535.
  line.width = static_cast<uint16_t>(std::clamp<int32_t>(width, 0, 0xFFFF));
  return line;
}

// Any authoring type not listed, including an unknown one, becomes a solid fill.
uint8_t CSWFEmitter::FillType(int32_t authoringType) {
  switch (authoringType) {
    case kFillLinear:
      return SWFMovieData::kFillLinearGradient;
    case kFillRadial:
      return SWFMovieData::kFillRadialGradient;
    case kFillBitmap:
      return SWFMovieData::kFillClippedBitmap;
    default:
      return SWFMovieData::kFillSolidColor;
  }
}

SWFMovieData::FillStyle CSWFEmitter::MakeFillStyle(const CFillStyle& fill, const CGShape& shape) {
  SWFMovieData::FillStyle style;
  style.type = FillType(fill.type);
  // A negative bitmapId selects a repeating fill; the id is negated back for the lookup below.
  if (style.type == SWFMovieData::kFillClippedBitmap && fill.bitmapId < 0)
    style.type = SWFMovieData::kFillRepeatingBitmap;

  switch (style.type) {
    case SWFMovieData::kFillSolidColor:
      style.color = StyleColour(fill.colour);
      break;
    case SWFMovieData::kFillLinearGradient:
    case SWFMovieData::kFillRadialGradient:
      style.gradient.spreadMode = fill.gradient.mode1;
      style.gradient.interpolationMode = fill.gradient.mode2;
      // Only the used stops are copied, and a ratio keeps its low byte, so 300 becomes 44.
      for (int i = 0; i < fill.gradient.UsedStops(); ++i) {
        const TGradientRecord& stop = fill.gradient.stops[static_cast<size_t>(i)];
        style.gradient.records.push_back({static_cast<uint8_t>(stop.ratio & 0xFF), StyleColour(stop.colour)});
      }
      break;
    default: {
      const bool repeating = style.type == SWFMovieData::kFillRepeatingBitmap;
      const int32_t imageId = repeating ? -fill.bitmapId : fill.bitmapId;
      // Pictures are looked up in the movie only, never in the effect container.
      CGImage* image = definitions_.Image(*movie_, imageId);
      const double w = image ? image->GetWidth() : 0;
      const double h = image ? image->GetHeight() : 0;
      // A picture decoded only now (see CGImage::Pixels) may turn out to have no pixels.
      if (!image || w <= 0 || h <= 0 || !image->Pixels()) {
        // No picture to fill with: the fill stays a plain solid fill of its colour.
        style.type = SWFMovieData::kFillSolidColor;
        // The fill keeps the authoring fill's own colour.
        style.color = StyleColour(fill.colour);
        break;
      }
      // EmitImage files the picture (or finds it in the cache) before the shape, so the fill can
      // refer to its symbol id.
      style.bitmap = EmitImage(imageId, 1);
      const double r = shape.bitmapScaleX;
      const double s = shape.bitmapScaleY;
      const double b = shape.b;
      const double c = shape.c;
      const double cx = shape.centreX;
      const double cy = shape.centreY;
      // Repeating: the picture at its own size; clipped: stretched to the shape's bounds.
      const double W = repeating ? w : shape.maxX - shape.minX;
      // For a clipped fill the shape's extent is used; fx and fy then stretch the picture to it.
      const double H = repeating ? h : shape.maxY - shape.minY;
      // Example: a shape 200 px wide with a picture 100 px wide gives fx = 2.
      const double fx = repeating ? 1.0 : W / w;
      const double fy = repeating ? 1.0 : H / h;
      // Half the transformed extent: subtracted from the centre, it puts the picture's middle on
      // (centreX, centreY). With r = s = 1, b = c = 0, W = 200 and H = 100, this gives dx = 100
      // and dy = 50.
      const double dx = (W * r - H * c * s) / 2;
      const double dy = (H * s + W * b * r) / 2;
      // The factor 20 turns the pixel-based scales into twips, matching the translation.
      emitter::SetMatrix(style.matrix, static_cast<float>(ToTwips(cx - dx)),
                         static_cast<float>(ToTwips(cy - dy)), static_cast<float>(20 * r * fx),
                         static_cast<float>(20 * s * fy), static_cast<float>(20 * b * r * fx),
                         static_cast<float>(-20 * c * s * fy));
      break;
    }
  }
  return style;
}

SWFMovieData::CPicture* CSWFEmitter::BuildPicture(CGImage& image) {
  auto picture = std::make_unique<SWFMovieData::CPicture>();
  // Each picture carries either its own quality or the movie's quality, chosen per image.
  picture->jpegQuality =
      image.exportSetting.useDocumentQuality ? movie_->jpegQuality : image.exportSetting.quality;
  // Compression 0 and 1 map to format 1, and every other value maps to format 2.
  picture->format = image.exportSetting.compression == 0 || image.exportSetting.compression == 1 ? 1 : 2;
  // A deferred picture not yet loaded shares the decoded bitmap instead of copying it.
  if (!image.bitmap && image.Deferred()) {
    // Shared with the image and every other build, not copied: a large picture is decoded once
    // and held once.
    picture->bitmap = image.Deferred()->Decoded();
  } else if (image.bitmap) {
    // A loaded bitmap is cloned whole, so the picture owns a copy that is independent of the
    // image.
    picture->bitmap.reset(image.bitmap->Clone(0, 0, static_cast<INT>(image.bitmap->GetWidth()),
                                              static_cast<INT>(image.bitmap->GetHeight()),
                                              image.bitmap->GetPixelFormat()));
  }
  // A flag of 1 or 0 saying whether the image has alpha.
  picture->alpha = image.HasAlpha() ? 1 : 0;
  // Binds the class named in the image's own linkage, if it is exported.
  BindSymbolClass(*picture, image.linkage);
  return picture.release();
}
