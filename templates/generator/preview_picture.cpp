/*
 * Renders preview pictures without the player, as solid-filled polygons on an in-memory Canvas
 * saved as PNG through GDI+. ReadItemPaths imports an item component and flattens the shapes of
 * its "bg" clip into FillPaths with a bounding box. DrawPaths stretches those paths into an item's
 * box, and FillPolygon scan-converts each one, blending by percentage opacity. WritePreviewPicture
 * reads the template configuration, loads both item looks, lays out the menu and draws the top
 * level plus one open submenu. WriteBackgroundPicture fills a canvas from PicturePixel.
 */
#include "templates/generator/preview_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "authoring/frame.h"
#include "authoring/image.h"
#include "authoring/kinds.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/config/builder_settings.h"
#include "menu/config/template_config.h"
#include "menu/data/menu_data.h"
#include "menu/layout/menu_layout.h"
#include "platform/gdiplus/bitmap.h"
#include "shapes/model/edge_record.h"
#include "shapes/model/shape.h"
#include "shapes/model/shape_record.h"
#include "templates/generator/template_looks.h"

namespace zentrix::templates {

namespace {

// The largest stage drawn (the editor's own limit on stage sizes).
constexpr int kMaxStage = 2880;
// Steps of a curved edge.
constexpr int kCurveSteps = 8;

// Swaps the low and high bytes, turning a style colour into 0xRRGGBB: 0x00332211 gives 0x112233.
std::uint32_t RgbOfStyle(std::uint32_t style) {
  return ((style & 0xFF) << 16) | (style & 0xFF00) | ((style >> 16) & 0xFF);
}

// Opacity is a percentage weight, and the +50 rounds to nearest: a channel of 0 under 255 at 50
// gives (0 + 12750 + 50) / 100 = 128. The result is always opaque.
std::uint32_t Blend(std::uint32_t under, std::uint32_t rgb, int opacity) {
  const auto mix = [&](int shift) {
    const int a = static_cast<int>((under >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    return static_cast<std::uint32_t>((a * (100 - opacity) + b * opacity + 50) / 100) << shift;
  };
  return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// Even-odd scanline fill: each row is sampled at its centre, and edge crossings are paired into
// spans. A pixel is filled when its centre col + 0.5 lies in [left, right): a rectangle from x = 2
// to 5 fills columns 2, 3 and 4.
void FillPolygon(Canvas& canvas, const std::vector<double>& xs, const std::vector<double>& ys,
                 std::uint32_t rgb, int opacity) {
  const std::size_t n = xs.size();
  if (n < 3 || opacity <= 0) return;
  const double top = *std::min_element(ys.begin(), ys.end());
  const double bottom = *std::max_element(ys.begin(), ys.end());
  // Rows outside the canvas are skipped, so polygons partly off the stage are clipped rather than
  // refused.
  const int rowFirst = std::max(0, static_cast<int>(std::floor(top)));
  const int rowLast = std::min(canvas.height - 1, static_cast<int>(std::ceil(bottom)));
  std::vector<double> crossings;
  for (int row = rowFirst; row <= rowLast; ++row) {
    const double sy = row + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const double y0 = ys[i];
      const double y1 = ys[j];
      // The half-open test counts a vertex lying on the sample line once and never takes a
      // horizontal edge, so y1 - y0 is never zero below.
      if ((y0 <= sy) == (y1 <= sy)) continue;
      crossings.push_back(xs[i] + (sy - y0) * (xs[j] - xs[i]) / (y1 - y0));
    }
    std::sort(crossings.begin(), crossings.end());
    // An odd crossing left over has no partner and is ignored.
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
      const int to = std::min(canvas.width - 1, static_cast<int>(std::ceil(crossings[k + 1] - 0.5)) - 1);
      for (int col = from; col <= to; ++col) {
        std::uint32_t& pixel = canvas.pixels[static_cast<std::size_t>(row) * canvas.width + col];
        pixel = Blend(pixel, rgb, opacity);
      }
    }
  }
}

void FillRect(Canvas& canvas, double x, double y, double w, double h, std::uint32_t rgb, int opacity) {
  FillPolygon(canvas, {x, x + w, x + w, x}, {y, y, y + h, y + h}, rgb, opacity);
}

// The first element of frame 1 of a timeline's first layer with that instance name.
const CSymbol* FindChild(const CCyObject& timeline, const char* instanceName) {
  // Every layer is searched, not only the first; the first match in layer order wins.
  for (const CLayer* layer = timeline.layers; layer; layer = layer->next) {
    const CFrame* frame = layer->GetFrame(1);
    for (const CSymbol* e = frame ? frame->GetFirstElement() : nullptr; e; e = e->next)
      if (e->instanceName == instanceName) return e;
  }
  return nullptr;
}

// Each shape record becomes one path in the element's coordinates, mapped by its scale and
// position only. A positive fillId names a movie fill style, zero falls back to the shape's
// fillId, and a negative one uses the record's inline fill; records with a fill that is not solid
// are dropped.
void AppendShapePaths(const CMovie& movie, const CGShape& shape, const CSymbol& element,
                      std::vector<FillPath>& paths) {
  const auto mapX = [&](double x) { return element.scaleX * x + element.positionX; };
  const auto mapY = [&](double y) { return element.scaleY * y + element.positionY; };
  for (const CGShapeRecord* record = shape.records; record; record = record->next) {
    const int32_t fillId = record->fillId > 0 ? record->fillId : shape.fillId;
    const CFillStyle* fill = record->fillId < 0 ? &record->fill : movie.fillStyles.Find(fillId);
    if (!fill || fill->type != kFillSolid) continue;
    FillPath path;
    path.rgb = RgbOfStyle(fill->colour & 0xFFFFFF);
    // The colour's top byte is the opacity, capped at 100.
    path.opacity = std::min<int>(100, static_cast<int>(fill->colour >> 24));
    double px = record->startX;
    double py = record->startY;
    path.xs.push_back(mapX(px));
    path.ys.push_back(mapY(py));
    for (const CGEdgeRecord* edge = record->edges; edge; edge = edge->next) {
      const bool curved = edge->controlX != edge->anchorX || edge->controlY != edge->anchorY;
      // A curved edge adds eight points on its quadratic curve, at t = 1/8 to 1; a straight one
      // (control on the anchor) starts at step 8 and adds only its anchor.
      for (int step = curved ? 1 : kCurveSteps; step <= kCurveSteps; ++step) {
        const double t = static_cast<double>(step) / kCurveSteps;
        const double u = 1 - t;
        const double x = u * u * px + 2 * u * t * edge->controlX + t * t * edge->anchorX;
        const double y = u * u * py + 2 * u * t * edge->controlY + t * t * edge->anchorY;
        path.xs.push_back(mapX(x));
        path.ys.push_back(mapY(y));
      }
      px = edge->anchorX;
      py = edge->anchorY;
    }
    paths.push_back(std::move(path));
  }
}

double Number(const CPropertySet& set, const char* key) {
  return set.GetValue(key).ToDouble();
}

std::uint32_t Colour(const CPropertySet& set, const char* key) {
  // ParseColour gives the style byte order, so the result is turned into 0xRRGGBB like the fill
  // colours.
  return RgbOfStyle(zentrix::menu::ParseColour(set.GetValue(key).GetString()) & 0xFFFFFF);
}

int CountUtf8(const CString& text) {
  int count = 0;
  // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so the two-byte "é"
  // counts as one character.
  for (const char c : text.str())
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// The look of one item kind: its paths in clip coordinates and their bounds as minX, minY, maxX,
// maxY.
struct ItemArt {
  std::vector<FillPath> paths;
  double box[4] = {};
};

// One item in its box: its look scaled to the box, then its label.
void DrawItem(Canvas& canvas, const ItemArt& art, const CPropertySet& look,
              const zentrix::menu::ItemBox& box) {
  const double x = box.x;
  const double y = box.y;
  const double w = box.width;
  const double h = box.height;
  // The look's alpha, clamped to 0..100, dims both the item art and its label bar.
  const int alpha = std::clamp(static_cast<int>(Number(look, "alpha")), 0, 100);
  DrawPaths(canvas, art.paths, art.box, x, y, w, h, alpha);
  const double size = Number(look, "fontSize");
  const double xOff = Number(look, "textXoff");
  const double yOff = Number(look, "textYoff");
  // The label is drawn as a bar half a font size wide per character, kept 8 plus the offset
  // narrower than the box: 6 characters at size 12 in a box 100 wide give min(92, 36) = 36, with a
  // height of max(2, 4.2) = 4.2.
  const double barWidth = std::min(w - 8 - std::abs(xOff), CountUtf8(box.item->text) * size * 0.5);
  const double barHeight = std::max(2.0, size * 0.35);
  // Empty text, or a box too narrow for it, draws no bar.
  if (barWidth <= 0) return;
  const CString alignX = look.GetValue("alignX");
  const CString alignY = look.GetValue("alignY");
  // Centred by default; "left" and "right" (any case) inset by 4 and "top" and "bottom" by 3, and
  // the offsets apply in every case.
  double bx = x + (w - barWidth) / 2 + xOff;
  if (alignX.CompareNoCase("left") == 0) bx = x + 4 + xOff;
  if (alignX.CompareNoCase("right") == 0) bx = x + w - barWidth - 4 + xOff;
  double by = y + (h - barHeight) / 2 + yOff;
  if (alignY.CompareNoCase("top") == 0) by = y + 3 + yOff;
  if (alignY.CompareNoCase("bottom") == 0) by = y + h - barHeight - 3 + yOff;
  const int opacity = alpha;
  FillRect(canvas, bx, by, barWidth, barHeight, Colour(look, "fontColor_n"), opacity);
}

}  // namespace

// Every pixel starts opaque in the given colour.
Canvas::Canvas(int w, int h, std::uint32_t rgb)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb) {}

void DrawPaths(Canvas& canvas, const std::vector<FillPath>& paths, const double box[4], double x, double y,
               double w, double h, int opacity) {
  // The art's bounding box is stretched onto the target box on each axis separately; a box with no
  // width or height draws nothing.
  const double bw = box[2] - box[0];
  const double bh = box[3] - box[1];
  if (bw <= 0 || bh <= 0) return;
  for (const FillPath& path : paths) {
    std::vector<double> xs(path.xs.size());
    std::vector<double> ys(path.ys.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      xs[i] = x + (path.xs[i] - box[0]) * w / bw;
      ys[i] = y + (path.ys[i] - box[1]) * h / bh;
    }
    // Path opacity and the overall opacity multiply as percentages: 80 and 50 give 40.
    FillPolygon(canvas, xs, ys, path.rgb, path.opacity * opacity / 100);
  }
}

std::string ReadItemPaths(const std::filesystem::path& component, std::vector<FillPath>& paths,
                          double box[4]) {
  std::unique_ptr<CMovie> movie(CMovie::CreateWithScene());
  int32_t kind = 0;
  int32_t id = 0;
  // Only a component whose top symbol is a movie clip is accepted.
  if (movie->ImportComponent(component.string().c_str(), &kind, &id) != 1 || kind != kUnitMovieClip)
    return "cannot import " + component.string() + " as a clip";
  const CCyObject* top = movie->FindTimeline(kTimelineMovieClip, id);
  const CSymbol* bg = top ? FindChild(*top, "bg") : nullptr;
  const CCyObject* look = bg ? movie->FindTimeline(kTimelineMovieClip, bg->FirstDefinitionId()) : nullptr;
  if (!look) return component.string() + " has no clip \"bg\"";
  paths.clear();
  for (const CLayer* layer = look->layers; layer; layer = layer->next) {
    const CFrame* frame = layer->GetFrame(1);
    // The frame's list runs from the top of the stack down: draw it from the end.
    std::vector<const CSymbol*> stack;
    for (const CSymbol* e = frame ? frame->GetFirstElement() : nullptr; e; e = e->next) stack.push_back(e);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      const CSymbol* e = *it;
      // Only shape elements are drawn; nested clips inside "bg" are not followed.
      if (!e->units || e->FirstKind() != kUnitShape) continue;
      if (const CGShape* shape = movie->FindShape(e->FirstDefinitionId()))
        AppendShapePaths(*movie, *shape, *e, paths);
    }
  }
  if (paths.empty()) return component.string() + ": the clip \"bg\" draws nothing";
  // The bounds start inverted and shrink onto the points; every path has at least its start point,
  // so they always end up real.
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  for (const FillPath& path : paths) {
    for (double x : path.xs) box[0] = std::min(box[0], x), box[2] = std::max(box[2], x);
    for (double y : path.ys) box[1] = std::min(box[1], y), box[3] = std::max(box[3], y);
  }
  return {};
}

std::string WritePng(const Canvas& canvas, const std::filesystem::path& path) {
  Gdiplus::Bitmap bitmap(canvas.width, canvas.height, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Rect all(0, 0, canvas.width, canvas.height);
  Gdiplus::BitmapData data;
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return "cannot lock the picture";
  // Rows are copied through Stride because the locked rows may be wider than the canvas; each
  // canvas word is already 0xAARRGGBB, the value layout of 32bppARGB.
  for (int row = 0; row < canvas.height; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.Scan0) +
                                                 static_cast<std::ptrdiff_t>(row) * data.Stride);
    for (int col = 0; col < canvas.width; ++col) out[col] = canvas.At(col, row);
  }
  // The bits are unlocked before Save, which needs the bitmap released.
  bitmap.UnlockBits(&data);
  Gdiplus::CLSID encoder{};
  if (GetEncoderClsid(Gdiplus::ImageFormatPNG, &encoder) != 1) return "no PNG encoder";
  // The path goes to GDI+ as UTF-16, so non-ASCII folder names survive.
  if (bitmap.Save(CString(path.string()).ToUtf16().c_str(), &encoder) != Gdiplus::Ok)
    return "cannot write " + path.string();
  return {};
}

