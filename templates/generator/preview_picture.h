#pragma once
// The preview picture of a template for one orientation: the menu as it first shows, drawn by a
// small rasterizer over the template's own files. The stage, margins, item sizes, spacing, layout
// and colours come from the configuration (read through the menu's configuration reader), the item
// looks from the shapes of the "bg" clips of main.kqz and child.kqz (imported into an authoring
// movie). The first item that has sub items is shown with its submenu open; labels are drawn as
// bars in their normal font colour, as a thumbnail shows text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zentrix::templates {

// A picture of straight ARGB pixels (0xAARRGGBB), row by row.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Canvas(int w, int h, std::uint32_t rgb);
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A closed polygon in one colour.
struct FillPath {
  std::vector<double> xs;
  std::vector<double> ys;
  std::uint32_t rgb = 0;
  int opacity = 100;  // 0..100
};

// Fills the polygons (even-odd, sampled at pixel centres) mapped from the box (x0, y0, x1, y1) onto
// the rectangle (x, y, w, h) of the canvas, blended at the item's opacity (0..100).
void DrawPaths(Canvas& canvas, const std::vector<FillPath>& paths, const double box[4], double x, double y,
               double w, double h, int opacity);

// The fill paths of the "bg" clip of a component file's top clip, and their bounds in box; "" or
// what went wrong.
std::string ReadItemPaths(const std::filesystem::path& component, std::vector<FillPath>& paths,
                          double box[4]);

// Writes the PNG; "" or what went wrong.
std::string WritePng(const Canvas& canvas, const std::filesystem::path& path);
// The bundled background picture (PicturePixel at kPictureWidth x kPictureHeight) as a PNG file.
std::string WriteBackgroundPicture(const std::filesystem::path& path);

// Renders and writes the preview of the template folder for orientation 1 or 2; "" or what went
// wrong.
std::string WritePreviewPicture(const std::filesystem::path& templateFolder, int orientation,
                                const std::filesystem::path& picture);

}  // namespace zentrix::templates