std::string WriteBackgroundPicture(const std::filesystem::path& path) {
  // PicturePixel is sampled at pixel centres, with both coordinates in 0..1.
  Canvas canvas(kPictureWidth, kPictureHeight, 0);
  for (int row = 0; row < kPictureHeight; ++row)
    for (int col = 0; col < kPictureWidth; ++col)
      canvas.pixels[static_cast<std::size_t>(row) * kPictureWidth + col] =
          0xFF000000u | PicturePixel((col + 0.5) / kPictureWidth, (row + 0.5) / kPictureHeight);
  return WritePng(canvas, path);
}

std::string WritePreviewPicture(const std::filesystem::path& templateFolder, int orientation,
                                const std::filesystem::path& picture) {
  CMenuData data;
  data.orientation = orientation;
  zentrix::menu::CMenuBuilderSettings settings;
  const CString folder(templateFolder.string());
  if (zentrix::menu::ReadTemplateSettings(folder, data, settings) !=
          zentrix::menu::TemplateConfigStatus::ok ||
      zentrix::menu::ReadTemplateItems(folder, data) != zentrix::menu::TemplateConfigStatus::ok)
    return "cannot read the configuration of " + templateFolder.string() + " for orientation " +
           std::to_string(orientation);
  ItemArt mainArt;
  ItemArt childArt;
  if (std::string fault = ReadItemPaths(templateFolder / "main.kqz", mainArt.paths, mainArt.box);
      !fault.empty())
    return fault;
  if (std::string fault = ReadItemPaths(templateFolder / "child.kqz", childArt.paths, childArt.box);
      !fault.empty())
    return fault;

  // Stage sizes from the settings must lie in 1..kMaxStage on both axes, which also bounds the
  // canvas allocation.
  const int w = settings.stageWidth;
  const int h = settings.stageHeight;
  if (w < 1 || h < 1 || w > kMaxStage || h > kMaxStage)
    return "stage size out of range in " + templateFolder.string();
  Canvas canvas(w, h, RgbOfStyle(settings.backgroundColor & 0xFFFFFF));
  // A background picture of the bundled set is the generator's own, stretched over the stage.
  if (!settings.imagePath.IsEmpty())
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        canvas.pixels[static_cast<std::size_t>(row) * w + col] =
            (canvas.At(col, row) & 0xFF000000u) | PicturePixel((col + 0.5) / w, (row + 0.5) / h);

  // The top level, and the submenu of the first top-level item that has one.
  const std::vector<zentrix::menu::ItemBox> boxes = zentrix::menu::LayOutMenu(data);
  const CMenuItem* opened = nullptr;
  for (const zentrix::menu::ItemBox& box : boxes) {
    if (box.level != 1) continue;
    // Top-level items use the main look and the root menu's properties; the first one with a child
    // becomes the opened item.
    DrawItem(canvas, mainArt, *data.rootMenu, box);
    if (!opened && box.item->firstChild) opened = box.item;
  }
  for (const zentrix::menu::ItemBox& box : boxes)
    if (opened && box.opener == opened) DrawItem(canvas, childArt, *data.subMenu, box);
  return WritePng(canvas, picture);
}

}  // namespace zentrix::templates
